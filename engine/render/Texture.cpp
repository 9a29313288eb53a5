/*
 * Holds RGBA images on the CPU and the sprites cut from them, either decoded from a file or drawn
 * by code. Sprite::Named picks a source and wraps it through FromTexture, so a sprite shares
 * ownership of its texture. A texture takes a uid when built and reports it when destroyed; the GL
 * renderer keys its copies by that uid and collects the reports through TakeDestroyed to free
 * them.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>
#include <stb_image.h>

#include "engine/io/Application.h"

#include "engine/render/GpuResourceIds.h"

namespace engine {

namespace {
using Ids = GpuResourceIds<Texture>;
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    // The clamp keeps the nearest point between a and b rather than on the endless line. a and b
    // must differ, or the division is by zero.
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Left of the directed edge a -> b in image space (y down), i.e. inside a clockwise polygon.
bool Inside(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    auto side = [](glm::vec2 p, glm::vec2 a, glm::vec2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    // Matching signs mean inside, whichever way the triangle winds, and a zero counts a point on
    // an edge as inside.
    float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// An arrowhead pointing up with a dark rim: tinted, its body takes the tint and the rim stays
// dark, so it reads on a pale floor as on a dark one. Edges are 4x4 supersampled.
std::shared_ptr<Texture> MakeArrow(const std::string& name) {
    const int n = 64, ss = 4;
    const float rim = 0.09f;
    const glm::vec2 apex{0.5f, 0.04f}, right{0.94f, 0.92f}, notch{0.5f, 0.66f}, left{0.06f, 0.92f};
    auto t = std::make_shared<Texture>(n, n);
    t->name = name;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int outer = 0, inner = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    glm::vec2 p{(float(x) + (float(sx) + 0.5f) / ss) / n, (float(y) + (float(sy) + 0.5f) / ss) / n};
                    // Cutting the lower triangle out of the large one leaves the notched
                    // arrowhead.
                    if (!Inside(p, apex, right, left) || Inside(p, notch, right, left)) continue;
                    ++outer;
                    float edge = std::min({SegmentDistance(p, apex, right), SegmentDistance(p, right, notch),
                                           SegmentDistance(p, notch, left), SegmentDistance(p, left, apex)});
                    if (edge >= rim) ++inner;
                }
            uint8_t* px = &t->pixels[(size_t(y) * n + x) * 4];
            // Colour is averaged over covered samples only, so empty ones do not darken the
            // outline: 8 covered, all in the body, give 255 with alpha 127.
            float body = outer ? float(inner) / float(outer) : 0;
            uint8_t v = uint8_t(32 + body * (255 - 32));
            px[0] = px[1] = px[2] = v;
            px[3] = uint8_t(255 * outer / (ss * ss));
        }
    return t;
}

}  // namespace

Texture::Texture() : uid_(Ids::Next()) {}
// White and Named rely on this opaque white fill: White writes no pixels and the circle writes
// alpha alone.
Texture::Texture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 255), uid_(Ids::Next()) {}
Texture::~Texture() { Ids::Released(uid_); }

std::vector<uint64_t> Texture::TakeDestroyed() { return Ids::Take(); }

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* reason) {
    int w = 0, h = 0, n = 0;
    // The 4 asks stb_image for four channels whatever the file holds, which the byte count below
    // relies on.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (reason) *reason = std::string("cannot read image ") + path + ": " + stbi_failure_reason();
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    t->name = path;
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Shared by every engine: never edit it.
    static std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->name = "White";
        return t;
    }();
    return white;
}

glm::vec2 Sprite::size() const {
    if (!texture) return {0, 0};
    return {uvRect.z * float(texture->width), uvRect.w * float(texture->height)};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> t, const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::move(t);
    return s;
}

std::shared_ptr<Sprite> Sprite::Named(const std::string& name) {
    if (name == "White") return FromTexture(Texture::White(), name);
    if (name == "Circle") {
        const int n = 64;
        auto t = std::make_shared<Texture>(n, n);
        t->name = name;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = float(x) + 0.5f - n / 2.0f, dy = float(y) + 0.5f - n / 2.0f;
                float edge = n / 2.0f - std::sqrt(dx * dx + dy * dy);  // pixels inside the rim
                // The first pixel of row 32 lies about 31.5 from the centre, so edge is 0.496 and
                // alpha 126; a corner goes negative and clamps to 0.
                t->pixels[(size_t(y) * n + x) * 4 + 3] = uint8_t(std::clamp(edge, 0.0f, 1.0f) * 255);
            }
        return FromTexture(t, name);
    }
    if (name == "Arrow") return FromTexture(MakeArrow(name), name);
    // An unreadable file gives a null sprite, without a reason.
    auto t = Texture::Load(Application::dataPath() + "/Resources/Sprites/" + name + ".png");
    return t ? FromTexture(t, name) : nullptr;
}

}  // namespace engine
