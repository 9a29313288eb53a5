#pragma once
// OpenGL backend: GL ES 3.0 or desktop GL 3.3 core, functions loaded through the given address
// lookup (SDL_GL_GetProcAddress), so this module links no GL library and includes no SDL.
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

struct GlRendererDef {
    void* (*getProcAddress)(const char* name) = nullptr;
    bool gles = true;  // shaders get "#version 300 es" when true, "#version 330 core" otherwise
    // Multisampling wanted: the window's own buffer when it has samples, else one of ours that each
    // frame is resolved into the window's (what screenshots read); none when the driver has neither.
    int samples = 4;
};

class GlRenderer : public RenderBackend {
public:
    // Null (with a reason) when functions are missing or the shaders do not build.
    static std::unique_ptr<GlRenderer> Create(const GlRendererDef& def, std::string* reason = nullptr);
    ~GlRenderer() override;
    // The driver's renderer and version strings, for the log.
    std::string description() const;
    // Samples per pixel the frames are drawn with (0: no multisampling).
    int samples() const;

    void Draw(const RenderList& list) override;
    // Reads the back buffer: call after Draw and before the swap.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    struct Impl;

private:
    GlRenderer() = default;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
