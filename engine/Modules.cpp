/*
 * Brings up the engine's modules in one place: component types are registered once per process,
 * while the hooks are installed for each engine passed in.
 */
#include "engine/Modules.h"

#include <mutex>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/io/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// If one of these registrations throws, the flag stays unset and the next call runs the whole list
// again from the top.
void RegisterEngineTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterPhysicsTypes();
        RegisterNavTypes();
        RegisterAnimTypes();
        RegisterAudioTypes();
    });
}

void InstallEngineModules(Engine& engine) {
    RegisterEngineTypes();
    Input::Install(engine);
    RenderSystem::Install(engine);
    UiSystem::Install(engine);  // after Input: the event system reads its frame events
    InstallSceneFiles();
    Physics::Install(engine);
    Navigation::Install(engine);
    Animation::Install(engine);
    Audio::Install(engine);
}

}  // namespace engine
