// Plays whole matches through the window code path (SDL's offscreen driver, GL drawn on the CPU)
// from a fresh install: the autopilot steers and taps through the consent panel, the result screen
// and the leaderboard with pointer events only, so a screen a person cannot get past stops the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestDir.h"
#include "engine/io/Application.h"
#include "game/match/SaveObject.h"

namespace {

struct GameRun {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

GameRun Play(const TestDir& dir, const std::string& args) {
    std::string out = dir.path() + "/stdout", err = dir.path() + "/stderr";
    // Leak checks off: libdbus and the dlopen'ed GL driver leak at exit.
    std::string cmd = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + std::string(VORREL_GAME) + " " + args +
                      " --data-dir " + dir.path() + "/data >" + out + " 2>" + err;
    GameRun r;
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

// The quoted names of the log lines that match `prefix "NAME" suffix`, in order.
std::vector<std::string> Logged(const std::string& log, const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> names;
    std::regex re("\\[info\\] " + prefix + " \"([^\"]+)\" " + suffix);
    for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

std::vector<std::string> Taps(const std::string& log) {
    std::vector<std::string> taps;
    std::regex re("\\[info\\] autopilot: tap on (.+) at \\(");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
        taps.push_back((*it)[1]);
    return taps;
}

std::string Tail(const std::string& s) { return s.size() > 3000 ? s.substr(s.size() - 3000) : s; }

TEST(WindowPlay, ThreeMatchesThroughConsentResultScreenAndLeaderboard) {
    TestDir dir;
    GameRun r = Play(dir, "--autoplay --fixed-step --matches 3 --seed 5 --size 360x640");
    if (r.status != 0 && r.err.find("[error] window:") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL window here: " << Tail(r.err);
    ASSERT_EQ(r.status, 0) << Tail(r.err);

    std::vector<nlohmann::json> matches;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) matches.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(matches.size(), 3u) << Tail(r.err);

    // A fresh save starts on the first level; a win moves on, a loss replays the level.
    int wins = 0;
    EXPECT_EQ(matches[0]["level"], 0);
    for (size_t i = 0; i < matches.size(); ++i) {
        bool won = matches[i]["result"] == "win";
        if (i + 1 < matches.size()) {
            if (won)
                EXPECT_NE(matches[i + 1]["level"], matches[i]["level"]) << "match " << i + 1 << " was won";
            else
                EXPECT_EQ(matches[i + 1]["level"], matches[i]["level"]) << "match " << i + 1 << " was lost";
        }
        wins += won;
    }

    // The scenes and screens reached: the logo, consent, then per match the main scene with its
    // level, and after the first two the result screen, the leaderboard and the result screen again.
    EXPECT_EQ(Logged(r.err, "scene", "loaded"),
              (std::vector<std::string>{"Logo", "Scene_Vorrel", "Scene_Vorrel", "Scene_Vorrel"}));
    EXPECT_EQ(Logged(r.err, "level", "loaded").size(), 3u);
    std::vector<std::string> expected = {"the consent panel's confirm button"};
    for (int m = 0; m < 2; ++m)
        for (const char* s : {"the result screen", "the leaderboard", "the result screen"}) expected.push_back(s);
    EXPECT_EQ(Taps(r.err), expected);

    SaveObject save = SaveObject::FromJson(Slurp(dir.path() + "/data/ldata.dat"));
    EXPECT_EQ(save.levelCounter, wins);
    ASSERT_TRUE(save.lbData) << "the leaderboard was opened";
    EXPECT_EQ(save.lbData->players.size(), 19u);
    EXPECT_EQ(nlohmann::json::parse(Slurp(dir.path() + "/data/prefs.json")).value("tos", 0), 1);
}

// The headless UI lays out at one size whatever --size says: the same seed plays the same match.
TEST(Headless, ScreenSizeDoesNotChangeTheMatch) {
    std::string lines[2];
    const char* sizes[] = {"540x960", "1280x720"};
    for (int i = 0; i < 2; ++i) {
        TestDir dir;
        dir.Write("data/prefs.json", R"({"tos":1})");
        std::string out = dir.path() + "/stdout";
        std::string cmd = std::string(VORREL_GAME) + " --headless --seed 1001 --level 5 --size " + sizes[i] +
                          " --data-dir " + dir.path() + "/data >" + out + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        lines[i] = Slurp(out);
        ASSERT_NE(lines[i].find("\"level\":5"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(lines[0], lines[1]);
}

}  // namespace
