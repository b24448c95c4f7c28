/*
 * Checks SwarmDateTime::parse from three sides: plain texts must come back through toText in the
 * written form, texts with a zone must name the same moment, and malformed texts must give no
 * value. A parsed value keeps the milliseconds in its local QDateTime and what is left below one
 * millisecond in microsecond.
 */
#include "swarm/swarm_date_time.h"

#include <gtest/gtest.h>

namespace {

TEST(SwarmDateTime, LocalTextsReadBackAsTheTextTheFileWrites) {
    struct Case {
        const char* text;
        const char* written;
        int microsecond;
    };
    // Fractions split after the third digit: .678901 is 678 ms in local plus microsecond 901. The
    // text has six digits only when microsecond is not 0, so .678000 comes back as .678; a seventh
    // digit is cut, not rounded.
    const Case cases[] = {
        {"2025-01-02T03:04:05.678", "2025-01-02T03:04:05.678", 0},
        {"2025-01-02T03:04:05.678901", "2025-01-02T03:04:05.678901", 901},
        {"2025-01-02T03:04:05.000001", "2025-01-02T03:04:05.000001", 1},
        {"2025-01-02T03:04:05.678000", "2025-01-02T03:04:05.678", 0},
        {"2025-01-02T03:04:05", "2025-01-02T03:04:05.000", 0},
        {"2025-01-02T03:04:05.6", "2025-01-02T03:04:05.600", 0},
        {"2025-01-02T03:04:05.1234567", "2025-01-02T03:04:05.123456", 456},
        {"2025-01-02 03:04:05,5", "2025-01-02T03:04:05.500", 0},
        {"2025-01-02T03:04", "2025-01-02T03:04:00.000", 0},
        {"2025-01-02", "2025-01-02T00:00:00.000", 0},
        {"2024-02-29T23:59:59.999999", "2024-02-29T23:59:59.999999", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SwarmDateTime> read = SwarmDateTime::parse(c.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->local.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(read->microsecond, c.microsecond);
        EXPECT_EQ(read->toText(), c.written);
    }
}

TEST(SwarmDateTime, AZonedTextIsTheSameMomentInLocalTime) {
    struct Case {
        const char* text;
        QDateTime utc;
    };
    // The offset is taken off to reach UTC: 03:04 at +05 is 22:04 on the day before, 03:04 at
    // -0130 is 04:34.
    const QDate day(2025, 1, 2);
    const Case cases[] = {
        {"2025-01-02T03:04:05.250Z", QDateTime(day, QTime(3, 4, 5, 250), Qt::UTC)},
        {"2025-01-02T03:04:05+02:00", QDateTime(day, QTime(1, 4, 5), Qt::UTC)},
        {"2025-01-02T03:04:05-0130", QDateTime(day, QTime(4, 34, 5), Qt::UTC)},
        {"2025-01-02T03:04:05+05", QDateTime(QDate(2025, 1, 1), QTime(22, 4, 5), Qt::UTC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SwarmDateTime> read = SwarmDateTime::parse(c.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->local.timeSpec(), Qt::LocalTime);
        // Compared in UTC, so the check holds in whatever zone the machine runs.
        EXPECT_EQ(read->local.toUTC(), c.utc);
    }
}

TEST(SwarmDateTime, TextsThatAreNoDateTimeGiveNone) {
    // The last text is well formed, but its moment in UTC falls in the year 10000.
    for (const char* text : {"", "yesterday", "2025-1-02", "2025-02-30", "2025-01-02T25:00:00", "2025-01-02T03:60",
                             "2025-01-02T03:04:05.", "2025-01-02T", " 2025-01-02", "2025-01-02T03:04:05 ",
                             "２０２５-01-02", "2025-01-02T03:04:05+2", "9999-12-31T23:59:59-14:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SwarmDateTime::parse(QString::fromUtf8(text)).has_value());
    }
}

}  // namespace
