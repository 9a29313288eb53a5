#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/units/SnakePlayer.h"

namespace ZevurEzad::Units {
class SnakeLeader;
}

// Scenery that picks one of its meshes when it starts and turns see-through while the player's
// leader is beyond it: the camera looks towards +z from behind the leader, so an object more than
// 15 units nearer the camera, within 20 to either side, stands between them.
class RandomMeshFilter : public engine::Component {
public:
    static constexpr float kFirstDelay = 1;        // seconds before the player is looked up
    static constexpr float kCheckInterval = 0.1f;  // between two checks
    static constexpr float kDepthBeyond = 15;      // the leader must be further than this in z
    static constexpr float kSideReach = 20;        // and nearer than this in x

    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    std::shared_ptr<engine::Material> transparentMaterial;
    float maxDistanceToHide = 60;
    engine::Ref<SnakePlayer> player;  // found one second after the start

    // Whether an object at `object` hides a leader at `leader`.
    static bool Hides(const glm::vec3& leader, const glm::vec3& object, float maxDistance);
    bool seeThrough() const { return seeThrough_; }
    // True while the see-through checks run.
    bool checking() const { return bool(routine_); }

    void OnLeaderKilled(ZevurEzad::Units::SnakeLeader* leader);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Transparency();
    void SetSeeThrough(bool on);

    engine::RoutineHandle routine_;
    engine::Ref<engine::MeshRenderer> renderer_;
    std::shared_ptr<engine::Material> ownMaterial_;
    glm::vec3 origin_{0};
    bool seeThrough_ = false;
};
