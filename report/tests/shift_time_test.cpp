/*
 * Checks how times given as text become milliseconds since the Unix epoch, and how they are shown
 * again in local time and in the words of a filter. Texts with a zone have fixed expected numbers;
 * local ones are compared after a round trip, so the tests hold in whatever zone they run.
 */
#include "shift_time.h"

#include <gtest/gtest.h>
#include <string>

namespace kardiv {
namespace {

TEST(ShiftTime, ReadsTheIso8601FormsWithTheirZone) {
    // 06:00-03:00 and 10:00+01 are both 09:00 UTC, hence the same number. A fraction counts to the
    // millisecond: .25 adds 250, .123456 adds 123. Malformed text and impossible dates give
    // nullopt, never a nearby time.
    const struct {
        const char* text;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"2026-12-14T09:00Z", 1797238800000},
        {"2026-12-14T09:00:30z", 1797238830000},
        {"2026-12-14 09:00:30.25Z", 1797238830250},
        {"2026-12-14T09:00:30.123456Z", 1797238830123},
        {"2026-12-14T06:00-03:00", 1797238800000},
        {"2026-12-14T06:00-0300", 1797238800000},
        {"2026-12-14T10:00+01", 1797238800000},
        {"2024-02-29T00:00Z", 1709164800000},
        {"yesterday", std::nullopt},
        {"2026-02-29T00:00Z", std::nullopt},
        {"2026-12-14T24:00Z", std::nullopt},
        {"2026-12-14T09:60Z", std::nullopt},
        {"2026-12-14T09Z", std::nullopt},
        {"2026-12-14T09:00:30.Z", std::nullopt},
        {"2026-12-14T09:00+1:00", std::nullopt},
        {"2026-12-14T09:00+01:00:00", std::nullopt},
        {"2026-12-14T09:00 UTC", std::nullopt},
        {"+026-12-14", std::nullopt},
        {"2026-1-14", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseShiftTime(c.text, DayBound::Start), c.ms) << c.text;
    }
}

// Whatever the system's zone: a local time is read as the time it shows again.
TEST(ShiftTime, LocalTimesAndDatesAreTheSystemsZones) {
    // The first 19 characters are the date and time to the second; the zone's name after them
    // varies by system.
    const auto shown = [](const char* text, DayBound bound) {
        const std::optional<std::int64_t> ms = ParseShiftTime(text, bound);
        return ms ? LocalTimeText(*ms).substr(0, 19) : "refused";
    };
    EXPECT_EQ(shown("2026-12-14T06:00", DayBound::Start), "2026-12-14 06:00:00");
    EXPECT_EQ(shown("2026-12-14T06:00:30", DayBound::End), "2026-12-14 06:00:30");
    EXPECT_EQ(shown("2026-12-14", DayBound::Start), "2026-12-14 00:00:00");
    // As an end, a bare date means the midnight that closes the day, here in the next year; a time
    // of day stays as given.
    EXPECT_EQ(shown("2026-12-31", DayBound::End), "2027-01-01 00:00:00");
    // The zone is named after the time.
    EXPECT_GT(LocalTimeText(0).size(), std::string("1970-01-01 00:00:00 ").size());
    // Text that cannot be read as a time comes back unchanged.
    EXPECT_EQ(LocalRecordTime("ontem"), "ontem");
    EXPECT_EQ(LocalRecordTime("2026-12-14T09:00:00.000Z"), LocalTimeText(1797238800000));
}

TEST(ShiftTime, FilterTextSaysWhichUnitsAreTaken) {
    EXPECT_EQ(FilterText({}), "");
    EXPECT_EQ(FilterText({.station = "linha-2", .script = "loja.tvk"}),
              "units of station linha-2 and script loja.tvk");
    EXPECT_EQ(FilterText({.script = "loja.tvk"}), "units of script loja.tvk");
    // A bound of 0 is a real time, the epoch, and must not be taken for an absent one.
    EXPECT_EQ(FilterText({.sinceMs = 0, .untilMs = 1000}),
              "units from " + LocalTimeText(0) + " until " + LocalTimeText(1000));
}

} // namespace
} // namespace kardiv
