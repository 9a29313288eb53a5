/*
 * Measures how often the autopilot wins each level by playing it over a run of seeds and reducing
 * the outcomes to a win rate with an interval. RunBalance reads the level names, builds one setup
 * per level and seed, hands them to PlayMatches and adds the runs up into one row per level.
 * RunBalanceCommand wraps this for the command line and keeps the machine-readable lines on stdout
 * apart from the table on stderr.
 */
#include "app/Balance.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/MatchRunner.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"

// The interval stays useful for small or one-sided samples: 80 wins in 100 matches give about
// 0.711 to 0.867, and 10 wins in 10 still give a low of about 0.72 instead of a flat 1.
void WilsonInterval(int wins, int matches, double& low, double& high) {
    if (matches <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double z = 1.959963984540054, n = matches, p = wins / n;
    double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    // With no wins, or nothing but wins, the exact bound is 0 or 1, and rounding could land just
    // outside it.
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

std::string BalanceLine(const LevelBalance& b) {
    // Four decimals keep the lines short: 2 wins in 3 matches print as 0.6667.
    auto round4 = [](double v) { return std::round(v * 10000) / 10000; };
    nlohmann::ordered_json j;
    j["level"] = b.level;
    j["name"] = b.name;
    j["matches"] = b.matches;
    j["wins"] = b.wins;
    j["winRate"] = round4(b.winRate);
    j["low"] = round4(b.low);
    j["high"] = round4(b.high);
    return j.dump();
}

std::string BalanceTable(const std::vector<LevelBalance>& rows) {
    std::string out = "level  name                      matches  wins  win rate  95 % interval\n";
    char line[160];
    for (const LevelBalance& b : rows) {
        // The name is padded and cut to 24 characters, so a long one neither shifts the columns
        // nor overruns the line buffer.
        std::snprintf(line, sizeof line, "%5d  %-24.24s  %7d  %4d  %7.1f %%  %5.1f - %5.1f %%\n", b.level, b.name.c_str(),
                      b.matches, b.wins, b.winRate * 100, b.low * 100, b.high * 100);
        out += line;
    }
    return out;
}

std::vector<std::string> MainSceneLevels() {
    std::vector<std::string> names;
    std::string path = engine::Application::dataPath() + "/scenes/Scene_Vorrel.json", text;
    if (!engine::ReadFile(path, text)) {
        engine::Log::Error("balance: cannot read " + engine::Log::Quote(path));
        return names;
    }
    // Parsing without exceptions turns malformed text into a discarded value. That is neither
    // object nor array, so the walk below ends at once with no names and the error is logged.
    auto scene = nlohmann::json::parse(text, nullptr, false);
    // Depth-first walk with a stack of its own. It holds pointers into the parsed scene, which
    // must therefore stay unchanged until the walk ends. The first LevelLoader that yields names
    // stops it.
    std::vector<const nlohmann::json*> todo = {&scene};
    while (!todo.empty() && names.empty()) {
        const nlohmann::json* o = todo.back();
        todo.pop_back();
        if (o->is_object() && o->value("type", "") == "LevelLoader" && o->contains("levels"))
            for (const auto& t : (*o)["levels"]) names.push_back(t.is_object() ? t.value("template", "?") : "?");
        if (o->is_structured())
            for (const auto& child : *o) todo.push_back(&child);
    }
    if (names.empty()) engine::Log::Error("balance: " + engine::Log::Quote(path) + " has no LevelLoader with levels");
    return names;
}

std::vector<LevelBalance> RunBalance(int seeds, uint64_t firstSeed, int jobs, float skill, int* unfinished) {
    std::vector<std::string> names;
    {
        engine::Engine probe;  // only for its assets folder; gone before the matches take the thread
        names = MainSceneLevels();
    }
    std::vector<MatchSetup> setups;
    // Seeds run fastest: with 3 seeds, setup 4 is level 1 with firstSeed + 1. PlayMatches returns
    // runs in this order, so setups[i] describes runs[i] below.
    for (int level = 0; level < int(names.size()); ++level)
        for (int k = 0; k < seeds; ++k) setups.push_back({.level = level, .seed = firstSeed + uint64_t(k), .skill = skill});
    std::vector<MatchRun> runs = PlayMatches(setups, jobs);

    std::vector<LevelBalance> rows(names.size());
    for (size_t level = 0; level < names.size(); ++level) rows[level] = {.level = int(level), .name = names[level]};
    int lost = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        // An unfinished match counts neither as played nor as lost: 10 seeds with 2 unfinished and
        // 6 wins give 6 / 8 = 0.75.
        if (!runs[i].finished) {
            engine::Log::Warning("balance: level " + std::to_string(setups[i].level) + " seed " +
                                 std::to_string(setups[i].seed) + ": " + runs[i].error);
            ++lost;
            continue;
        }
        LevelBalance& row = rows[size_t(setups[i].level)];
        ++row.matches;
        row.wins += runs[i].result.won;
    }
    for (LevelBalance& row : rows) {
        // A level without a finished match gets rate 0, and its interval of 0 to 1 shows that
        // nothing is known.
        row.winRate = row.matches ? double(row.wins) / row.matches : 0;
        WilsonInterval(row.wins, row.matches, row.low, row.high);
    }
    if (unfinished) *unfinished = lost;
    return rows;
}

int RunBalanceCommand(const Options& options) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    int jobs = options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    uint64_t firstSeed = options.seedGiven ? options.seed : 1;
    // The matches' own info lines would bury the table; warnings and errors still show.
    engine::Log::stderrLevel = engine::LogLevel::Warning;
    auto start = std::chrono::steady_clock::now();
    int unfinished = 0;
    std::vector<LevelBalance> rows =
        RunBalance(options.balance, firstSeed, jobs, options.skillGiven ? options.skill : -1, &unfinished);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rows.empty()) return 1;
    for (const LevelBalance& row : rows) std::printf("%s\n", BalanceLine(row).c_str());
    // Flushed before the table goes to stderr, so the two keep their order when both end up in one
    // terminal.
    std::fflush(stdout);
    char skill[64] = "skill drawn per match";
    if (options.skillGiven) std::snprintf(skill, sizeof skill, "skill %g", double(options.skill));
    std::fprintf(stderr, "%s%d seeds per level from seed %llu, %s, %d threads, %.1f s\n", BalanceTable(rows).c_str(),
                 options.balance, (unsigned long long)firstSeed, skill, jobs, seconds);
    if (unfinished) std::fprintf(stderr, "vorrel: %d matches did not finish\n", unfinished);
    return unfinished ? 1 : 0;
}
