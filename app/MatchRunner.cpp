/*
 * Plays whole matches without a window and collects their results. PlayMatch gives a match its own
 * save folder and engine, boots the game and steps it at a fixed rate until the report callback
 * fires or the frame limit is reached. PlayMatches shares a list of setups among threads, each
 * taking the next index when it is free.
 */
#include "app/MatchRunner.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "engine/io/Prefs.h"
#include "engine/io/Registry.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakeRegular.h"

namespace {

// A fixed step keeps a match independent of the machine's speed. The default limit of 54000 frames
// is thus 900 seconds of game time.
constexpr float kDt = 1.0f / 60.0f;

// A fresh directory of our own under the system's temporary folder, removed with this object.
struct PrivateDir {
    std::string path;
    PrivateDir() {
        // mkdtemp writes the final name over the X's in place, so it needs a buffer it may change.
        // On failure path stays empty, which PlayMatch checks.
        std::string pattern = (std::filesystem::temp_directory_path() / "vorrel-match-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~PrivateDir() {
        // The error code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;
};

// Copies the raw memory of v, so T must be trivially copyable, and traces compare only between
// builds with the same layout and byte order.
template <class T>
void AppendBytes(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Every unit's position, state and hit points, in scene order.
void AppendFrame(engine::Engine& eng, std::string& out) {
    using namespace ZevurEzad::Units;
    for (auto* leader : eng.FindObjectsOfType<SnakeLeader>()) AppendBytes(out, leader->transform().position());
    for (auto* s : eng.FindObjectsOfType<SnakeRegular>()) {
        AppendBytes(out, s->transform().position());
        AppendBytes(out, int(s->currentState));
        AppendBytes(out, s->currentHp);
    }
}

}  // namespace

MatchRun PlayMatch(const MatchSetup& setup) {
    MatchRun run;
    // Declared before the engine and so destroyed after it: the folder outlives whatever the
    // engine does while shutting down.
    PrivateDir dir;
    if (dir.path.empty()) {
        run.error = "cannot make a temporary data dir";
        return run;
    }
    engine::Engine eng;
    engine::SetCopyInstances(setup.copyInstances);
    // Set ahead of BootGame, which sets the same path again, because the preference below is
    // written before the boot.
    engine::Application::SetPersistentDataPath(dir.path);
    engine::Prefs::SetInt("tos", 1);  // the consent panel belongs to the logo scene, not to a match
    Options options;
    options.headless = true;
    options.scene = "Scene_Vorrel";
    options.level = setup.level;
    options.dataDir = dir.path;
    options.headlessUi = setup.headlessUi;
    if (setup.skill >= 0) {
        options.skill = setup.skill;
        options.skillGiven = true;
    }
    // Keeps the first result and ignores later ones. It refers to run, so it must not be called
    // after this function returns.
    auto done = [&run](const MatchReportResult& r) {
        if (run.finished) return;
        run.finished = true;
        run.result = r;
        run.line = MatchReport::Format(r);
    };
    if (!BootGame(eng, options, setup.seed, done)) {
        run.error = "the main scene did not load";
        return run;
    }
    while (!run.finished && eng.frame() < setup.maxFrames) {
        eng.Step(kDt);
        if (setup.trace) AppendFrame(eng, run.trace);
    }
    if (!run.finished) run.error = "no result after " + std::to_string(setup.maxFrames) + " frames";
    return run;
}

std::vector<MatchRun> PlayMatches(const std::vector<MatchSetup>& setups, int jobs) {
    // Both happen before a worker starts, so the threads find the type registry complete.
    RegisterAllTypes();
    engine::Registry::Get().Freeze();
    std::vector<MatchRun> runs(setups.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic counter gives each index to one worker, and runs has its full size already,
        // so the threads write to separate elements and need no lock.
        for (size_t i; (i = next++) < setups.size();) runs[i] = PlayMatch(setups[i]);
    };
    // At least one thread and no more than there are setups: 8 jobs for 3 setups start 3, and 0
    // jobs count as 1. An empty list also gives 1, whose worker returns at once.
    size_t threads = std::clamp<size_t>(size_t(std::max(jobs, 1)), 1, std::max<size_t>(setups.size(), 1));
    if (threads == 1) {
        worker();
        return runs;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    return runs;
}
