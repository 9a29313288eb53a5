#include "game/leaderboard/TimerUtility.h"

#include <chrono>

#include "game/leaderboard/DateTimeExtensions.h"

int64_t TimerUtility::CurrentTs() {
    if (engine::HasCurrent())
        if (const auto& pinned = engine::State<Pinned>().ts) return *pinned;
    // system_clock counts Unix time; duration_cast truncates towards zero.
    auto unix = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return _unixEpoch.seconds + int64_t(unix.count());
}

DateTime TimerUtility::CurrentTime() { return FromTs(CurrentTs()); }

DateTime TimerUtility::BeginningOfDay() { return DateTimeExtensions::StartOfDay(CurrentTime()); }

DateTime TimerUtility::ConvertToDateTime(int64_t unixTime) { return {_unixEpoch.seconds + unixTime, DateTimeKind::Utc}; }

// Reverses ConvertToDateTime and ignores the kind: 62135596860 stored seconds give 60, and an
// instant before 1970 gives a negative number.
int64_t TimerUtility::ConvertToTimestamp(const DateTime& value) { return value.seconds - _unixEpoch.seconds; }

int64_t TimerUtility::ConvertToTimestamp(const TimeSpan& span) { return int64_t(span.totalSeconds); }
