#include "app/number_text.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RoundCase {
    double value;
    int decimals;
    const char* text;
};

TEST(NumberText, FixedRoundsTheExactDoubleWithTiesAwayFromZero) {
    const RoundCase cases[] = {
        // Exact ties, where printf's round-half-even would go the other way on some.
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.625, 2, "0.63"},
        {0.5, 0, "1"},
        // Near ties: the double lies below or above the decimal it was written as.
        {1.005, 2, "1.00"},
        {2.675, 2, "2.67"},
        {1.45, 1, "1.4"},
        {0.45, 1, "0.5"},
        {0.1 + 0.2, 1, "0.3"},
        {0.1 + 0.2, 16, "0.3000000000000000"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        // Carries through every digit.
        {9.996, 2, "10.00"},
        {99.5, 0, "100"},
        {0.96, 0, "1"},
        // Plain values and padding.
        {1.5, 2, "1.50"},
        {16.0, 2, "16.00"},
        {512.0, 0, "512"},
        {3.0, -1, "3"},
        // Large values keep every integer digit of the double.
        {1e21, 0, "1000000000000000000000"},
        {123456789012345678.0, 1, "123456789012345680.0"},
        // Tiny values round to zero.
        {5e-324, 2, "0.00"},
        {0.0, 0, "0"},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(fixedText(c.value, c.decimals), c.text);
    }
}

TEST(NumberText, ZeroAndNonFiniteValuesHaveOneSpelling) {
    const RoundCase cases[] = {
        {-0.0, 2, "0.00"}, {-0.001, 2, "0.00"},   {-0.4, 0, "0"},
        {kNaN, 2, "NaN"},  {kInf, 1, "Infinity"}, {-kInf, 0, "-Infinity"},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fixedText(c.value, c.decimals), c.text);
    }
    EXPECT_EQ(exponentialText(-0.0, 1), "0.0e+0");
    EXPECT_EQ(exponentialText(kNaN, 3), "NaN");
    EXPECT_EQ(exponentialText(-kInf, 3), "-Infinity");
    EXPECT_EQ(plainNumberText(-0.0), "0.0");
    EXPECT_EQ(plainNumberText(kNaN), "NaN");
    EXPECT_EQ(plainNumberText(kInf), "Infinity");
}

TEST(NumberText, ExponentialHasOneLeadingDigitAndAnUnpaddedSignedExponent) {
    const RoundCase cases[] = {
        {0.0000025, 3, "2.500e-6"},
        {150000.0, 1, "1.5e+5"},
        {5.0, 1, "5.0e+0"},
        {0.0, 3, "0.000e+0"},
        {1.1920928955078125e-7, 3, "1.192e-7"},
        {1.1920928955078125e-7, 2, "1.19e-7"},
        {3e-7, 6, "3.000000e-7"},
        {-0.00002, 3, "-2.000e-5"},
        {1e-5, 1, "1.0e-5"},
        {5e-6, 1, "5.0e-6"},
        {12345.0, 0, "1e+4"},
        // Ties away from zero, near ties by the exact double, and a carry into the exponent.
        {0.125, 1, "1.3e-1"},
        {2.5, 0, "3e+0"},
        {-0.125, 1, "-1.3e-1"},
        {1.45, 1, "1.4e+0"},
        {9.96, 1, "1.0e+1"},
        {9.999e-6, 2, "1.00e-5"},
        // The ends of the double range.
        {1e300, 2, "1.00e+300"},
        {5e-324, 2, "4.94e-324"},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(exponentialText(c.value, c.decimals), c.text);
    }
}

TEST(NumberText, PlainTextIsTheShortestRoundTripForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {50.0, "50.0"},
        {2.5, "2.5"},
        {-3.25, "-3.25"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456.789, "123456.789"},
        {1e-6, "0.000001"},
        {1.5e-6, "0.0000015"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {-2.5e22, "-2.5e+22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plainNumberText(c.value), c.text);
    }
    EXPECT_EQ(plainNumberText(std::int64_t{28}), "28");
    EXPECT_EQ(plainNumberText(std::int64_t{-5}), "-5");
    EXPECT_EQ(plainNumberText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

// The sizes of the model sync rows, the model pipeline and the lite brain setup (up to GB) and of the telemetry
// report (up to MB), around each unit's edges.
TEST(NumberText, ByteSizesStepBy1024WithOneDigitFromKilobytesOn) {
    struct ByteCase {
        double bytes;
        ByteUnit largest;
        const char* text;
    };
    const ByteCase cases[] = {
        {0.4, ByteUnit::gb, "0 B"},
        {0.5, ByteUnit::gb, "1 B"},
        {1, ByteUnit::gb, "1 B"},
        {512, ByteUnit::gb, "512 B"},
        {1023, ByteUnit::gb, "1023 B"},
        // Rounds up to 1024 but stays in bytes: the unit follows the size, not its text.
        {1023.5, ByteUnit::gb, "1024 B"},
        {1024, ByteUnit::gb, "1.0 KB"},
        {1075, ByteUnit::gb, "1.0 KB"},
        {1076, ByteUnit::gb, "1.1 KB"},
        {1536, ByteUnit::gb, "1.5 KB"},
        {1048575, ByteUnit::gb, "1024.0 KB"},
        {1048576, ByteUnit::gb, "1.0 MB"},
        {1073741823, ByteUnit::gb, "1024.0 MB"},
        {1073741824, ByteUnit::gb, "1.0 GB"},
        {1099511627776.0, ByteUnit::gb, "1024.0 GB"},
        {9.3e18, ByteUnit::gb, "8661299943.9 GB"},
        // The report writes nothing above megabytes.
        {1048576, ByteUnit::mb, "1.0 MB"},
        {1073741824, ByteUnit::mb, "1024.0 MB"},
        {1099511627776.0, ByteUnit::mb, "1048576.0 MB"},
        {2048, ByteUnit::b, "2048 B"},
        {1048576, ByteUnit::kb, "1024.0 KB"},
        {kInf, ByteUnit::gb, "Infinity GB"},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " up to unit " << static_cast<int>(c.largest));
        EXPECT_EQ(byteSizeText(c.bytes, c.largest), c.text);
    }
}

}  // namespace
