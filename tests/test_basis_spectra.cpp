// The basis-spectra figure: its command stream through a stand-in gnuplot, the component counts
// it takes, refuses or cuts to six, the sample labels, and one figure drawn by the real gnuplot.
#include "Plot/basis_spectra.h"

#include "cell_fixture.h"
#include "gnuplot_stand_in.h"

#include <gtest/gtest.h>

namespace {

// Component rows and the wavelength list as the run hands them over: wavelengths from
// `wavelength_max` down to `wavelength_min` in 2 nm steps; value j of component c is 10 c + j.
struct HandOver {
    // Steps down from `wavelength_max` by 2, so the lower limit is reached only when the span is
    // even: 260 to 190 gives 36 values, while 260 to 191 gives 35 and ends at 192. A minimum above
    // the maximum leaves the list empty but still creates the rows, each with no values.
    HandOver(int n_components, int wavelength_min, int wavelength_max)
    {
        for (int nm = wavelength_max; nm >= wavelength_min; nm -= 2)
            wavelengths.push_back(nm);
        for (int c = 0; c < n_components; ++c) {
            rows.emplace_back();
            for (std::size_t j = 0; j < wavelengths.size(); ++j)
                rows.back().push_back(10.0 * c + j);
        }
        // Pointers are taken only once every row is full, because a `push_back` may move a row's
        // storage. They borrow from `rows`, so this object has to outlive any call that uses them.
        for (std::vector<double> &row : rows)
            row_pointers.push_back(row.data());
        if (row_pointers.empty())
            row_pointers.push_back(nullptr);
    }
    int n_wavelengths() const { return static_cast<int>(wavelengths.size()); }

    std::vector<double> wavelengths;
    std::vector<std::vector<double>> rows;
    std::vector<double *> row_pointers;
};

// Builds the plot command for `n_series` curves without a trailing newline. Each series text
// starts with its own space, so the first follows "plot" after two spaces and later ones follow a
// comma and one space. The comparisons are byte for byte, so this spacing matters.
std::string plot_line(int n_series)
{
    std::string line = "plot";
    for (int s = 1; s <= n_series; ++s)
        line += std::string(s == 1 ? " " : ",") + " \"-\"title \"Comp #" + std::to_string(s) + "\"";
    return line;
}

const std::string kNotice =
    "ERROR!!!\nCan NOT plot more than 6 vectors per plot.\n\nDisplay first 6 Basis Spectra...\n";

TEST(BasisSpectra, TwoComponentsOfCellZeroInTheDefaultWindow)
{
    GnuplotStandIn gnuplot;
    std::vector<double> wavelengths, first, second;
    // The second series is negative and fractional, -0.5 down to -35.5, so the test covers the
    // sign and the decimals as well as whole numbers. Halves are exact in binary, which keeps the
    // expected text free of rounding.
    for (int j = 0; j < 36; ++j) {
        wavelengths.push_back(260 - 2 * j);
        first.push_back(j);
        second.push_back(-(j + 0.5));
    }
    double *rows[] = {first.data(), second.data()};

    const CapturedOutput output =
        capture_output([&] { plot_components(2, rows, wavelengths.data(), 36, 190, 260, "0"); });

    std::string expected =
        "set style data linespoints\n"
        "set title '0.1 mg/mL Bovine Collagen Basis Spectra (190 - 260 nm)' \n"
        "set key top left\n"
        "set ylabel 'MRE' \n"
        "set xrange [190:260]\n"
        "set xlabel 'Wavelength (nm)'\n"
        "plot  \"-\"title \"Comp #1\", \"-\"title \"Comp #2\"\n";
    // Every "-" in the plot command makes gnuplot read one inline data block, in series order, up
    // to a line holding only "e". The blocks must therefore follow in the same order as the
    // titles.
    for (int j = 0; j < 36; ++j)
        expected += std::to_string(260 - 2 * j) + " " + std::to_string(j) + "\n";
    expected += "e\n";
    for (int j = 0; j < 36; ++j)
        expected += std::to_string(260 - 2 * j) + " -" + std::to_string(j) + ".5\n";
    expected += "e\n";

    EXPECT_EQ(gnuplot.processes(), 1);
    EXPECT_EQ(gnuplot.arguments(), "[-persist]\n");
    EXPECT_EQ(gnuplot.input(1), expected);
    // Seven command lines plus two blocks of 36 points and an "e" each: 7 + 2 * 37 = 81.
    EXPECT_EQ(lines_of(gnuplot.input(1)).size(), 81u);
    EXPECT_EQ(output.err, "");
}

// One title case. `last_point` is the final data line expected from a single `HandOver` row, whose
// value equals its index: 240 down to 200 is 21 points, so the last is "200 20".
struct TitleCase {
    const char *cell;
    int wavelength_min;
    int wavelength_max;
    std::string title_line;
    std::string last_point;
};

TEST(BasisSpectra, TitleNamesSampleAndWindowWhileTheRangeStaysFixed)
{
    // Cells without a label leave the sample part empty, which is why those titles begin with a
    // space. The 191 case shows that the title repeats the requested limit although the data stop
    // at 192.
    const TitleCase cases[] = {
        {"2", 200, 240, "set title '0.1 mg/mL Rat Tail Collagen Basis Spectra (200 - 240 nm)' ",
         "200 20"},
        {"4", 190, 260,
         "set title '0.1 mg/mL Bovine Atelocollagen (PureCol) Basis Spectra (190 - 260 nm)' ",
         "190 35"},
        {"7", 190, 260, "set title ' Basis Spectra (190 - 260 nm)' ", "190 35"},
        {"00", 190, 260, "set title ' Basis Spectra (190 - 260 nm)' ", "190 35"},
        {" 0", 190, 260, "set title ' Basis Spectra (190 - 260 nm)' ", "190 35"},
        {"", 190, 260, "set title ' Basis Spectra (190 - 260 nm)' ", "190 35"},
        {"1", 191, 260, "set title '0.025 mg/mL Bovine Collagen Basis Spectra (191 - 260 nm)' ",
         "192 34"},
    };
    for (const TitleCase &c : cases) {
        SCOPED_TRACE(std::string("cell \"") + c.cell + "\" " + std::to_string(c.wavelength_min));
        GnuplotStandIn gnuplot;
        HandOver hand_over(1, c.wavelength_min, c.wavelength_max);
        plot_components(1, hand_over.row_pointers.data(), hand_over.wavelengths.data(),
                        hand_over.n_wavelengths(), c.wavelength_min, c.wavelength_max, c.cell);

        const std::vector<std::string> lines = lines_of(gnuplot.input(1));
        // Seven command lines, one line per wavelength and the closing "e". This is an ASSERT
        // because the fixed indexes below rely on the count.
        ASSERT_EQ(lines.size(), 7u + hand_over.wavelengths.size() + 1u);
        EXPECT_EQ(lines[1], c.title_line);
        // The axis keeps 190 to 260 even when the case asks for 200 to 240; only the title follows
        // the arguments.
        EXPECT_EQ(lines[4], "set xrange [190:260]");
        EXPECT_EQ(lines[7], std::to_string(c.wavelength_max) + " 0");
        EXPECT_EQ(lines[lines.size() - 2], c.last_point);
    }
}

// `drawn` is the number of series expected in the stream. It is capped at six, and it is one when
// there are no wavelengths, whatever the component count. `notice` depends on the component count
// alone, so 8 components with 0 wavelengths still expect it.
struct CountCase {
    int n_components;
    int n_wavelengths;
    int drawn;
    bool notice;
};

TEST(BasisSpectra, AtMostSixComponentsAreDrawn)
{
    const CountCase cases[] = {
        {1, 3, 1, false}, {6, 3, 6, false}, {7, 3, 6, true},
        {10, 3, 6, true}, {3, 0, 1, false}, {8, 0, 1, true},
    };
    for (const CountCase &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.n_components) + ", wavelengths " +
                     std::to_string(c.n_wavelengths));
        GnuplotStandIn gnuplot;
        // The minimum is worked back from the wanted count: 3 gives 256, hence 260, 258, 256; 0
        // gives 262, above the maximum, hence an empty list.
        HandOver hand_over(c.n_components, 260 - 2 * (c.n_wavelengths - 1), 260);
        const CapturedOutput output = capture_output([&] {
            plot_components(c.n_components, hand_over.row_pointers.data(),
                            hand_over.wavelengths.data(), c.n_wavelengths, 190, 260, "0");
        });

        EXPECT_EQ(output.err, c.notice ? kNotice : "");
        EXPECT_EQ(gnuplot.processes(), 1);
        std::string data;
        for (int s = 0; s < c.drawn; ++s) {
            for (int j = 0; j < c.n_wavelengths; ++j)
                data += std::to_string(260 - 2 * j) + " " + std::to_string(10 * s + j) + "\n";
            data += "e\n";
        }
        const std::string stream = gnuplot.input(1);
        // The leading newline and the data right after the plot line pin the whole command, so an
        // extra series in it would break the match.
        EXPECT_NE(stream.find("\n" + plot_line(c.drawn) + "\n" + data), std::string::npos)
            << stream;
        // The stream has to end with the expected blocks, so a seventh component's values (60, 61,
        // 62) cannot follow them.
        EXPECT_EQ(stream.substr(stream.size() - data.size()), data);
    }
}

TEST(BasisSpectraDeathTest, CountOutsideOneToTenEndsTheRunFirst)
{
    // 0 and 11 sit just outside the accepted range; 10 is accepted in the test above.
    for (int count : {0, 11, -5}) {
        SCOPED_TRACE("count " + std::to_string(count));
        GnuplotStandIn gnuplot;
        // Eleven real rows back even the count of 11, so that case is refused for its number and
        // not for lack of data.
        HandOver hand_over(11, 190, 260);
        // The call runs in a child process, since it ends the program; exit status and the
        // complete error text are both matched.
        EXPECT_EXIT(plot_components(count, hand_over.row_pointers.data(),
                                    hand_over.wavelengths.data(), hand_over.n_wavelengths(),
                                    190, 260, "0"),
                    testing::ExitedWithCode(1),
                    testing::Eq("ERROR!!!\nMore components found than expected\n"));
        EXPECT_EQ(gnuplot.processes(), 0);
    }
}

TEST(BasisSpectra, SampleLabelsMatchTheWholeCellText)
{
    // The explicit length keeps the embedded NUL in the text. Built from a plain C string it would
    // shrink to "0" and match the first label.
    const std::pair<std::string, std::string> cases[] = {
        {"0", "0.1 mg/mL Bovine Collagen"},
        {"1", "0.025 mg/mL Bovine Collagen"},
        {"2", "0.1 mg/mL Rat Tail Collagen"},
        {"3", "0.1 mg/mL Bovine Telocollagen (TeloCol)"},
        {"4", "0.1 mg/mL Bovine Atelocollagen (PureCol)"},
        {"5", ""},
        {"00", ""},
        {" 0", ""},
        {"0 ", ""},
        {std::string("0\0", 2), ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("cell \"" + c.first + "\"");
        EXPECT_EQ(get_sample_name(c.first), c.second);
    }
}

// A run started with descriptor 0 closed, where the pipe to gnuplot takes descriptor 0: the
// stand-in gnuplot still receives the whole figure, the same as with standard input open.
TEST(BasisSpectra, RunWithStandardInputClosedFeedsTheWholeFigure)
{
    TempDir temp;
    write_cell(temp.path() + "/data/", "0", melt_model(0.01));
    ToolRun run;
    run.args = {"-i", temp.path() + "/data/", "-c", "0", "-o", temp.path() + "/", "-p", "1",
                "-g", "POW3", "-j", "SYMM", "-l", "2", "-q", "1"};
    run.workdir = temp.path();

    std::string figure[2];  // standard input on /dev/null, then closed
    for (int closed = 0; closed < 2; ++closed) {
        SCOPED_TRACE(closed ? "standard input closed" : "standard input on /dev/null");
        GnuplotStandIn gnuplot;
        run.stdin_closed = closed == 1;
        const ToolResult result = run_tool(run);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        ASSERT_EQ(gnuplot.processes(), 1);
        EXPECT_EQ(gnuplot.arguments(), "[-persist]\n");
        figure[closed] = gnuplot.input(1);
    }

    const std::vector<std::string> lines = lines_of(figure[1]);
    ASSERT_EQ(lines.size(), 81u) << figure[1];
    EXPECT_EQ(lines[1], "set title '0.1 mg/mL Bovine Collagen Basis Spectra (190 - 260 nm)' ");
    EXPECT_EQ(lines[6], plot_line(2));
    EXPECT_EQ(lines[7].substr(0, 4), "260 ");
    EXPECT_EQ(lines[42].substr(0, 4), "190 ");
    EXPECT_EQ(lines[43], "e");
    EXPECT_EQ(lines[80], "e");
    // Equality alone would also hold for two equally broken figures, so the checks above fix the
    // content first.
    EXPECT_EQ(figure[1], figure[0]);
}

// The real gnuplot on its text terminal: the figure appears on standard output and gnuplot finds
// nothing to complain about in the stream.
TEST(BasisSpectra, RealGnuplotDrawsTheFigureWithoutComplaint)
{
    ASSERT_TRUE(file_exists("/usr/bin/gnuplot"));
    const char *old_path = std::getenv("PATH");
    // Copied into a string because the pointer from `getenv` may become invalid once `setenv`
    // changes the variable.
    const std::string saved_path = old_path ? old_path : "";
    // /usr/bin goes first so that the lookup finds the real gnuplot ahead of any other on the
    // path.
    setenv("PATH", ("/usr/bin:" + saved_path).c_str(), 1);
    setenv("GNUTERM", "dumb", 1);

    HandOver hand_over(2, 190, 260);
    const CapturedOutput output = capture_output([&] {
        plot_components(2, hand_over.row_pointers.data(), hand_over.wavelengths.data(),
                        hand_over.n_wavelengths(), 190, 260, "3");
    });

    // The environment belongs to the whole test process, so it is put back before the checks and
    // later tests do not inherit the text terminal.
    unsetenv("GNUTERM");
    setenv("PATH", saved_path.c_str(), 1);
    EXPECT_EQ(output.err, "");
    EXPECT_NE(output.out.find("Basis Spectra (190 - 260 nm)"), std::string::npos) << output.out;
    EXPECT_NE(output.out.find("Comp #2"), std::string::npos) << output.out;
    EXPECT_NE(output.out.find("Wavelength (nm)"), std::string::npos) << output.out;
}

}  // namespace
