#pragma once
#include <compare>
#include <cstdint>
#include <string>

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A length of time; may be negative and carry fractions of a second.
struct TimeSpan {
    double totalSeconds = 0;
};

// A calendar date and time to the second on the proleptic Gregorian calendar, years 1 to 9999.
struct DateTime {
    int64_t seconds = 0;  // since 0001-01-01 00:00:00
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Out-of-range parts are not checked; callers pass a real date.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);

    int year() const;
    int month() const;  // 1..12
    int day() const;    // 1..31
    int hour() const;
    int minute() const;
    int second() const;
    DayOfWeek dayOfWeek() const;

    DateTime AddSeconds(int64_t s) const { return {seconds + s, kind}; }
    // The general date-and-time form of the invariant culture: "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;

    // Instants compare by their seconds; the kind is a label.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.seconds == b.seconds; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.seconds <=> b.seconds; }
};
