/*
 * Gives the object a random mesh, then polls whether it stands in front of the player and swaps
 * its material to match. Start launches Transparency, which waits, captures the renderer, its
 * material, the player and the object's position, and from then on calls SetSeeThrough only when
 * the answer of Hides changes. Losing the player ends the routine, and OnLeaderKilled can stop it
 * earlier; each way out clears routine_, which checking() reports.
 */
#include "game/decor/RandomMeshFilter.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/core/GlobalCallbacks.h"
#include "game/units/SnakeLeader.h"

// The depth and side limits are strict, the distance limit is not. For an object at z 10 the
// leader must be beyond z 25.
bool RandomMeshFilter::Hides(const glm::vec3& leader, const glm::vec3& object, float maxDistance) {
    return leader.z > object.z + kDepthBeyond && std::fabs(leader.x - object.x) < kSideReach &&
           glm::distance(leader, object) <= maxDistance;
}

void RandomMeshFilter::OnEnable() { GlobalCallbacks::SnakeLeaderKilled.Register({this, &RandomMeshFilter::OnLeaderKilled}); }

void RandomMeshFilter::OnDisable() { GlobalCallbacks::SnakeLeaderKilled.Unregister({this, &RandomMeshFilter::OnLeaderKilled}); }

void RandomMeshFilter::Start() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter || meshes.empty())
        engine::Log::Warning("RandomMeshFilter on \"" + sceneObject().name + "\" has " +
                             (filter ? "no meshes to choose from" : "no MeshFilter beside it") + "; its mesh stays");
    else
        filter->mesh = meshes[size_t(engine::Random::Range(0, int(meshes.size())))];
    routine_ = StartRoutine(Transparency());
}

engine::Routine RandomMeshFilter::Transparency() {
    co_await engine::WaitForSeconds(kFirstDelay);
    renderer_ = GetComponent<engine::MeshRenderer>();
    // Kept before the first swap, so there is a material to go back to.
    if (renderer_) ownMaterial_ = renderer_->sharedMaterial;
    player = engine::FindObjectOfType<SnakePlayer>();
    // Read once: the checks treat the object as standing still.
    origin_ = transform().position();
    seeThrough_ = false;
    if (!player || !renderer_) {
        routine_ = {};
        co_return;
    }
    while (true) {
        co_await engine::WaitForSeconds(kCheckInterval);
        SnakePlayer* p = player.get();
        if (!p) break;
        bool hide = Hides(p->transform().position(), origin_, maxDistanceToHide);
        if (hide != seeThrough_) SetSeeThrough(hide);
    }
    routine_ = {};
}

void RandomMeshFilter::SetSeeThrough(bool on) {
    engine::MeshRenderer* r = renderer_.get();
    if (!r) return;
    r->SetMaterial(on ? transparentMaterial : ownMaterial_);
    seeThrough_ = on;
}

void RandomMeshFilter::OnLeaderKilled(ZevurEzad::Units::SnakeLeader* leader) {
    // With a player known, only the death of its own leader stops the checks; with none, a call
    // for any leader does.
    SnakePlayer* p = player.get();
    if (p && (!leader || &leader->sceneObject() != &p->sceneObject())) return;
    if (routine_) StopRoutine(routine_);
    routine_ = {};
}
