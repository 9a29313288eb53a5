#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class RenderList;

struct RenderStats {
    int drawCalls = 0;
    int batches = 0;
    size_t instances = 0;
    size_t triangles = 0;
};

// Draws a frame's RenderList. GlRenderer draws with OpenGL (ES 3.0 or 3.3 core); NullRenderer
// only counts, for headless runs and benchmarks.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderList& list) = 0;
    // Pixels of the last drawn frame, RGBA8 with rows from the top; false when the backend has none.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
};

class NullRenderer : public RenderBackend {
public:
    void Draw(const RenderList& list) override;
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

}  // namespace engine
