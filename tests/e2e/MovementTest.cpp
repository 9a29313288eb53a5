// Whole matches on every level, watched frame by frame for a chain that breaks on screen: a follower
// parked behind an obstacle while the unit in front runs off, an agent that says it moves and does
// not, a follower that ends up out of its chain's order.
// Leaders are watched for walking into each other: the frames where two touch (the crowd pushes
// overlapping agents apart, so avoidance shows in how often they get that near), and the least gap.
//
// CI plays a few seeds per level; VORREL_STUCK_SEEDS=N plays N (the figures go to stdout).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "MainScene.h"
#include "TestDir.h"
#include "app/Game.h"
#include "app/MatchReport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/GlobalCallbacks.h"
#include "game/units/NavMeshController.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakeRegular.h"
#include "game/units/TailNavMeshController.h"

using namespace ZevurEzad::Units;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kStuckSeconds = 5;
// Farther than a healthy chain ever spaces two neighbours: three trail samples of 0.2 s at full
// speed, plus the follower's own stopping distance and braking run.
constexpr float kBrokenGap = 45;
// Nearer to its front's point than the front itself, by this much: the follower has overtaken it.
constexpr float kOrderSlack = 2;
constexpr float kOrderSeconds = 2;

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// What one match showed: the longest run of each kind of fault, in seconds.
struct MatchFigures {
    float parked = 0, parkedGap = 0;  // follower short of its point while the front is far off
    float stillAi = 0;                 // AI leader reporting movement without moving
    float stillPlayer = 0;  // counted apart: a finger held into a wall pushes on it, as it should
    float stillFollower = 0;
    float disorder = 0;  // a follower that overtook its front
    int touchFrames = 0;  // frames with two leaders within the sum of their radii (1 % slack)
    float leaderGap = std::numeric_limits<float>::infinity();  // least flat distance of two leaders
    bool finished = false;
};

class Watcher {
public:
    void Observe(engine::Engine& eng, float dt) {
        ++stamp_;
        leaders_.clear();
        for (SnakeLeader* leader : eng.FindObjectsOfType<SnakeLeader>()) {
            NavMeshController* mover = leader->navController.get();
            if (!mover || !mover->isActiveAndEnabled()) continue;  // dead
            if (const engine::NavMeshAgent* a = mover->_navMeshAgent.get())
                leaders_.push_back({leader->transform().position(), a->radius});
            Still(leader, leader->transform().position(), mover->IsMoving(), dt,
                  leader->IsPlayer() ? figures.stillPlayer : figures.stillAi);
            const SnakeCharacter* front = leader;
            for (SnakeRegular* f = leader->charBehind.get(); f; f = f->charBehind.get()) {
                Follower(*f, *front, dt);
                front = f;
            }
        }
        std::erase_if(tracks_, [&](const auto& kv) { return kv.second.stamp != stamp_; });
        Spacing();
    }

    MatchFigures figures;

private:
    struct Track {
        uint64_t stamp = 0;
        glm::vec3 anchor{0};
        float still = 0, parked = 0, disorder = 0;
    };

    struct Body {
        glm::vec3 p;
        float radius;
    };

    void Spacing() {
        bool touch = false;
        for (size_t i = 0; i < leaders_.size(); ++i)
            for (size_t j = i + 1; j < leaders_.size(); ++j) {
                const float d = Flat(leaders_[i].p, leaders_[j].p);
                figures.leaderGap = std::min(figures.leaderGap, d);
                touch |= d < (leaders_[i].radius + leaders_[j].radius) * 1.01f;
            }
        figures.touchFrames += touch;
    }

    Track& Of(const void* unit) {
        Track& t = tracks_[unit];
        t.stamp = stamp_;
        return t;
    }

    // Reporting movement while staying within one unit of where the run began.
    void Still(const void* unit, const glm::vec3& p, bool moving, float dt, float& longest) {
        Track& t = Of(unit);
        if (!moving || Flat(p, t.anchor) > 1) {
            t.anchor = p;
            t.still = 0;
            return;
        }
        t.still += dt;
        longest = std::max(longest, t.still);
    }

    void Follower(const SnakeRegular& f, const SnakeCharacter& front, float dt) {
        const TailNavMeshController* mover = f.tailNavController.get();
        const engine::NavMeshAgent* agent = mover ? mover->_navMeshAgent.get() : nullptr;
        if (!agent || f.currentHp <= 0) return;
        const glm::vec3 p = f.transform().position();
        Still(&f, p, mover->IsMoving(), dt, figures.stillFollower);
        Track& t = Of(&f);
        const float gap = Flat(p, front.transform().position());
        const bool short_ = Flat(p, agent->destination()) > agent->stoppingDistance + 1;
        t.parked = short_ && gap > kBrokenGap ? t.parked + dt : 0;
        if (t.parked > figures.parked) {
            figures.parked = t.parked;
            figures.parkedGap = gap;
        }
        // Overtaken: the front still tries to reach its point and this unit stands nearer to it. (A
        // front at rest short of its point is a clump that has settled, where order does not show.)
        bool outOfOrder = false;
        if (const auto* ahead = dynamic_cast<const SnakeRegular*>(&front)) {
            const TailNavMeshController* m = ahead->tailNavController.get();
            if (const engine::NavMeshAgent* a = m ? m->_navMeshAgent.get() : nullptr) {
                const glm::vec3 q = ahead->transform().position();
                const float frontShort = Flat(q, a->destination());
                outOfOrder = m->IsMoving() && frontShort > a->stoppingDistance + 1 &&
                             Flat(p, a->destination()) + kOrderSlack < frontShort;
            }
        }
        t.disorder = outOfOrder ? t.disorder + dt : 0;
        figures.disorder = std::max(figures.disorder, t.disorder);
    }

    std::unordered_map<const void*, Track> tracks_;
    std::vector<Body> leaders_;
    uint64_t stamp_ = 0;
};

// Battle time only: before the start nobody moves, after the end leaders stand and chains settle.
struct BattleClock {
    bool running = false;
    void OnStarted() { running = true; }
    void OnEnded() { running = false; }
};

MatchFigures PlayWatched(int level, uint64_t seed) {
    TestDir dir;
    BattleClock clock;
    Watcher watcher;
    {
        engine::Engine eng;
        const Options options = MainSceneOptions(dir, level);
        GlobalCallbacks::BattleStarted.Register({&clock, &BattleClock::OnStarted});
        GlobalCallbacks::TimerEndedDlg.Register({&clock, &BattleClock::OnEnded});
        EXPECT_TRUE(BootGame(eng, options, seed));
        const int before = MatchReport::reported();
        while (MatchReport::reported() == before && eng.frame() < 60 * 200) {
            eng.Step(kDt);
            if (clock.running) watcher.Observe(eng, kDt);
        }
        watcher.figures.finished = MatchReport::reported() > before;
    }
    return watcher.figures;
}

int SeedsPerLevel() {
    const char* env = std::getenv("VORREL_STUCK_SEEDS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 3;
}

TEST(Movement, NoChainBreaksOnScreenOnAnyLevel) {
    engine::Log::muteStderr = true;
    const char* names[] = {"Meadow", "Dunes", "Harbor", "Glacier", "Canyon", "Neon"};
    const int seeds = SeedsPerLevel();
    std::printf("%-8s %7s %7s %9s %5s %8s %9s %9s %9s %8s %9s %8s %7s\n", "level", "matches", "parked", "longest_s", "gap",
                "still_ai", "longest_s", "still_fol", "still_pl", "disorder", "longest_s", "touch", "min_gap");
    for (int level = 0; level < 6; ++level) {
        int parked = 0, stillAi = 0, stillFollower = 0, stillPlayer = 0, disorder = 0;
        float longestPark = 0, worstGap = 0, longestStillAi = 0, longestDisorder = 0;
        int touchFrames = 0;
        float leaderGap = std::numeric_limits<float>::infinity();
        for (int s = 1; s <= seeds; ++s) {
            SCOPED_TRACE(std::string(names[level]) + " seed " + std::to_string(s));
            MatchFigures m = PlayWatched(level, uint64_t(s));
            EXPECT_TRUE(m.finished);
            parked += m.parked >= kStuckSeconds;
            stillAi += m.stillAi >= kStuckSeconds;
            stillFollower += m.stillFollower >= kStuckSeconds;
            stillPlayer += m.stillPlayer >= kStuckSeconds;
            disorder += m.disorder >= kOrderSeconds;
            if (m.parked > longestPark) {
                longestPark = m.parked;
                worstGap = m.parkedGap;
            }
            longestStillAi = std::max(longestStillAi, m.stillAi);
            longestDisorder = std::max(longestDisorder, m.disorder);
            touchFrames += m.touchFrames;
            leaderGap = std::min(leaderGap, m.leaderGap);
            EXPECT_LT(m.parked, kStuckSeconds) << "a follower stayed short of its point while its front ran off";
            EXPECT_LT(m.stillAi, kStuckSeconds) << "an AI leader reported movement without moving";
            EXPECT_LT(m.stillFollower, kStuckSeconds) << "a follower reported movement without moving";
            EXPECT_LT(m.disorder, kOrderSeconds) << "a follower sat out of its chain's order";
        }
        std::printf("%-8s %7d %7d %9.1f %5.0f %8d %9.1f %9d %9d %8d %9.1f %8d %7.2f\n", names[level], seeds, parked,
                    longestPark, worstGap, stillAi, longestStillAi, stillFollower, stillPlayer, disorder, longestDisorder,
                    touchFrames, leaderGap);
        std::fflush(stdout);
    }
    engine::Log::muteStderr = false;
}

}  // namespace
