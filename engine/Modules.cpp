#include "engine/Modules.h"

#include "engine/input/Input.h"
#include "engine/io/SceneLoader.h"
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
}

}  // namespace engine
