#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"

// A finished stroke as its listeners see it. The points are the drawing manager's own list: read
// them during the notification, since the next stroke empties it.
struct TouchInfo {
    const std::vector<glm::vec3>& touchPositions;
    engine::Ref<engine::LineRenderer> lineRendererRef;
};
