/*
 * Registers the obstacle with NavWorld while enabled; removing it again in the destructor has no
 * effect.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/NavWorld.h"

namespace engine {

void NavMeshObstacle::OnEnable() { NavWorld::Get().AddObstacle(*this); }
void NavMeshObstacle::OnDisable() { NavWorld::Get().RemoveObstacle(*this); }
NavMeshObstacle::~NavMeshObstacle() { NavWorld::Get().RemoveObstacle(*this); }

}  // namespace engine
