#pragma once
#include "game/leaderboard/DateTime.h"

class DateTimeExtensions {
public:
    DateTimeExtensions() = delete;

    // The date of dt at 00:00, of unspecified kind.
    static DateTime StartOfDay(const DateTime& dt);
    // The nearest startOfWeek on or before dt's date, at 00:00.
    static DateTime StartOfWeek(const DateTime& dt, DayOfWeek startOfWeek);
};
