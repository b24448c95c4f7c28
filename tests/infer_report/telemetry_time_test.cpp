/*
 * Checks the conversion between instants and ISO texts in both directions, in UTC and in local
 * time. Expected instants are built with calendar arithmetic that does not depend on the process
 * zone. Tests of local time use a fixture that sets a fixed zone for the whole process and puts
 * the old one back, so their results do not depend on the machine.
 */
#include "infer_report/telemetry_time.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// Adds the time of day to the calendar day at microsecond precision. The parts are not checked, so
// callers must pass a real date.
TelemetryInstant utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int micros = 0) {
    return TelemetryInstant(sys_days(year{y} / mo / d) + hours(h) + minutes(mi) + seconds(s) + microseconds(micros));
}

// While the test runs, the process keeps a zone two hours east of UTC in winter and three in summer (from the last
// Sunday of March, 03:00, to the last Sunday of October, 04:00, local time).
class TelemetryLocalTime : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // The text is copied because the pointer from getenv may no longer hold once setenv
        // changes the variable. No value means that TZ was not set at all.
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        // In this notation the sign counts west of UTC, so -2 means two hours east.
        setenv("TZ", "ZZT-2ZZS,M3.5.0/3,M10.5.0/4", 1);
        // The C library keeps the zone it has read; tzset makes it read the changed variable.
        tzset();
    }
    void TearDown() override {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            // An unset TZ means the system's zone while an empty one means UTC, so the two must
            // not be mixed up when restoring.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

// The text has three decimals when the microseconds are a multiple of 1000, so 250000 gives .250;
// otherwise it has six, so 250001 gives .250001.
TEST(TelemetryTime, UtcTextHasMillisecondsOrMicroseconds) {
    EXPECT_EQ(isoUtcText(utc(2025, 3, 1, 8, 0, 0)), "2025-03-01T08:00:00.000Z");
    EXPECT_EQ(isoUtcText(utc(2025, 3, 1, 8, 0, 0, 250000)), "2025-03-01T08:00:00.250Z");
    EXPECT_EQ(isoUtcText(utc(2025, 3, 1, 8, 0, 0, 250001)), "2025-03-01T08:00:00.250001Z");
    EXPECT_EQ(isoUtcText(utc(1969, 12, 31, 23, 59, 59, 999999)), "1969-12-31T23:59:59.999999Z")
        << "before the epoch the fields still count forward";
}

// An offset is subtracted to reach UTC: 10:00 at -05:30 is 15:30, and 01:00 at +02:00 falls on the
// day before. A fraction may follow a point or a comma, and digits past the sixth are cut, so
// .1234567 gives 123456 microseconds.
TEST(TelemetryTime, TheParserAcceptsTheIsoFormsWithAZone) {
    const struct {
        const char* text;
        TelemetryInstant instant;
    } cases[] = {
        {"2025-03-01T10:00:00+02:00", utc(2025, 3, 1, 8, 0, 0)},
        {"2025-03-01T10:00:00+0200", utc(2025, 3, 1, 8, 0, 0)},
        {"2025-03-01T10:00+02", utc(2025, 3, 1, 8, 0, 0)},
        {"2025-03-01 10:00:00 -05:30", utc(2025, 3, 1, 15, 30, 0)},
        {"2025-03-01t10:00:00z", utc(2025, 3, 1, 10, 0, 0)},
        {"20250301T100000Z", utc(2025, 3, 1, 10, 0, 0)},
        {"2025-03-01T10Z", utc(2025, 3, 1, 10, 0, 0)},
        {"2025-03-01T10:00:00.5Z", utc(2025, 3, 1, 10, 0, 0, 500000)},
        {"2025-03-01T10:00:00,000123Z", utc(2025, 3, 1, 10, 0, 0, 123)},
        {"2025-03-01T10:00:00.1234567Z", utc(2025, 3, 1, 10, 0, 0, 123456)},
        {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0, 0)},
        {"2025-01-01T01:00:00+02:00", utc(2024, 12, 31, 23, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIsoDateTime(c.text), std::optional<TelemetryInstant>(c.instant));
    }
}

TEST(TelemetryTime, TextsThatAreNoDateTimeAreRefused) {
    // The list mixes wrong shapes with values out of range. 2025 is no leap year, so 29 February
    // is refused, as are hour 24, second 60 and an offset of 24 hours. Spaces before the date or
    // text after the zone are refused too.
    const char* const texts[] = {
        "",
        "yesterday",
        "2025-03",
        "2025-3-01",
        "2025-0301",
        "2025-13-01",
        "2025-04-31",
        "2025-02-29",
        "2025-03-01T24:00:00Z",
        "2025-03-01T10:60Z",
        "2025-03-01T10:00:60Z",
        "2025-03-01T10:Z",
        "2025-03-01T10:00:00.Z",
        "2025-03-01T10:00:00+2",
        "2025-03-01T10:00:00+24:00",
        "2025-03-01T10:00:00Z trailing",
        "2025-03-01T",
        " 2025-03-01",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseIsoDateTime(text), std::nullopt);
    }
}

TEST_F(TelemetryLocalTime, ATimeWithoutZoneIsLocal) {
    // Local time is two hours ahead in winter, so 10:00 becomes 08:00 UTC and midnight of 1 March
    // becomes 22:00 on 28 February.
    EXPECT_EQ(parseIsoDateTime("2025-03-01T10:00:00"), std::optional<TelemetryInstant>(utc(2025, 3, 1, 8, 0, 0)));
    EXPECT_EQ(parseIsoDateTime("2025-03-01 10:00:00.000250"),
              std::optional<TelemetryInstant>(utc(2025, 3, 1, 8, 0, 0, 250)));
    EXPECT_EQ(parseIsoDateTime("2025-03-01"), std::optional<TelemetryInstant>(utc(2025, 2, 28, 22, 0, 0)))
        << "a date alone is local midnight";
}

TEST_F(TelemetryLocalTime, DaylightSavingTimeIsFollowed) {
    // In July the offset is three hours. On 30 March the clock jumps from 03:00 to 04:00, at 01:00
    // UTC: 02:30 still has two hours and gives 00:30, while 04:30 has three and gives 01:30.
    const struct {
        const char* text;
        TelemetryInstant instant;
    } cases[] = {
        {"2025-07-01T12:00:00", utc(2025, 7, 1, 9, 0, 0)},
        {"2025-03-30T02:30:00", utc(2025, 3, 30, 0, 30, 0)},
        {"2025-03-30T04:30:00", utc(2025, 3, 30, 1, 30, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIsoDateTime(c.text), std::optional<TelemetryInstant>(c.instant));
    }
    EXPECT_EQ(isoLocalText(utc(2025, 7, 1, 9, 0, 0)), "2025-07-01T12:00:00.000");
}

TEST_F(TelemetryLocalTime, LocalTextHasNoZoneSuffix) {
    EXPECT_EQ(isoLocalText(utc(2025, 3, 1, 8, 0, 0)), "2025-03-01T10:00:00.000");
    // The date must move with the time: 23:00 UTC is already 01:00 on the next local day.
    EXPECT_EQ(isoLocalText(utc(2025, 3, 1, 23, 0, 0, 1)), "2025-03-02T01:00:00.000001");
}

}  // namespace
