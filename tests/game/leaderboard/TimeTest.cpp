/*
 * Checks clock reading, conversion and calendar arithmetic on a scale of seconds that starts at
 * year one. CurrentTs and the helpers built on it follow a pin held by the engine, so that test
 * creates an Engine first. The conversions and the week and day starts are computed from their
 * arguments and are tested without one.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "game/leaderboard/DateTimeExtensions.h"
#include "game/leaderboard/TimerUtility.h"

namespace {

TEST(TimerUtility, CurrentTsCountsFromYearOneAndCanBePinned) {
    engine::Engine eng;  // the pin is the engine's
    auto unix = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    int64_t ts = TimerUtility::CurrentTs();
    // The constant is the number of seconds from 01/01/0001 to the Unix epoch. The tolerance
    // covers the time between the two clock reads and the dropped fractions.
    EXPECT_NEAR(double(ts - 62135596800), double(unix), 2.0);
    EXPECT_EQ(TimerUtility::CurrentTime().year(), TimerUtility::FromTs(ts).year());

    TimerUtility::OverrideCurrentTs(DateTime::FromParts(2024, 2, 29, 23, 59, 59).seconds);
    EXPECT_EQ(TimerUtility::CurrentTime().ToString(), "02/29/2024 23:59:59");
    EXPECT_EQ(TimerUtility::BeginningOfDay().ToString(), "02/29/2024 00:00:00");
    // An empty value removes the pin, so the real clock is read again and must be later than the
    // pinned day.
    TimerUtility::OverrideCurrentTs(std::nullopt);
    EXPECT_GT(TimerUtility::CurrentTs(), DateTime::FromParts(2024, 3, 1).seconds);
}

TEST(TimerUtility, UnixConversionsUseTheEpochAndTruncate) {
    EXPECT_EQ(TimerUtility::_unixEpoch, DateTime::FromParts(1970, 1, 1));
    EXPECT_EQ(TimerUtility::ConvertToDateTime(0), TimerUtility::_unixEpoch);
    DateTime t = TimerUtility::ConvertToDateTime(1'700'000'000);
    EXPECT_EQ(t.ToString(), "11/14/2023 22:13:20");
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(t), 1'700'000'000);
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(DateTime::FromParts(1969, 12, 31, 23, 59, 0)), -60);
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(TimeSpan{90061.9}), 90061);
    // Truncation goes toward zero: -1.9 gives -1, where rounding down would give -2.
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(TimeSpan{-1.9}), -1);
}

TEST(DateTime, CalendarFieldsAndWeekStarts) {
    struct Case {
        DateTime dt;
        const char* text;
        DayOfWeek weekday;
        const char* mondayWeek;  // StartOfWeek(dt, Monday)
        const char* sundayWeek;
    } cases[] = {
        {DateTime{0}, "01/01/0001 00:00:00", DayOfWeek::Monday, "01/01/0001 00:00:00", "12/31/0000 00:00:00"},
        {DateTime::FromParts(1970, 1, 1), "01/01/1970 00:00:00", DayOfWeek::Thursday, "12/29/1969 00:00:00", "12/28/1969 00:00:00"},
        {DateTime::FromParts(2024, 2, 29, 12, 34, 56), "02/29/2024 12:34:56", DayOfWeek::Thursday, "02/26/2024 00:00:00",
         "02/25/2024 00:00:00"},
        // A Sunday late in the day: a Monday week starts six days back, a Sunday week that morning.
        {DateTime::FromParts(2025, 3, 2, 23, 0, 1), "03/02/2025 23:00:01", DayOfWeek::Sunday, "02/24/2025 00:00:00",
         "03/02/2025 00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dt.ToString(), c.text);
        EXPECT_EQ(c.dt.dayOfWeek(), c.weekday) << c.text;
        // The week before second 0 cannot be relied on, so the row at year one checks only its
        // text and weekday. From seven days on, either week start is at or after zero.
        if (c.dt.seconds >= 7 * 86400) {
            EXPECT_EQ(DateTimeExtensions::StartOfWeek(c.dt, DayOfWeek::Monday).ToString(), c.mondayWeek) << c.text;
            EXPECT_EQ(DateTimeExtensions::StartOfWeek(c.dt, DayOfWeek::Sunday).ToString(), c.sundayWeek) << c.text;
        }
    }
    // The start of the day keeps the calendar date but does not carry over the Utc kind.
    DateTime utc = DateTime::FromParts(2025, 3, 2, 23, 0, 1, DateTimeKind::Utc);
    DateTime day = DateTimeExtensions::StartOfDay(utc);
    EXPECT_EQ(day.ToString(), "03/02/2025 00:00:00");
    EXPECT_EQ(day.kind, DateTimeKind::Unspecified);
}

}  // namespace
