#include "number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

std::string printf_text(double value, int precision)
{
    const int size = std::snprintf(nullptr, 0, "%.*f", precision, value);
    std::vector<char> text(static_cast<std::size_t>(size) + 1);
    std::snprintf(text.data(), text.size(), "%.*f", precision, value);
    return text.data();
}

double from_bits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Compares every value at every precision with printf's "%.*f" and names the first few
// mismatches; the number of values compared is returned so that a test can see it ran.
std::size_t expect_all_as_printf(const std::vector<double> &values,
                                 const std::vector<int> &precisions)
{
    int mismatches = 0;
    std::size_t compared = 0;
    for (double value : values) {
        for (int precision : precisions) {
            const std::string expected = printf_text(value, precision);
            const std::string text = cnvrtNumToStrng(value, precision);
            ++compared;
            if (text != expected && ++mismatches <= 10)
                ADD_FAILURE() << "value " << printf_text(value, 20) << " (bits "
                              << std::hexfloat << value << std::defaultfloat
                              << "), precision " << precision << ": got \"" << text
                              << "\", printf gives \"" << expected << "\"";
        }
    }
    EXPECT_EQ(mismatches, 0);
    return compared;
}

// Doubles of every exponent and sign, drawn as random bit patterns (NaNs and infinities among
// them), at the precisions that the system uses and beyond.
TEST(NumberText, RandomDoublesMatchPrintf)
{
    std::mt19937_64 random(20240611);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i)
        values.push_back(from_bits(random()));
    // Values of the size that spectra and matrices hold.
    std::uniform_real_distribution<double> moderate(-1000.0, 1000.0);
    for (int i = 0; i < 20000; ++i)
        values.push_back(moderate(random));
    EXPECT_EQ(expect_all_as_printf(values, {0, 1, 2, 3, 6, 10, 17}), 280000u);
}

// An odd number over 2 to the power p + 1 ends in a 5 at decimal place p + 1: an exact tie at
// precision p, which goes to the even digit. Also the values just beside each tie.
TEST(NumberText, ExactTiesAndTheirNeighboursMatchPrintf)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> odd_half(0, (std::int64_t(1) << 40));
    std::size_t compared = 0;
    for (int precision = 0; precision <= 20; ++precision) {
        std::vector<double> values;
        for (int i = 0; i < 500; ++i) {
            const double odd = static_cast<double>(2 * (odd_half(random) % (1 << 20)) + 1);
            const double tie = std::ldexp(odd, -(precision + 1));
            values.insert(values.end(), {tie, -tie, std::nextafter(tie, 0.0),
                                         std::nextafter(tie, 1e300)});
        }
        compared += expect_all_as_printf(values, {precision});
    }
    EXPECT_EQ(compared, 21u * 2000u);
}

// The longest texts: the largest doubles with all their integral digits, and the smallest ones
// with all their decimals (the smallest subnormal has 1074 of them), around the precision
// where the text no longer fits the routine's buffer on the stack.
TEST(NumberText, HugeAndTinyValuesMatchPrintfAtLongPrecisions)
{
    const double values[] = {DBL_MAX,      -DBL_MAX,  std::nextafter(DBL_MAX, 0.0),
                             1e300,        -1e308,    9.999999999999999e307,
                             DBL_MIN,      -DBL_MIN,  std::numeric_limits<double>::denorm_min(),
                             -4.9e-324,    1e-300,    0.1,
                             -0.0,         123456.75, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(expect_all_as_printf(std::vector<double>(std::begin(values), std::end(values)),
                                   {0, 6, 63, 64, 65, 100, 330, 1074, 1100}),
              15u * 9u);
}

}  // namespace
