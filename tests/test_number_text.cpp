#include "number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

struct IntCase {
    int value;
    int precision;
    std::string text;
};

TEST(NumberText, IntegersArePlainDecimalWhateverThePrecision)
{
    const IntCase cases[] = {
        {249, 0, "249"},
        {0, 0, "0"},
        {-7, 6, "-7"},
        {308, 3, "308"},
        {INT_MIN, 0, "-2147483648"},
        {INT_MAX, -1, "2147483647"},
    };
    for (const IntCase &c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + ", precision " +
                     std::to_string(c.precision));
        EXPECT_EQ(cnvrtNumToStrng(c.value, c.precision), c.text);
    }
}

struct DoubleCase {
    const char *name;
    double value;
    int precision;
    std::string text;
};

std::string repeated(char c, int count)
{
    return std::string(static_cast<std::size_t>(count), c);
}

TEST(NumberText, DoublesAreFixedNotationRoundedAsPrintf)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const DoubleCase cases[] = {
        {"whole number, no point at precision 0", 2.0, 0, "2"},
        {"wavelength bound", 190, 0, "190"},
        {"six decimals", 1.5, 6, "1.500000"},
        {"negative, two decimals", -1.5, 2, "-1.50"},
        {"exact tie goes to even, down", 2.5, 0, "2"},
        {"exact tie goes to even, up", 3.5, 0, "4"},
        {"exact quarter tie, down", 0.25, 1, "0.2"},
        {"exact quarter tie, up", 0.75, 1, "0.8"},
        {"value held lies below the tie", 0.15, 1, "0.1"},
        {"negative zero, precision 0", -0.0, 0, "-0"},
        {"negative zero, precision 2", -0.0, 2, "-0.00"},
        {"negative zero, precision 6", -0.0, 6, "-0.000000"},
        {"negative value rounding to zero keeps its sign", -0.01, 1, "-0.0"},
        {"1e20 without exponent", 1e20, 0, "1" + repeated('0', 20)},
        {"1e20 with six decimals", 1e20, 6, "1" + repeated('0', 20) + ".000000"},
        {"negative precision acts as six", 1.5, -1, "1.500000"},
        {"nan", nan, 6, "nan"},
        {"negative nan", -nan, 0, "-nan"},
        {"infinity", inf, 2, "inf"},
        {"negative infinity", -inf, 0, "-inf"},
    };
    for (const DoubleCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cnvrtNumToStrng(c.value, c.precision), c.text);
    }
}

TEST(NumberText, LargestDoubleHasAllIntegralDigits)
{
    const std::string whole = cnvrtNumToStrng(DBL_MAX, 0);
    ASSERT_EQ(whole.size(), 309u);
    EXPECT_EQ(whole.substr(0, 6), "179769");
    const std::string six = cnvrtNumToStrng(DBL_MAX, 6);
    ASSERT_EQ(six.size(), 316u);
    EXPECT_EQ(six, whole + ".000000");
}

// Result files mix "%.6f" and the double form at precision 6: both must give the same bytes.
TEST(NumberText, PrecisionSixMatchesPrintf)
{
    const double values[] = {0.0, -0.0, 1e-7, -4e-7, 0.0000005, 123.4567895, -98765.4321,
                             1e300, 2.5e-6, 0.1 + 0.2};
    for (double value : values) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.6f", value);
        SCOPED_TRACE(expected);
        EXPECT_EQ(cnvrtNumToStrng(value, 6), expected);
    }
}

}  // namespace
