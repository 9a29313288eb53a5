/*
 * Turns the game's match channels into one result per finished match. Loading a level fixes its
 * index, the start of the battle stamps the time, and the end of the level fills in the result and
 * hands it to onResult or prints it as JSON. The Reporter is part of the engine's state, so each
 * engine counts its own matches.
 */
#include "app/MatchReport.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "game/core/GlobalCallbacks.h"
#include "game/hud/ScoringPanel.h"
#include "game/match/Level.h"
#include "game/match/LevelLoader.h"
#include "game/ui/VictoryScreen.h"

namespace {

// Receives the channels for the whole run of its engine.
struct Reporter : engine::EngineState {
    MatchReportOptions options;
    int matches = 0;
    int level = -1;
    double battleAt = 0;
    MatchReport::Result result;  // refilled at each match's end, keeping its storage
    // The sides' name buffers between two reports: a name longer than a short string holds
    // ("Rocket Otters" on 32-bit builds) then costs no allocation at a match's end.
    std::vector<std::string> spareNames;
    static constexpr size_t kNameRoom = 32;

    // Tops up the name buffers so that spare ones and those still held by the last result together
    // make kMaxSides. After a match with 3 sides, kMaxSides - 3 spares are enough, since the other
    // 3 come back when the next match ends.
    void OnLevelLoaded(Level* loaded) {
        level = -1;
        result.sides.reserve(ScoringPanel::kMaxSides);
        spareNames.reserve(ScoringPanel::kMaxSides);
        while (spareNames.size() + result.sides.size() < size_t(ScoringPanel::kMaxSides))
            spareNames.emplace_back().reserve(kNameRoom);
        auto* loader = engine::FindObjectOfType<LevelLoader>();
        if (!loader || !loaded) return;
        // The index is found by comparing names, and stays -1 when no template has the loaded
        // level's name. If two share it, the later one counts.
        for (size_t i = 0; i < loader->levels.size(); ++i)
            if (loader->levels[i] && loader->levels[i].name() == loaded->sceneObject().name) level = int(i);
    }
    void OnBattleStarted() { battleAt = engine::Time::time; }
    void OnLevelFinished(bool won) {
        MatchReport::Result& r = result;
        // The strings are moved out before the clear, which would otherwise destroy them along
        // with their buffers.
        for (MatchReportSide& s : r.sides) spareNames.push_back(std::move(s.name));
        r.sides.clear();
        r.match = ++matches;
        r.seed = options.seed;
        r.level = level;
        r.won = won;
        // Game time since the battle began, rounded to hundredths: 61.238 becomes 61.24.
        r.seconds = std::round((engine::Time::time - battleAt) * 100) / 100;
        if (auto* panel = engine::FindObjectOfType<ScoringPanel>()) {
            // The panel is asked for position after position until it has no side to give.
            // Positions count from 0 and places from 1, hence i + 1 below.
            for (int i = 0;; ++i) {
                auto side = panel->GetAllegianceForPosition(i);
                if (!side) break;
                StickProgressBar* row = panel->RowOf(side.get());
                std::string name;
                if (!spareNames.empty()) {
                    name = std::move(spareNames.back());
                    spareNames.pop_back();
                }
                // Two branches: one ?: of the C string and the name would copy the name into a temporary.
                if (side->name.empty() && side->isPlayer)
                    name.assign(VictoryScreen::playerName);
                else
                    name.assign(side->name);
                // A side without a row in the panel is still reported, with a count of 0.
                r.sides.push_back({std::move(name), side->isPlayer, i + 1, row ? row->GetNSticks() : 0});
            }
        }
        if (options.onResult) {
            options.onResult(r);
        } else {
            std::string line = MatchReport::Format(r);
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        }
        // Checked after the result has gone out, so the last match is reported before the run
        // ends.
        if (options.matches > 0 && matches >= options.matches) engine::Application::Quit();
    }
};

Reporter& TheReporter() { return engine::State<Reporter>(); }

}  // namespace

void MatchReport::Install(engine::Engine&, const MatchReportOptions& options) {
    Reporter& r = TheReporter();
    r.options = options;
    // Installed once per engine; a second install (tests) must not report twice.
    GlobalCallbacks::LevelLoadedDlg.Unregister({&r, &Reporter::OnLevelLoaded});
    GlobalCallbacks::BattleStarted.Unregister({&r, &Reporter::OnBattleStarted});
    GlobalCallbacks::LevelFinishedDlg.Unregister({&r, &Reporter::OnLevelFinished});
    // The count starts again with each install, so match numbers begin at 1 and the quit limit
    // applies to the new options.
    r.matches = 0;
    GlobalCallbacks::LevelLoadedDlg.Register({&r, &Reporter::OnLevelLoaded});
    GlobalCallbacks::BattleStarted.Register({&r, &Reporter::OnBattleStarted});
    GlobalCallbacks::LevelFinishedDlg.Register({&r, &Reporter::OnLevelFinished});
}

int MatchReport::reported() { return TheReporter().matches; }

std::string MatchReport::Format(const Result& r) {
    nlohmann::ordered_json j;
    j["match"] = r.match;
    j["seed"] = r.seed;
    j["level"] = r.level;
    j["result"] = r.won ? "win" : "loss";
    j["seconds"] = r.seconds;
    j["sides"] = nlohmann::ordered_json::array();
    for (const Side& s : r.sides)
        j["sides"].push_back({{"name", s.name}, {"player", s.player}, {"place", s.place}, {"count", s.count}});
    // Without an indent argument dump writes no line breaks, and it escapes any inside a name, so
    // a result stays on one line.
    return j.dump();
}
