#pragma once
#include <string>
#include <vector>

// vorrel --bake-navmesh: builds the nav mesh of every level in assets/levels and writes its bake to
// assets/navmesh/<level>.navmesh (a bake still current is left as it is). Prints one line per
// level; returns the exit status (1 when a level could not be baked).
int BakeNavMeshes();

// The level templates (names of assets/levels/*.json), sorted.
std::vector<std::string> LevelTemplateNames();
