/*
 * Converts between one count of seconds since 0001-01-01 and calendar parts. The count is split by
 * floor division into a day number, which goes through the chrono calendar, and a second of the
 * day, which gives the clock fields. Nothing is cached, so each getter repeats the split.
 */
#include "game/leaderboard/DateTime.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysBeforeUnix = 719162;
constexpr int64_t kDay = 86400;

// Rounds toward negative infinity where plain division truncates toward zero: -1 over 86400 gives
// -1, so SecondOfDay(-1) is 86399, not a negative time.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

year_month_day Civil(int64_t seconds) {
    return year_month_day{sys_days{days{FloorDiv(seconds, kDay) - kDaysBeforeUnix}}};
}

int64_t SecondOfDay(int64_t seconds) { return seconds - FloorDiv(seconds, kDay) * kDay; }

}  // namespace

DateTime DateTime::FromParts(int y, int m, int d, int hh, int mm, int ss, DateTimeKind kind) {
    std::chrono::sys_days date{std::chrono::year{y} / std::chrono::month{unsigned(m)} / std::chrono::day{unsigned(d)}};
    int64_t dayNumber = date.time_since_epoch().count() + kDaysBeforeUnix;
    return {dayNumber * kDay + hh * 3600 + mm * 60 + ss, kind};
}

int DateTime::year() const { return int(Civil(seconds).year()); }
int DateTime::month() const { return int(unsigned(Civil(seconds).month())); }
int DateTime::day() const { return int(unsigned(Civil(seconds).day())); }
int DateTime::hour() const { return int(SecondOfDay(seconds) / 3600); }
int DateTime::minute() const { return int(SecondOfDay(seconds) / 60 % 60); }
int DateTime::second() const { return int(SecondOfDay(seconds) % 60); }

DayOfWeek DateTime::dayOfWeek() const {
    // 0001-01-01 was a Monday.
    int64_t d = FloorDiv(seconds, kDay);
    // Day 0 gives (0 + 7 + 1) % 7 = 1, Monday; the + 7 keeps days before year 1 from giving a
    // negative index.
    return DayOfWeek(int((d % 7 + 7 + 1) % 7));
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", month(), day(), year(), hour(), minute(), second());
    return buf;
}
