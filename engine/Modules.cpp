#include "engine/Modules.h"

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/io/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void InstallEngineModules(Engine& engine) {
    Input::Install(engine);
    RegisterRenderTypes();
    RenderSystem::Install(engine);
    RegisterUiTypes();
    UiSystem::Install(engine);  // after Input: the event system reads its frame events
    InstallSceneFiles();
    RegisterPhysicsTypes();
    Physics::Install(engine);
    RegisterNavTypes();
    Navigation::Install(engine);
    RegisterAnimTypes();
    Animation::Install(engine);
    RegisterAudioTypes();
    Audio::Install(engine);
}

}  // namespace engine
