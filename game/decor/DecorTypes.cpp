/*
 * Tells the scene-file registry how to fill in the decor components. Each RegisterComponent call
 * ties a type name to its class, and each Field call ties a field name to a member pointer. The
 * loader for decor meshes is added along with them.
 */
#include "game/decor/DecorTypes.h"

#include "engine/io/Registry.h"
#include "game/decor/CloudContainer.h"
#include "game/decor/DecorMeshes.h"
#include "game/decor/RandomDisableObstacle.h"
#include "game/decor/RandomMeshFilter.h"
#include "game/decor/RandomRenderer.h"
#include "game/decor/RandomRotation.h"
#include "game/decor/Rotate.h"

using engine::RegisterComponent;

// The strings are the names scene data goes by, so a C++ member can be renamed freely, but a
// changed string no longer matches data written with the old one.
void RegisterDecorTypes() {
    DecorMeshes::Register();
    // The public player reference is left out because Transparency looks it up at run time.
    RegisterComponent<RandomMeshFilter>("RandomMeshFilter")
        .Field("meshes", &RandomMeshFilter::meshes)
        .Field("transparentMaterial", &RandomMeshFilter::transparentMaterial)
        .Field("maxDistanceToHide", &RandomMeshFilter::maxDistanceToHide);
    RegisterComponent<RandomRenderer>("RandomRenderer").Field("renderers", &RandomRenderer::renderers);
    RegisterComponent<RandomRotation>("RandomRotation")
        .Field("rotationParent", &RandomRotation::rotationParent)
        .Field("materials", &RandomRotation::materials);
    RegisterComponent<Rotate>("Rotate").Field("speed", &Rotate::speed).Field("eulerAngles", &Rotate::eulerAngles);
    RegisterComponent<CloudContainer>("CloudContainer")
        .Field("cloudTemplates", &CloudContainer::cloudTemplates)
        .Field("minXY", &CloudContainer::minXY)
        .Field("maxXY", &CloudContainer::maxXY)
        .Field("minClouds", &CloudContainer::minClouds)
        .Field("maxClouds", &CloudContainer::maxClouds)
        .Field("minScale", &CloudContainer::minScale)
        .Field("maxScale", &CloudContainer::maxScale);
    RegisterComponent<RandomDisableObstacle>("RandomDisableObstacle")
        .Field("obstacle", &RandomDisableObstacle::obstacle)
        .Field("block", &RandomDisableObstacle::block);
}
