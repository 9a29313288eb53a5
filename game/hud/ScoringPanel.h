#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "engine/ui/Text.h"
#include "game/hud/SideMap.h"
#include "game/hud/StickProgressBar.h"
#include "game/units/SnakeLeader.h"

class Level;

// One row per side, sorted by count with the largest on top; the authority on the ranking that the
// match timer eliminates by. A side is live until the timer announces its leader killed; its row then
// stays, dimmed, with its count frozen for the final ranking.
class ScoringPanel : public engine::Component {
public:
    using Side = ZevurEzad::Units::SnakeAllegiance;
    using Leader = ZevurEzad::Units::SnakeLeader;

    static constexpr size_t kMaxSides = 16;  // sides a ranking holds: far above any level's

    engine::TemplateRef stickProgressTemplate;  // row template (a StickProgressBar at its root)
    engine::Ref<engine::Text> eliminatedText;
    engine::AnimationCurve eliminatedCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    float rowHeight = 40;

    SideMap<engine::Ref<StickProgressBar>> sticksByAllegiance;          // live sides
    SideMap<engine::Ref<Leader>> leadersByAllegiance;                   // leaders of the live sides
    SideMap<engine::Ref<StickProgressBar>> originalSticksByAllegiance;  // every side; never shrinks
    engine::RoutineHandle movingShit;                                   // the re-sorting started last

    // The leader of the lowest-ranked live side; null (with an error) when no side is live.
    Leader* GetLowestSnakeLeader();
    // Up to kMaxSides items held inline, so that lists asked for on every link or segment end
    // allocate nothing.
    template <class T>
    struct SideList {
        std::array<T, kMaxSides> items;
        size_t count = 0;
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        const T* begin() const { return items.data(); }
        const T* end() const { return items.data() + count; }
        // True (with an error naming `what`) once no further item fits.
        bool Full(const char* what) const;
    };
    // The leaders of all live sides, in the order the sides were found (the timer asks at every
    // segment end).
    using Leaders = SideList<engine::Ref<Leader>>;
    Leaders GetRemainingLeaders() const;
    // The side in final place i (0 = first) over every side of the level, or null beyond them.
    std::shared_ptr<Side> GetAllegianceForPosition(int i) const;
    // The row of a side, live or eliminated (null when the side is unknown).
    StickProgressBar* RowOf(const Side* side) const;

    void OnLevelLoaded(Level* level);
    void OnNewStickmanLinked(Side* allegiance);
    void OnLeaderKilled(Leader* leader);
    // Writes the announcement for an eliminated AI side into `out`, reusing its storage.
    static void EliminatedMessage(const std::string& sideName, std::string& out);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Live ranking: negative when x ranks below y; on equal counts the player's side ranks above.
    int Which(const Side* x, const Side* y) const;
    // Final ranking: negative when x places before y; on equal counts the player's side first.
    int ReversedOriginalWhich(const Side* x, const Side* y) const;
    using Ranking = SideList<std::shared_ptr<Side>>;
    Ranking LiveSidesLowestFirst() const;
    // The sides of `rows` in a stable order of `before`, with an error beyond kMaxSides.
    template <class Rows, class Before>
    static Ranking Ranked(const Rows& rows, Before before);
    engine::Routine MoveSticksAround();
    engine::Routine MoveSlowly(engine::Ref<StickProgressBar> stick, engine::Ref<engine::RectTransform> rt, float distance,
                               float time);

    SideMap<engine::RoutineHandle> slideRoutines_;
    int sortGeneration_ = 0;
};
