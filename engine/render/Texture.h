#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// RGBA8 pixels, rows from the top. Bump version after editing pixels so GPU copies refresh.
class Texture {
public:
    Texture();
    Texture(int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    bool smooth = true;           // bilinear filtering
    uint64_t version = 1;

    uint64_t uid() const { return uid_; }
    // Loads a PNG/JPEG through stb_image; null (with a reason) when unreadable.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* reason = nullptr);
    // A 1x1 white texture (untextured UI and meshes use it).
    static const std::shared_ptr<Texture>& White();
    static std::vector<uint64_t> TakeDestroyed();

private:
    uint64_t uid_;
};

// A rectangle of a texture used by images and sprite renderers.
class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    glm::vec4 uvRect{0, 0, 1, 1};  // x, y, w, h in texture space (0..1, y down)
    float pixelsPerUnit = 100;

    glm::vec2 size() const;  // in pixels

    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> t, const std::string& name);
    // Built-in "White" (1x1), "Circle" (a soft-edged disc) and "Arrow" (an arrowhead pointing up,
    // dark-rimmed), else Resources/Sprites/<name>.png.
    static std::shared_ptr<Sprite> Named(const std::string& name);
};

}  // namespace engine
