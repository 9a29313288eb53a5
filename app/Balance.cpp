#include "app/Balance.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"

extern char** environ;

namespace {

// One match in a child process: a fresh data dir, the level and seed given, its JSON line read back.
// Returns 1 won, 0 lost, -1 when it did not finish.
int PlayChild(const char* self, int level, uint64_t seed, const Options& options, std::string& why) {
    char tmpl[] = "/tmp/vorrel-balance-XXXXXX";
    if (!mkdtemp(tmpl)) {
        why = "no temporary directory";
        return -1;
    }
    std::vector<std::string> args = {self, "--headless", "--level", std::to_string(level), "--seed",
                                     std::to_string(seed), "--data-dir", tmpl};
    if (options.skillGiven) args.insert(args.end(), {"--skill", std::to_string(options.skill)});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        why = "no pipe";
        std::filesystem::remove_all(tmpl);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) text.append(buf, size_t(n));
    }
    close(out[0]);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    std::filesystem::remove_all(tmpl);
    if (rc != 0) {
        why = "cannot start " + engine::Log::Quote(self);
        return -1;
    }
    auto line = nlohmann::json::parse(text.substr(0, text.find('\n')), nullptr, false);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !line.is_object() || !line.contains("result")) {
        why = "the match did not finish (exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return -1;
    }
    return line["result"] == "win" ? 1 : 0;
}

}  // namespace

void WilsonInterval(int wins, int matches, double& low, double& high) {
    if (matches <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double z = 1.959963984540054, n = matches, p = wins / n;
    double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

std::string BalanceLine(const LevelBalance& b) {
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
    auto scene = nlohmann::json::parse(text, nullptr, false);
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

int RunBalanceCommand(const Options& options, const char* self) {
    uint64_t firstSeed = options.seedGiven ? options.seed : 1;
    std::vector<std::string> names = MainSceneLevels();
    if (names.empty()) return 1;
    auto start = std::chrono::steady_clock::now();
    std::vector<LevelBalance> rows;
    int unfinished = 0;
    for (int level = 0; level < int(names.size()); ++level) {
        LevelBalance row{.level = level, .name = names[size_t(level)]};
        for (int k = 0; k < options.balance; ++k) {
            std::string why;
            int won = PlayChild(self, level, firstSeed + uint64_t(k), options, why);
            if (won < 0) {
                engine::Log::Warning("balance: level " + std::to_string(level) + " seed " +
                                     std::to_string(firstSeed + uint64_t(k)) + ": " + why);
                ++unfinished;
                continue;
            }
            ++row.matches;
            row.wins += won;
        }
        row.winRate = row.matches ? double(row.wins) / row.matches : 0;
        WilsonInterval(row.wins, row.matches, row.low, row.high);
        std::printf("%s\n", BalanceLine(row).c_str());
        std::fflush(stdout);
        rows.push_back(row);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char skill[64] = "skill drawn per match";
    if (options.skillGiven) std::snprintf(skill, sizeof skill, "skill %g", double(options.skill));
    std::fprintf(stderr, "%s%d seeds per level from seed %llu, %s, %.1f s\n", BalanceTable(rows).c_str(),
                 options.balance, (unsigned long long)firstSeed, skill, seconds);
    if (unfinished) std::fprintf(stderr, "vorrel: %d matches did not finish\n", unfinished);
    return unfinished ? 1 : 0;
}
