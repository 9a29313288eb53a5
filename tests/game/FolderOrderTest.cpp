// The game's folders in a one-way order: a folder includes only from folders before it, except for
// the few cycles the game's design makes (listed below, each with a comment at the include).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Earlier folders know nothing of later ones.
const std::vector<std::string> kOrder = {"core",  "data",        "input", "camera", "units", "decor",    "sound",
                                         "match", "leaderboard", "ui",    "hud",    "services", "tools"};

// file -> header of a later folder it may include, and why.
struct Cycle {
    const char* file;
    const char* header;
    const char* why;
};
const Cycle kCycles[] = {
    {"camera/CameraOffsetManager.cpp", "match/Level.h", "reads the level record LevelLoadedDlg hands it"},
    {"match/Level.cpp", "hud/ArrowRenderer.h", "the level hands the canvas and camera to the off-screen markers"},
    {"match/SaveObject.h", "leaderboard/FakeLeaderboardSaveObject.h", "the save file holds the leaderboard"},
    {"match/TimerCount.cpp", "hud/ScoringPanel.h", "the timer asks the ranking for the snake to eliminate"},
    {"match/TimerCount.cpp", "ui/VictoryScreen.h", "the timer shows the result on the victory screen"},
    {"match/TimerCount.cpp", "ui/PodiumComplex.h", "the timer shows the podium after a win"},
    {"match/MatchTypes.cpp", "hud/ScoringPanel.h", "the timer's fields name the ranking panel"},
    {"match/MatchTypes.cpp", "ui/VictoryScreen.h", "the timer's fields name the result screen"},
};

int Rank(const std::string& folder) {
    auto it = std::find(kOrder.begin(), kOrder.end(), folder);
    return it == kOrder.end() ? -1 : int(it - kOrder.begin());
}

bool Allowed(const std::string& file, const std::string& header) {
    for (const Cycle& c : kCycles)
        if (file == c.file && header == c.header) return true;
    return false;
}

TEST(FolderOrder, EachFolderIncludesOnlyEarlierOnesBesidesTheListedCycles) {
    const std::filesystem::path game = std::filesystem::path(VORREL_SOURCE_DIR) / "game";
    const std::regex include(R"re(^\s*#include\s+"game/([a-z]+)/([^"]+)")re");
    std::set<std::string> folders, cyclesSeen;
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(game)) {
        std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::string rel = std::filesystem::relative(e.path(), game).generic_string();
        if (rel.find('/') == std::string::npos) continue;  // GameTypes: the one place that knows every folder
        std::string folder = rel.substr(0, rel.find('/'));
        folders.insert(folder);
        ++files;
        EXPECT_GE(Rank(folder), 0) << "game/" << folder << " has no place in the order";
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string header = m[1].str() + "/" + m[2].str();
            if (Rank(m[1].str()) <= Rank(folder)) continue;
            if (Allowed(rel, header)) {
                cyclesSeen.insert(rel + " " + header);
                continue;
            }
            ADD_FAILURE() << "game/" << rel << ":" << n << " includes game/" << header << ", a later folder";
        }
    }
    EXPECT_GT(files, 100);
    for (const std::string& f : kOrder) EXPECT_TRUE(folders.count(f)) << "game/" << f << " is gone: update the order";
    // A cycle that went away leaves the list too, so the list stays the truth.
    for (const Cycle& c : kCycles)
        EXPECT_TRUE(cyclesSeen.count(std::string(c.file) + " " + c.header)) << c.file << " no longer needs " << c.header;
}

}  // namespace
