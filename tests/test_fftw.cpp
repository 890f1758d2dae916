// The DFT through FFTW against analytic results and a direct sum, the complex-to-real maps, and
// the spectrum figure through a stand-in gnuplot.
#include "fftw.h"

#include "Plot/plot.h"

#include "gnuplot_stand_in.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Complex = std::complex<double>;
using Signal = std::vector<Complex>;

const double kPi = 3.14159265358979323846;

// Rounding of a transform of n points stays far below this bound per unit of input magnitude.
const double kTolerance = 1e-12;

// e^(2 pi i m j / n) for j = 0 .. n-1: frequency m.
Signal exponential(int n, int m)
{
    Signal signal;
    for (int j = 0; j < n; ++j)
        signal.push_back(std::polar(1.0, 2.0 * kPi * m * j / n));
    return signal;
}

// The defining sum, with sign -1 forward and +1 backward.
Signal direct_dft(const Signal &in, int sign)
{
    // Reducing j * k modulo n keeps the angle below one full turn, where polar loses little to
    // rounding. With n = 9 and j = k = 8 the product 64 becomes 1, which is the same root of
    // unity. Each out[k] starts at zero, since Signal(n) value-initialises its elements.
    const std::size_t n = in.size();
    Signal out(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < n; ++j)
            out[k] += in[j] * std::polar(1.0, sign * 2.0 * kPi * double((j * k) % n) / n);
    return out;
}

// Takes the signal by value and writes to a second array, so the caller's copy stays usable for
// the comparison. The return value of fftw_dft is dropped here; the in-place test checks it.
Signal transform(Signal in, int inverse)
{
    Signal out(in.size());
    fftw_dft(out.data(), static_cast<int>(in.size()), in.data(), inverse);
    return out;
}

void expect_near(const Signal &actual, const Signal &expected, double tolerance)
{
    // A size mismatch leaves this helper before the loop can index past the shorter signal, but
    // the calling test goes on. The bound below is strict, so a tolerance of 0 would fail even
    // equal values, and a NaN fails as well.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k)
        EXPECT_LT(std::abs(actual[k] - expected[k]), tolerance)
            << "bin " << k << ": " << actual[k] << " against " << expected[k];
}

struct DftCase {
    std::string name;
    Signal in;
    // Handed on as the direction flag: 0 is forward, and the cases use 1, 7 and -1 to show that
    // other values mean backward.
    int inverse;
    Signal out;
};

TEST(FftwDft, MatchesAnalyticTransforms)
{
    std::vector<DftCase> cases;
    for (int n : {1, 5, 8}) {
        Signal impulse(n), ones(n, Complex(1, 0)), constant(n, Complex(2, -1)), peak(n);
        impulse[0] = 1;
        // Neither direction divides by n, so a constant adds up n times in bin 0 and cancels
        // elsewhere. For n = 5, 2-i gives 10-5i there.
        peak[0] = Complex(2.0 * n, -1.0 * n);
        cases.push_back({"impulse, n " + std::to_string(n), impulse, 0, ones});
        cases.push_back({"impulse backward, n " + std::to_string(n), impulse, 1, ones});
        cases.push_back({"constant 2-i, n " + std::to_string(n), constant, 0, peak});
    }
    // Each m must lie strictly between 0 and n, because both m and n - m are used as indices. The
    // pair 7, 6 peaks at bin 6 forward and at bin 1 backward, with height 7.
    for (auto [n, m] : std::vector<std::pair<int, int>>{{8, 1}, {8, 3}, {7, 6}, {12, 5}}) {
        Signal bin_m(n);
        bin_m[m] = n;
        Signal bin_n_minus_m(n);
        bin_n_minus_m[n - m] = n;
        const std::string name = "frequency " + std::to_string(m) + " of " + std::to_string(n);
        cases.push_back({name + " forward", exponential(n, m), 0, bin_m});
        // The backward transform turns the sign, so the same signal lands in bin n - m.
        cases.push_back({name + " backward", exponential(n, m), 7, bin_n_minus_m});
    }
    // Nine samples without symmetry or a simple closed form, so the expected values come from the
    // direct sum.
    Signal mixed;
    for (int j = 0; j < 9; ++j)
        mixed.push_back(Complex(std::sin(1.3 * j * j), std::cos(0.7 * j) - 0.25));
    cases.push_back({"direct sum forward", mixed, 0, direct_dft(mixed, -1)});
    cases.push_back({"direct sum backward", mixed, -1, direct_dft(mixed, +1)});

    for (const DftCase &c : cases) {
        SCOPED_TRACE(c.name);
        // No input sample here has a magnitude above 3 (the largest is |2-i|, about 2.24), so 3n
        // bounds any bin. For n = 8 the allowed error is 2.4e-11.
        const double scale = static_cast<double>(c.in.size()) * 3.0;
        expect_near(transform(c.in, c.inverse), c.out, kTolerance * scale);
    }
}

TEST(FftwDft, ForwardThenBackwardGivesNTimesTheInput)
{
    for (int n : {1, 2, 7, 16, 100}) {
        SCOPED_TRACE("n " + std::to_string(n));
        Signal in;
        for (int j = 0; j < n; ++j)
            in.push_back(Complex(j % 3 - 1.0, 0.5 * j));
        Signal scaled;
        for (const Complex &value : in)
            scaled.push_back(value * static_cast<double>(n));
        // The samples grow to about 50 at n = 100 and the round trip multiplies them by n, hence a
        // bound that grows with n squared: 1e-12 for one point, 1e-8 for a hundred.
        expect_near(transform(transform(in, 0), 1), scaled, kTolerance * n * n);
    }
}

TEST(FftwDft, InPlaceEqualsOutOfPlaceAndLeavesTheInputAlone)
{
    Signal in;
    for (int j = 0; j < 10; ++j)
        in.push_back(Complex(1.0 / (j + 1), -0.1 * j));
    const Signal original = in;

    Signal out(in.size());
    EXPECT_EQ(fftw_dft(out.data(), 10, in.data(), 0), 0);
    // Compared exactly, because FFTW can overwrite its arrays while planning as well as while
    // executing, and even a small change to the input would count.
    EXPECT_EQ(in, original);

    Signal in_place = original;
    EXPECT_EQ(fftw_dft(in_place.data(), 10, in_place.data(), 0), 0);
    // In place, FFTW may choose another algorithm than for separate arrays, so the results need to
    // agree within rounding and not bit for bit.
    expect_near(in_place, out, kTolerance * 10);
    expect_near(out, direct_dft(original, -1), kTolerance * 10 * 2);
}

TEST(FftwDft, NoPointsTouchesNeitherArray)
{
    for (int n : {0, -3}) {
        SCOPED_TRACE("n " + std::to_string(n));
        Signal in(4, Complex(1, 2)), out(4, Complex(-7, 9));
        EXPECT_EQ(fftw_dft(out.data(), n, in.data(), 0), 0);
        EXPECT_EQ(in, Signal(4, Complex(1, 2)));
        EXPECT_EQ(out, Signal(4, Complex(-7, 9)));
        // With no points, null arrays are accepted too and the result is still 0.
        EXPECT_EQ(fftw_dft(nullptr, n, nullptr, 1), 0);
    }
}

TEST(ComplexMaps, TakeEachElementInOrder)
{
    EXPECT_EQ(map_abs({Complex(3, 4)}), std::vector<double>{5});
    EXPECT_EQ(map_real({Complex(3, 4)}), std::vector<double>{3});
    EXPECT_EQ(map_imag({Complex(3, 4)}), std::vector<double>{4});

    // The magnitudes 5, 1, 2.5 and 13 are exact in binary, which lets the test compare with
    // equality.
    const Signal values = {Complex(3, -4), Complex(-1, 0), Complex(0, -2.5), Complex(-5, 12)};
    EXPECT_EQ(map_abs(values), (std::vector<double>{5, 1, 2.5, 13}));
    EXPECT_EQ(map_real(values), (std::vector<double>{3, -1, 0, -5}));
    EXPECT_EQ(map_imag(values), (std::vector<double>{-4, 0, -2.5, 12}));

    EXPECT_TRUE(map_abs({}).empty());
    EXPECT_TRUE(map_real({}).empty());
    EXPECT_TRUE(map_imag({}).empty());
}

struct SpectrumCase {
    std::string name;
    Signal signal;
    int mode;
    // Expected y values, one per bin. Mode 0 draws magnitudes, while 1, 2 and -1 all draw real
    // parts.
    std::vector<double> drawn;
};

// The figure holds one unnamed series, y value k at x = k; "%lg" keeps six significant digits.
TEST(PlotFft, DrawsMagnitudesOrRealPartsAgainstTheBin)
{
    // An impulse at sample 1 has the spectrum e^(-2 pi i k / 8): magnitude 1, real part cos.
    Signal delayed(8);
    delayed[1] = 1;
    std::vector<double> cosines;
    for (int k = 0; k < 8; ++k)
        cosines.push_back(std::cos(2.0 * kPi * k / 8));
    const std::vector<SpectrumCase> cases = {
        {"delayed impulse, mode 0", delayed, 0, std::vector<double>(8, 1.0)},
        {"delayed impulse, mode 1", delayed, 1, cosines},
        {"delayed impulse, mode 2", delayed, 2, cosines},
        {"delayed impulse, mode -1", delayed, -1, cosines},
        {"frequency 3 of 8, mode 0", exponential(8, 3), 0, {0, 0, 0, 8, 0, 0, 0, 0}},
        {"one value, mode 0", {Complex(-2, 1)}, 0, {std::sqrt(5.0)}},
        {"one value, mode 1", {Complex(-2, 1)}, 1, {-2}},
    };
    for (const SpectrumCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the process count is expected to be 1 and the text is
        // read from input 1 every time.
        GnuplotStandIn gnuplot;
        plot_fft("F", c.signal, c.mode);

        EXPECT_EQ(gnuplot.processes(), 1);
        const std::vector<std::string> lines = lines_of(gnuplot.input(1));
        // Three command lines, one line per bin and the closing "e": eight bins make 12 lines.
        // Stopping on a mismatch keeps the indexing below in range.
        ASSERT_EQ(lines.size(), 3 + c.drawn.size() + 1);
        EXPECT_EQ(lines[0], "set style data linespoints");
        EXPECT_EQ(lines[1], "set title 'F'");
        EXPECT_EQ(lines[2], "plot  \"-\"");
        for (std::size_t k = 0; k < c.drawn.size(); ++k) {
            double x = -1, y = 0;
            char rest = 0;
            // The trailing %c would match anything after the second number and raise the count to
            // 3, so a result of 2 means that the line holds exactly x and y.
            ASSERT_EQ(std::sscanf(lines[3 + k].c_str(), "%lf %lf%c", &x, &y, &rest), 2)
                << lines[3 + k];
            EXPECT_EQ(x, static_cast<double>(k));
            // Six significant digits turn the square root of 5 into 2.23607, off by about 2e-6,
            // which the bound of 1e-5 allows.
            EXPECT_NEAR(y, c.drawn[k], 1e-5) << "bin " << k;
        }
        EXPECT_EQ(lines.back(), "e");
    }
}

TEST(PlotFft, EmptySignalStartsNoGnuplot)
{
    GnuplotStandIn gnuplot;
    plot_fft("F", {}, 0);
    EXPECT_EQ(gnuplot.processes(), 0);
}

}  // namespace
