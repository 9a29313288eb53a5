/*
 * Goes through the level templates by name, rebuilds the nav mesh of each one whose stored bake no
 * longer matches, and turns the outcome into an exit status. BakeNavMeshes sets up the engine and
 * hands the names from LevelTemplateNames to BakeLevel one at a time. A key computed from the
 * collected input and the settings is stored with each bake, so a later run can tell that a bake
 * is current without building the mesh.
 */
#include "app/NavBake.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/GameTypes.h"

std::vector<std::string> LevelTemplateNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened gives an empty range instead of
    // an exception, so the list comes back empty and BakeNavMeshes reports it.
    for (const auto& e : std::filesystem::directory_iterator(engine::Application::dataPath() + "/levels", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// One level: its tree built inactive (nothing of it runs), its boxes collected, its bake written.
bool BakeLevel(const std::string& name) {
    auto t = engine::LoadTemplate(name);
    nlohmann::json doc = t->root;
    doc["active"] = false;
    engine::SceneObject* level = engine::BuildObject(doc, t->file, nullptr);
    auto* surface = level ? level->GetComponent<engine::NavMeshSurface>() : nullptr;
    // A level without a surface leaves this true: having nothing to bake is no failure.
    bool ok = true;
    if (!surface) {
        std::printf("%s: no NavMeshSurface, nothing to bake\n", name.c_str());
    } else {
        const engine::NavMeshBuildInput input = surface->CollectInput(true);
        const engine::NavMeshBuildSettings settings = surface->BuildSettings();
        const uint64_t key = engine::NavMeshBakeKey(input, settings);
        const std::string path = engine::NavMeshBakePath(level->name);
        std::string old, reason;
        if (path.empty()) {
            std::printf("%s: the level's name cannot name a bake file\n", name.c_str());
            ok = false;
        } else if (engine::ReadFile(path, old) && engine::NavMeshBakeKeyOf(old) == key) {
            std::printf("%s: up to date\n", name.c_str());
        } else if (auto mesh = engine::NavMesh::Build(input, settings); !mesh) {
            std::printf("%s: the build failed (see the log)\n", name.c_str());
            ok = false;
        } else {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // The key goes into the bake, where NavMeshBakeKeyOf finds it on the next run.
            const std::string bake = mesh->Bake(key);
            ok = engine::WriteFileAtomic(path, bake, &reason);
            if (ok)
                std::printf("%s: baked %d tiles, %d polygons, %zu bytes in %.0f ms -> %s\n", name.c_str(), mesh->tileCount(),
                            mesh->polyCount(), bake.size(), double(mesh->buildMilliseconds()), path.c_str());
            else
                std::printf("%s: could not write %s: %s\n", name.c_str(), path.c_str(), reason.c_str());
        }
    }
    if (level) engine::DestroyImmediate(level);
    return ok;
}

}  // namespace

int BakeNavMeshes() {
    engine::Engine engine;
    engine::InstallEngineModules(engine);
    RegisterGameTypes();
    const std::vector<std::string> names = LevelTemplateNames();
    if (names.empty()) {
        std::printf("no levels in %s/levels\n", engine::Application::dataPath().c_str());
        return 1;
    }
    int failed = 0;
    for (const std::string& name : names) {
        // An exception, for example from create_directories, counts as one failure and the loop
        // goes on to the next level.
        try {
            failed += !BakeLevel(name);
        } catch (const std::exception& e) {
            std::printf("%s: %s\n", name.c_str(), e.what());
            ++failed;
        }
    }
    // The count is folded to 1 because many systems keep only the low 8 bits of a status: 256
    // failures would read as 0.
    return failed ? 1 : 0;
}
