#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"

// When it starts, turns rotationParent to a random whole-degree heading about the world's up axis
// and gives each mesh renderer on it and its active descendants a material drawn from the list.
class RandomRotation : public engine::Component {
public:
    engine::Ref<engine::SceneObject> rotationParent;
    std::vector<std::shared_ptr<engine::Material>> materials;

    void Start() override;
};
