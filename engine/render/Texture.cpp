#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <stb_image.h>

#include "engine/io/Application.h"

#include "engine/render/GpuResourceIds.h"

namespace engine {

namespace {
using Ids = GpuResourceIds<Texture>;
}  // namespace

Texture::Texture() : uid_(Ids::Next()) {}
Texture::Texture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 255), uid_(Ids::Next()) {}
Texture::~Texture() { Ids::Released(uid_); }

std::vector<uint64_t> Texture::TakeDestroyed() { return Ids::Take(); }

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* reason) {
    int w = 0, h = 0, n = 0;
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
                t->pixels[(size_t(y) * n + x) * 4 + 3] = uint8_t(std::clamp(edge, 0.0f, 1.0f) * 255);
            }
        return FromTexture(t, name);
    }
    auto t = Texture::Load(Application::dataPath() + "/Resources/Sprites/" + name + ".png");
    return t ? FromTexture(t, name) : nullptr;
}

}  // namespace engine
