/*
 * Feeds signed microsecond counts from the Unix epoch to isoUtcStamp and compares the whole ISO
 * text.
 */
#include "chat/utc_stamp.h"

#include <gtest/gtest.h>

namespace utc_stamp_test {

TEST(UtcStamp, MillisecondsAlwaysAndMicrosecondsOnlyWhenNotZero) {
    struct Case {
        std::int64_t micros;
        const char* text;
    };
    // Seven microseconds need all six digits, .000007, and -1 must borrow from the second before,
    // giving 23:59:59.999999.
    const Case cases[] = {
        {1740832496789123, "2025-03-01T12:34:56.789123Z"},
        {1740832496789000, "2025-03-01T12:34:56.789Z"},
        {1740832496000000, "2025-03-01T12:34:56.000Z"},
        {1740832496000007, "2025-03-01T12:34:56.000007Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999999Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isoUtcStamp(c.micros), c.text) << c.micros;
    }
}

}  // namespace utc_stamp_test
