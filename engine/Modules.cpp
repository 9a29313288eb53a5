#include "engine/Modules.h"

#include "engine/input/Input.h"
#include "engine/io/SceneLoader.h"

namespace engine {

void InstallEngineModules(Engine& engine) {
    Input::Install(engine);
    InstallSceneFiles();
}

}  // namespace engine
