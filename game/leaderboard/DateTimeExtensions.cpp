/*
 * Cuts a date back to midnight of its day or of the day its week began.
 */
#include "game/leaderboard/DateTimeExtensions.h"

DateTime DateTimeExtensions::StartOfDay(const DateTime& dt) {
    DateTime d = DateTime::FromParts(dt.year(), dt.month(), dt.day());
    d.kind = DateTimeKind::Unspecified;
    return d;
}

DateTime DateTimeExtensions::StartOfWeek(const DateTime& dt, DayOfWeek startOfWeek) {
    // Adding 7 avoids a negative remainder: Sunday with a Monday start gives (0 - 1 + 7) % 7 = 6
    // days back.
    int back = (int(dt.dayOfWeek()) - int(startOfWeek) + 7) % 7;
    return StartOfDay(dt.AddSeconds(-int64_t(back) * 86400));
}
