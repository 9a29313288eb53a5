#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture;

// A TrueType font rasterised on demand (FreeType) into one glyph atlas texture.
class Font {
public:
    struct Glyph {
        glm::vec2 size{0};     // bitmap pixels
        glm::vec2 bearing{0};  // left and top of the bitmap from the pen on the baseline
        float advance = 0;
        glm::vec4 uv{0};       // x, y, w, h in the atlas
    };

    ~Font();
    // Null (with a reason) when the file cannot be read as a font.
    static std::shared_ptr<Font> Load(const std::string& path, std::string* reason = nullptr);
    // The bundled DejaVu Sans (bold or regular) from the assets' fonts/ folder; null if missing.
    static std::shared_ptr<Font> Default(bool bold = false);

    // The glyph at a pixel size (1..512); a missing character gives the font's missing glyph.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    float Ascender(int pixelSize);
    float LineHeight(int pixelSize);
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

private:
    Font() = default;
    bool SetSize(int pixelSize);
    void ResetAtlas();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture> atlas_;
    std::map<uint64_t, Glyph> glyphs_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
};

}  // namespace engine
