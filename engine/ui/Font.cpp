/*
 * Turns characters into textured glyphs: FreeType renders one when it is first asked for at a
 * given size, and its coverage is packed into a square atlas texture. Glyph records are cached by
 * character and size, so a repeated request touches neither FreeType nor the texture. The packing
 * pen, the glyph cache and the atlas pixels describe one another, so they are reset together when
 * space runs out. A reset drops the cached records, so references and uv taken before it no longer
 * hold.
 */
#include "engine/ui/Font.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
constexpr int kAtlasSize = 1024;
}

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string data;  // FreeType reads the face from this memory
    int currentSize = 0;
    // The face belongs to the library, so it goes first; the null checks let a Load that failed
    // halfway clean up through here.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* reason) {
    std::shared_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    Impl& g = *f->impl_;
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (reason) *reason = path + ": " + why;
        return nullptr;
    };
    if (!ReadFile(path, g.data) || g.data.empty()) return fail("cannot read the file");
    if (FT_Init_FreeType(&g.library)) return fail("FreeType does not start");
    if (FT_New_Memory_Face(g.library, reinterpret_cast<const FT_Byte*>(g.data.data()), FT_Long(g.data.size()), 0, &g.face))
        return fail("not a font FreeType can read");
    f->atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize);
    f->atlas_->name = "Font atlas " + path;
    f->ResetAtlas();
    return f;
}

namespace {
// A font's glyph atlas fills as text asks for glyphs, so each engine loads its own.
struct DefaultFonts : EngineState {
    std::shared_ptr<Font> cache[2];
    bool tried[2] = {false, false};
};
}  // namespace

std::shared_ptr<Font> Font::Default(bool bold) {
    auto& [cache, tried] = State<DefaultFonts>();
    int i = bold ? 1 : 0;
    if (!tried[i]) {
        // Set before loading, so a missing font is tried and logged once per engine state, and
        // later calls just return null.
        tried[i] = true;
        std::string why;
        cache[i] = Load(Application::dataPath() + (bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf"), &why);
        if (!cache[i]) Log::Error("Text: no font: " + why);
    }
    return cache[i];
}

void Font::ResetAtlas() {
    // White everywhere; glyph coverage goes into alpha, so text takes the vertex colour.
    std::fill(atlas_->pixels.begin(), atlas_->pixels.end(), uint8_t(255));
    for (size_t i = 3; i < atlas_->pixels.size(); i += 4) atlas_->pixels[i] = 0;
    glyphs_.clear();
    penX_ = penY_ = rowHeight_ = 0;
    // Keep a solid texel at the origin corner: untextured quads could sample it.
    atlas_->pixels[3] = 255;
    // The first row starts at x = 2, clear of the solid texel and with an empty column beside it.
    penX_ = 2;
    ++atlas_->version;
}

bool Font::SetSize(int px) {
    if (impl_->currentSize == px) return true;
    if (FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(px))) return false;
    // Recorded only after success, so a failed change is tried again at the next call.
    impl_->currentSize = px;
    return true;
}

float Font::Ascender(int px) {
    px = std::clamp(px, 1, 512);
    SetSize(px);
    // FreeType gives these metrics in 1/64 pixel: 960 means 15.
    return float(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::LineHeight(int px) {
    px = std::clamp(px, 1, 512);
    SetSize(px);
    return float(impl_->face->size->metrics.height) / 64.0f;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int px) {
    px = std::clamp(px, 1, 512);
    // The clamped size fits the low 16 bits: 'A' (65) at 16 px gives 65 * 65536 + 16 = 4259856.
    uint64_t key = (uint64_t(cp) << 16) | uint64_t(px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = impl_->face;
    if (SetSize(px) && !FT_Load_Char(face, cp, FT_LOAD_RENDER)) {
        FT_Bitmap& bm = face->glyph->bitmap;
        int w = int(bm.width), h = int(bm.rows);
        g.advance = float(face->glyph->advance.x) / 64.0f;
        g.bearing = {float(face->glyph->bitmap_left), float(face->glyph->bitmap_top)};
        g.size = {float(w), float(h)};
        if (w > 0 && h > 0 && w < kAtlasSize && h < kAtlasSize) {
            // One texel stays free after each glyph: at penX_ 1000 a glyph 30 wide needs 1031, so
            // it moves to the next row.
            if (penX_ + w + 1 > kAtlasSize) {
                penX_ = 0;
                penY_ += rowHeight_ + 1;
                rowHeight_ = 0;
            }
            if (penY_ + h + 1 > kAtlasSize) {
                // Full: start over; glyphs are re-rasterised as they are asked for again.
                ResetAtlas();
                return GetGlyph(cp, px);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    atlas_->pixels[(size_t(penY_ + y) * kAtlasSize + size_t(penX_ + x)) * 4 + 3] =
                        bm.buffer[y * bm.pitch + x];
            g.uv = {float(penX_) / kAtlasSize, float(penY_) / kAtlasSize, float(w) / kAtlasSize, float(h) / kAtlasSize};
            penX_ += w + 1;
            rowHeight_ = std::max(rowHeight_, h);
            ++atlas_->version;
        }
    }
    // A blank glyph such as a space keeps its advance with an empty uv, and a failed load is
    // stored as zeros, so neither is tried again before a reset.
    return glyphs_[key] = g;
}

}  // namespace engine
