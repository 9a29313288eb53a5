/*
 * Keeps one row per side and re-sorts the rows as sides gain stickmen. Level loading fills the
 * side maps that the later steps read. Each link then adjusts the rows and starts a re-sorting,
 * which ranks the live sides, slides their rows for half a second and finally puts them in sibling
 * order with their offsets back at zero. A killed leader takes its side out of the live maps but
 * leaves it in originalSticksByAllegiance, from which the final places are drawn.
 */
#include "game/hud/ScoringPanel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/SceneLoader.h"
#include "game/core/GlobalCallbacks.h"
#include "game/core/RoutineUtils.h"

using ZevurEzad::Units::SnakeAllegiance;

namespace {
// The fixed parts of the message take 36 characters, which leaves 92 for the side's name before
// the string has to grow.
constexpr size_t kEliminatedTextRoom = 128;
}  // namespace

void ScoringPanel::OnEnable() {
    GlobalCallbacks::LevelLoadedDlg.Register({this, &ScoringPanel::OnLevelLoaded});
    GlobalCallbacks::StickmanLinkedDlg.Register({this, &ScoringPanel::OnNewStickmanLinked});
    GlobalCallbacks::SnakeLeaderKilled.Register({this, &ScoringPanel::OnLeaderKilled});
}

// Each registration in OnEnable needs its counterpart here, with the same object and method.
void ScoringPanel::OnDisable() {
    GlobalCallbacks::LevelLoadedDlg.Unregister({this, &ScoringPanel::OnLevelLoaded});
    GlobalCallbacks::StickmanLinkedDlg.Unregister({this, &ScoringPanel::OnNewStickmanLinked});
    GlobalCallbacks::SnakeLeaderKilled.Unregister({this, &ScoringPanel::OnLeaderKilled});
}

// Builds the rows from the leaders found in the scene. Old rows are destroyed through
// originalSticksByAllegiance because it also holds those of eliminated sides, which the live map
// has dropped.
void ScoringPanel::OnLevelLoaded(Level*) {
    // A second level announcement starts over rather than stacking rows.
    for (auto& e : originalSticksByAllegiance)
        if (e.value) engine::Destroy(&e.value->sceneObject());
    sticksByAllegiance.Clear();
    leadersByAllegiance.Clear();
    originalSticksByAllegiance.Clear();
    slideRoutines_.Clear();

    StickProgressBar* playerRow = nullptr;
    int i = 0;
    for (Leader* leader : engine::FindObjectsOfType<Leader>()) {
        if (!leader->allegiance) {
            engine::Log::Warning("ScoringPanel: leader \"" + leader->sceneObject().name + "\" has no side; it gets no row");
            continue;
        }
        // The first leader found for a side keeps the row. Both skips come before i++, so the row
        // indices have no gaps.
        if (sticksByAllegiance.Contains(leader->allegiance.get())) {
            engine::Log::Warning("ScoringPanel: leader \"" + leader->sceneObject().name + "\" shares a side; it gets no row");
            continue;
        }
        engine::SceneObject* obj = engine::Instantiate(stickProgressTemplate, &transform());
        StickProgressBar* row = obj ? obj->GetComponent<StickProgressBar>() : nullptr;
        // All rows come from the same template, so one failure ends the set-up instead of
        // repeating for every leader.
        if (!row) {
            engine::Log::Error("ScoringPanel: stickProgressTemplate has no StickProgressBar at its root");
            if (obj) engine::Destroy(obj);
            return;
        }
        row->Initialize(*leader->allegiance);
        sticksByAllegiance.Set(leader->allegiance, row);
        originalSticksByAllegiance.Set(leader->allegiance, row);
        leadersByAllegiance.Set(leader->allegiance, leader);
        row->index = i++;
        slideRoutines_.Set(leader->allegiance, {});
        row->transform().SetAsFirstSibling();
        if (leader->allegiance->isPlayer) playerRow = row;
    }
    if (playerRow) playerRow->transform().SetAsFirstSibling();
    // Room for the announcements of the battle (names are short).
    if (eliminatedText) eliminatedText->text.reserve(kEliminatedTextRoom);
}

int ScoringPanel::Which(const Side* x, const Side* y) const {
    auto count = [this](const Side* s) {
        const auto* row = sticksByAllegiance.Find(s);
        return row && *row ? (*row)->GetNSticks() : 0;
    };
    // Doubling the difference leaves room for a tie-break of 1 that cannot outweigh a real lead.
    // With 5 against 5 a player's x gets 1 and ranks above; with 4 against 5 it gets -2 + 1 = -1
    // and still ranks below. Two AI sides with equal counts give 0.
    int r = 2 * (count(x) - count(y));
    if (x->isPlayer)
        r += 1;
    else if (y->isPlayer)
        r -= 1;
    return r;
}

int ScoringPanel::ReversedOriginalWhich(const Side* x, const Side* y) const {
    auto count = [this](const Side* s) {
        const auto* row = originalSticksByAllegiance.Find(s);
        return row && *row ? (*row)->GetNSticks() : 0;
    };
    // The difference is taken the other way round, so the larger count gives a negative result and
    // comes first. The tie-break changes sign with it: a player's x at 5 against 5 gets -1.
    int r = 2 * (count(y) - count(x));
    if (x->isPlayer)
        r -= 1;
    else if (y->isPlayer)
        r += 1;
    return r;
}

template <class T>
bool ScoringPanel::SideList<T>::Full(const char* what) const {
    // Callers must ask this before writing items[count], since the array has no slot beyond
    // kMaxSides.
    if (count < kMaxSides) return false;
    engine::Log::Error("ScoringPanel: more sides than " + std::to_string(kMaxSides) + "; the rest are left out of " + what);
    return true;
}

template <class Rows, class Before>
ScoringPanel::Ranking ScoringPanel::Ranked(const Rows& rows, Before before) {
    Ranking r;
    for (auto& e : rows) {
        if (r.Full("the ranking")) break;
        // Stable insertion: two AI sides with equal counts keep the order they were found in.
        size_t k = r.count++;
        // Larger entries shift up one slot until the new side fits. Counts found as 3, 1, 3 become
        // 1, 3, 3 with the two threes in their found order, because before is false for equals and
        // stops the shift.
        for (; k > 0 && before(e.side.get(), r.items[k - 1].get()); --k) r.items[k] = std::move(r.items[k - 1]);
        r.items[k] = e.side;
    }
    return r;
}

ScoringPanel::Ranking ScoringPanel::LiveSidesLowestFirst() const {
    return Ranked(sticksByAllegiance, [this](const Side* x, const Side* y) { return Which(x, y) < 0; });
}

ScoringPanel::Leader* ScoringPanel::GetLowestSnakeLeader() {
    Ranking sides = LiveSidesLowestFirst();
    if (sides.empty()) {
        engine::Log::Error("ScoringPanel: GetLowestSnakeLeader with no side left in the match");
        return nullptr;
    }
    // The ranking ascends, so its first item is the lowest side.
    const auto* leader = leadersByAllegiance.Find(sides.items[0].get());
    return leader ? leader->get() : nullptr;
}

ScoringPanel::Leaders ScoringPanel::GetRemainingLeaders() const {
    Leaders out;
    for (auto& e : leadersByAllegiance) {
        if (out.Full("the remaining leaders")) break;
        out.items[out.count++] = e.value;
    }
    return out;
}

std::shared_ptr<SnakeAllegiance> ScoringPanel::GetAllegianceForPosition(int i) const {
    // The sign is tested before the cast, which would turn -1 into a huge index. The second check
    // below is against the ranking itself, which can hold fewer sides than the map when there are
    // more than kMaxSides.
    if (i < 0 || size_t(i) >= originalSticksByAllegiance.size()) return nullptr;
    Ranking r = Ranked(originalSticksByAllegiance,
                       [this](const Side* x, const Side* y) { return ReversedOriginalWhich(x, y) < 0; });
    return size_t(i) < r.count ? r.items[size_t(i)] : nullptr;
}

StickProgressBar* ScoringPanel::RowOf(const Side* side) const {
    const auto* row = originalSticksByAllegiance.Find(side);
    return row ? row->get() : nullptr;
}

void ScoringPanel::OnNewStickmanLinked(Side* allegiance) {
    int m = 0;
    for (auto& e : sticksByAllegiance)
        if (e.value) m = std::max(m, e.value->GetNSticks());
    const auto* linked = sticksByAllegiance.Find(allegiance);
    // Works out the highest count as it will be after this link, before any row is adjusted, so
    // that all rows receive the same value. With counts 4, 7 and 7, a link to a side at 7 gives 8,
    // while a link to the side at 4 gives 7.
    int n = linked && *linked && (*linked)->GetNSticks() == m ? m + 1 : m;
    for (auto& e : sticksByAllegiance)
        if (e.value) e.value->AdjustProgress(e.side.get() == allegiance, n);
    // An earlier re-sorting still running finishes on its own.
    movingShit = StartRoutine(MoveSticksAround());
}

void ScoringPanel::EliminatedMessage(const std::string& sideName, std::string& out) {
    out.assign("<size=150>");
    out += sideName;
    out += "</size>\nhas fallen behind!";
}

void ScoringPanel::OnLeaderKilled(Leader* leader) {
    for (auto& e : slideRoutines_) StopRoutine(e.value);
    StopRoutine(movingShit);
    if (!leader || !leader->allegiance) return;
    Side* side = leader->allegiance.get();
    const auto* row = sticksByAllegiance.Find(side);
    if (!row) return;  // not a live side of this level
    // The player's own elimination gets no announcement here.
    if (!side->isPlayer && eliminatedText) {
        EliminatedMessage(side->name, eliminatedText->text);
        StartRoutine(RoutineUtils::ScaleTransform(&eliminatedText->transform(), eliminatedCurve, 1, 0, 1));
    }
    // Must come before the erasures below, because row points into the map entry that they remove.
    if (*row) (*row)->DisableMe();
    slideRoutines_.Erase(side);
    sticksByAllegiance.Erase(side);
    leadersByAllegiance.Erase(side);
}

engine::Routine ScoringPanel::MoveSticksAround() {
    int mine = ++sortGeneration_;
    // This snapshot is used on both sides of the wait. Its shared pointers keep the sides alive,
    // but the rows are looked up again afterwards because the map may have changed.
    const Ranking ranking = LiveSidesLowestFirst();
    const auto& sides = ranking.items;
    for (size_t i = 0; i < ranking.count; ++i) {
        const auto* row = sticksByAllegiance.Find(sides[i].get());
        if (!row || !*row) continue;
        // Two slides on one row would both write its offset, so the old one stops first.
        if (auto* h = slideRoutines_.Find(sides[i].get())) StopRoutine(*h);
        // Index 0 is the lowest rank. With a rowHeight of 40, a row going from index 0 to 2 slides
        // by 80, and one that keeps its rank by 0.
        float distance = rowHeight * float(int(i) - (*row)->index);
        slideRoutines_.Set(sides[i], StartRoutine(MoveSlowly(*row, (*row)->SlideRect(), distance, 0.5f)));
    }
    co_await engine::WaitForSeconds(0.5f);
    for (size_t i = 0; i < ranking.count; ++i) {
        const auto* row = sticksByAllegiance.Find(sides[i].get());
        if (!row || !*row) continue;  // eliminated during the wait
        // A slide still running would write its end offset after the row has moved to its slot.
        if (auto* h = slideRoutines_.Find(sides[i].get())) {
            StopRoutine(*h);
            *h = {};
        }
        // The sibling order set next carries the new position, so the slide's offset is taken
        // back. Going from lowest to highest, each row is put in front of the previous one, which
        // leaves the largest count first.
        if (engine::RectTransform* rt = (*row)->SlideRect()) rt->SetAnchoredPosition({rt->anchoredPosition().x, 0});
        (*row)->transform().SetAsFirstSibling();
        (*row)->index = int(i);
    }
    // A newer re-sorting owns the handle now; only the latest one clears it.
    if (mine == sortGeneration_) movingShit = {};
}

// Moves the row linearly from its present offset. The x value is read afresh for each write, so
// other changes to it survive, and rt is tested again after each frame wait.
engine::Routine ScoringPanel::MoveSlowly(engine::Ref<StickProgressBar> stick, engine::Ref<engine::RectTransform> rt,
                                         float distance, float time) {
    if (!rt) co_return;
    glm::vec2 base = rt->anchoredPosition();
    float t = 0;
    while (t < time) {
        if (!rt) co_return;
        rt->SetAnchoredPosition({rt->anchoredPosition().x, base.y + t * distance / time});
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::deltaTime;
    }
    if (!rt) co_return;
    // The loop's last write falls short of the target: with distance 80, time 0.5 and frames of
    // 0.2 it writes 0, 32 and 64, and this line adds the full 80. The handle is then emptied, as
    // the slide is over.
    rt->SetAnchoredPosition({rt->anchoredPosition().x, base.y + distance});
    for (auto& e : sticksByAllegiance)
        if (e.value == stick)
            if (auto* h = slideRoutines_.Find(e.side.get())) *h = {};
}
