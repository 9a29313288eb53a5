#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// Shows exactly one of its alternative objects, drawn when it starts; the others are hidden.
class RandomRenderer : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> renderers;

    void Start() override;
};
