#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/io/FieldCodec.h"

// A layer of random clouds made when it starts: between minClouds and maxClouds of them, each a
// copy of a random template placed at a random point of the rectangle minXY..maxXY (in x and y, at
// minXY's depth) and sized s in [minScale, maxScale], 1.2 times as wide as it is tall.
class CloudContainer : public engine::Component {
public:
    static constexpr float kWidthFactor = 1.2f;

    std::vector<engine::TemplateRef> cloudTemplates;
    engine::Ref<engine::Transform> minXY;
    engine::Ref<engine::Transform> maxXY;
    int32_t minClouds = 3;
    int32_t maxClouds = 9;
    float minScale = 15;
    float maxScale = 40;

    void Start() override;
};
