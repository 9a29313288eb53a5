#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/NavWorld.h"

namespace engine {

// A level's switching obstacles are awake from its load on: the world makes room for them then,
// not when one first switches on in play.
void NavMeshObstacle::Awake() { NavWorld::Get().ReserveObstacle(); }
void NavMeshObstacle::OnEnable() { NavWorld::Get().AddObstacle(*this); }
void NavMeshObstacle::OnDisable() { NavWorld::Get().RemoveObstacle(*this); }
NavMeshObstacle::~NavMeshObstacle() { NavWorld::Get().RemoveObstacle(*this); }

}  // namespace engine
