#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Context.h"
#include "game/leaderboard/DateTime.h"

// The leaderboard's clock. Its timestamps are whole seconds since 0001-01-01 00:00:00 UTC, not Unix
// times; the Convert* pair works on Unix times.
class TimerUtility {
public:
    TimerUtility() = delete;

    // Seconds since 0001-01-01 UTC now (truncated), or the override when one is set.
    static int64_t CurrentTs();
    static DateTime CurrentTime();
    static DateTime BeginningOfDay();
    // The UTC instant unixTime seconds after 1970-01-01.
    static DateTime ConvertToDateTime(int64_t unixTime);
    // Whole seconds from 1970-01-01 to value (truncated).
    static int64_t ConvertToTimestamp(const DateTime& value);
    // Whole seconds of span, truncated towards zero.
    static int64_t ConvertToTimestamp(const TimeSpan& span);
    // The UTC instant of a leaderboard timestamp.
    static DateTime FromTs(int64_t ts) { return {ts, DateTimeKind::Utc}; }

    // Pins CurrentTs (and CurrentTime) to a fixed value, for tests and replays; nullopt restores the
    // system clock.
    static void OverrideCurrentTs(std::optional<int64_t> ts) { engine::State<Pinned>().ts = ts; }

    // 1970-01-01 00:00:00 UTC.
    static constexpr DateTime _unixEpoch{62135596800, DateTimeKind::Utc};

private:
    // The pinned clock, per engine.
    struct Pinned : engine::EngineState {
        std::optional<int64_t> ts;
    };
};
