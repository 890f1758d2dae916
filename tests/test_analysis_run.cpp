// The analysis run through the built tool, on cells written into a temporary folder: the lists
// and windows, the input paths, every failure with its message and the files left behind, the
// decomposition against an independent reference, and repeatability.
#include "cell_fixture.h"
#include "gnuplot_stand_in.h"
#include "tool_runner.h"

#include <gtest/gtest.h>
#include <itpp/itbase.h>
#include <itpp/itstat.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace {

// Runs the built tool on synthetic cells and compares its exit status, its output streams and its
// result files with values worked out here. CellTest writes one noisy melt into a fresh temporary
// folder and keeps the model, so that the expected numbers come from the same source as the input
// files. Its run() supplies the shared input, cell and output options and adds those of the case;
// tests that need other data or another folder call run_tool themselves. Plot tests create a
// GnuplotStandIn before the run, since the tool takes over PATH when it starts. An ICA run writes
// the six names listed here, a PCA-only run the four without the mixing and unmixing matrices.
const char *const kResultFiles[] = {"Temperatures.txt",        "Wavelengths.txt",
                                    "EigenVectors_(E).txt",    "Mixing_matrix_(A).txt",
                                    "Unmixing_matrix_(W).txt", "Independent_Components.txt"};

// The names of the result files that exist under `folder`.
std::set<std::string> result_files_in(const std::string &folder)
{
    // Names outside kResultFiles are not looked at, so a stray file goes unseen here. Tests that
    // must notice an added or changed file compare folder_contents instead.
    std::set<std::string> present;
    for (const char *name : kResultFiles)
        if (file_exists(folder + "/" + name))
            present.insert(name);
    return present;
}

// The value a number takes on its way through a spectrum file, written with six decimals.
double as_read(double value)
{
    // Expected values have to pass through the same rounding as the input, or they differ from the
    // tool's in the last digits: 0.12345678 is written as "0.123457" and comes back as 0.123457.
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return std::strtod(text, nullptr);
}

// A cell folder with the melt written once per test under `<temp>/data/` for cell 0.
class CellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // signal() asks the model again for values that write_cell has already put into the files,
        // so the model must give the same number each time for the same spectrum and point, noise
        // included.
        model_ = melt_model(0.01);
        write_cell(data_prefix(), "0", model_);
        // The tool does not create a missing output folder, so the folder has to exist before the
        // first run.
        std::filesystem::create_directories(out_folder());
    }

    // The closing slash belongs to the prefix, because the tool joins prefix and file name with no
    // separator. out_folder() has none, and run() adds it for -o.
    std::string data_prefix() const { return temp_.path() + "/data/"; }
    std::string out_folder() const { return temp_.path() + "/out"; }
    std::string out(const std::string &name) const { return out_folder() + "/" + name; }

    ToolResult run(std::vector<std::string> args) const
    {
        // The common options come first and those of the case follow. The contrast, approach and
        // component count are left out on purpose, so that a case can omit them and meet the
        // tool's own checks.
        std::vector<std::string> all = {"-i", data_prefix(), "-c", "0", "-o", out_folder() + "/"};
        all.insert(all.end(), args.begin(), args.end());
        // The second argument is the folder the tool works in. Whatever it might write without a
        // prefix then lands in the temporary folder.
        return run_tool(all, temp_.path());
    }

    // The buffer-subtracted signal of sample spectrum s at point p, as the tool sees it.
    double signal(int s, int p) const
    {
        // Sample and buffer are rounded separately before the subtraction, as they stand in two
        // files. Rounding the difference instead could be off by one in the sixth decimal.
        return as_read(model_.sample(s, p).signal) - as_read(model_.buffer(p).signal);
    }

    TempDir temp_;
    CellModel model_;
};

// The expected window in the model's own indices. For -n 254 -m 230 -t 20 -u 30, col_first is (260
// - 254) / 2 = 3, n_wavelengths is (254 - 230) / 2 + 1 = 13, row_first is 20 - 4 = 16 and
// n_temperatures is 30 - 20 + 1 = 11.
struct WindowCase {
    const char *name;
    std::vector<std::string> args;
    int wavelength_max;
    int n_wavelengths;
    int col_first;
    int row_first;
    int n_temperatures;
};

TEST_F(CellTest, TemperatureAndWavelengthListsFollowTheWindow)
{
    // Run numbers in the names are 245 plus the temperature step: step 4 is run 249, step 10 run
    // 255 and step 63 run 308. An odd -m is allowed and rounds inwards: with 191 the last
    // wavelength kept is 192, which makes (260 - 191) / 2 + 1 = 35 in whole numbers.
    const WindowCase cases[] = {
        {"default window", {}, 260, 36, 0, 0, 60},
        {"-n 250 -m 200", {"-n", "250", "-m", "200"}, 250, 26, 5, 0, 60},
        {"-m 191 keeps 192 last", {"-m", "191"}, 260, 35, 0, 0, 60},
        {"-t 10 -u 10 keeps run 255 alone", {"-t", "10", "-u", "10"}, 260, 36, 0, 6, 1},
        {"-t 5 starts at run 250", {"-t", "5"}, 260, 36, 0, 1, 59},
        {"points 3 to 15 of runs 265 to 275",
         {"-n", "254", "-m", "230", "-t", "20", "-u", "30"}, 254, 13, 3, 16, 11},
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One component is the largest count that the single-step window of the -t 10 -u 10 case
        // accepts, so the same base arguments serve all the cases.
        std::vector<std::string> args = {"-p", "1", "-g", "POW3", "-j", "SYMM", "-l", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run(args);

        std::string temperatures = "Temperatures_(C) [" + std::to_string(c.n_temperatures) + "]\n";
        for (int r = 0; r < c.n_temperatures; ++r) {
            // A step's temperature is the mean over the kept points alone. The model's temperature
            // rises along the scan, so a mean taken over all 36 points would show up as a wrong
            // value in the narrower windows.
            double sum = 0.0;
            for (int p = c.col_first; p < c.col_first + c.n_wavelengths; ++p)
                sum += as_read(melt_temperature(c.row_first + r, p));
            char line[64];
            // The text is compared byte for byte, so the mean is formed as a plain sum in scan
            // order with one division, and printed with the same six decimals as the file.
            std::snprintf(line, sizeof line, "%.6f\n", sum / c.n_wavelengths);
            temperatures += line;
        }
        EXPECT_EQ(read_file(out("Temperatures.txt")), temperatures);

        std::string wavelengths = "Wavelengths_(nm) [" + std::to_string(c.n_wavelengths) + "]\n";
        // The labels step down by 2 nm from the upper limit. With 260 and 35 wavelengths the last
        // one is 260 - 2 * 34 = 192, whatever odd -m was given.
        for (int k = 0; k < c.n_wavelengths; ++k)
            wavelengths += std::to_string(c.wavelength_max - 2 * k) + ".000000\n";
        EXPECT_EQ(read_file(out("Wavelengths.txt")), wavelengths);
    }
}

// The principal components computed another way: the singular value decomposition of the
// centred data gives the eigenvectors of the row covariance (divided by the column count).
TEST_F(CellTest, PcaOnlyComponentsAreEigenvectorsTimesData)
{
    // These four numbers repeat the options passed to run() below, and the reference matrix is
    // built from them. Change both together.
    const int first_step = 5, last_step = 60, top = 250, bottom = 200;
    const ToolResult result = run({"-p", "1", "-g", "POW3", "-j", "SYMM", "-l", "3", "-t", "5",
                                   "-u", "60", "-n", "250", "-m", "200"});
    ASSERT_EQ(result.status, 0) << result.err;
    // "PCA Complete!" with its line feed is 14 characters long. With less output than that, size()
    // - 14 wraps round and substr throws, which fails the test as well.
    EXPECT_EQ(result.out.substr(result.out.size() - 14), "PCA Complete!\n");

    // Here rows = 60 - 5 + 1 = 56 steps and cols = (250 - 200) / 2 + 1 = 26 wavelengths. Element
    // (0, 0) is therefore sample spectrum 1 at point 5, which is 250 nm.
    const int rows = last_step - first_step + 1, cols = (top - bottom) / 2 + 1;
    itpp::mat data(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            data(r, c) = signal(first_step - 4 + r, (260 - top) / 2 + c);
    // Each row loses its own mean over the wavelengths, so the steps are the variables and the
    // wavelengths the observations. The uncentred data stay in their own matrix because the
    // projection further down needs them.
    itpp::mat centred = data;
    for (int r = 0; r < rows; ++r)
        centred.set_row(r, data.get_row(r) - itpp::mean(data.get_row(r)));
    itpp::mat u, v;
    itpp::vec s;
    ASSERT_TRUE(itpp::svd(centred, u, s, v));

    const ResultFile eigenvectors = parse_result_file(out("EigenVectors_(E).txt"));
    const ResultFile components = parse_result_file(out("Independent_Components.txt"));
    EXPECT_EQ(eigenvectors.header, "Eigen Vectors (E) [" + std::to_string(rows) + "x3]");
    EXPECT_EQ(components.header, "Independent Components [3x" + std::to_string(cols) + "]");
    ASSERT_EQ(eigenvectors.rows.size(), static_cast<std::size_t>(rows));
    ASSERT_EQ(components.rows.size(), 3u);

    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("component " + std::to_string(k + 1));
        // With the centred data equal to U S V', the covariance over cols observations is U (S^2 /
        // cols) U'. The written eigenvectors are not of unit length: each is scaled by the root of
        // its eigenvalue, s(k) / sqrt(cols).
        itpp::vec reference = u.get_col(k) * (s(k) / std::sqrt(static_cast<double>(cols)));
        // A singular vector is fixed only up to its sign, so the reference is turned to point the
        // same way as the written column. The projection below uses the turned vector, which gives
        // the components the matching sign too.
        double dot = 0.0;
        for (int r = 0; r < rows; ++r)
            dot += reference(r) * eigenvectors.rows[r][k];
        if (dot < 0)
            reference = -reference;
        // The tolerance is relative to the largest element of the column, with 1e-6 added because
        // the file holds six decimals and so rounds by up to 5e-7. A purely relative limit would
        // be too tight for a weak component.
        const double scale = itpp::max(itpp::abs(reference));
        for (int r = 0; r < rows; ++r)
            ASSERT_NEAR(eigenvectors.rows[r][k], reference(r), 1e-6 * scale + 1e-6) << "row " << r;

        // The components project the data as it is, not centred.
        const itpp::vec projected = data.transpose() * reference;
        // The projection takes the 26 x 56 transposed data times a 56-element vector, so it has
        // one value per wavelength, and it carries the root-eigenvalue scale of the reference. The
        // tolerance is again taken from the largest value.
        const double component_scale = itpp::max(itpp::abs(projected));
        ASSERT_EQ(components.rows[k].size(), static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c)
            ASSERT_NEAR(components.rows[k][c], projected(c), 1e-6 * component_scale)
                << "column " << c;
    }
}

TEST_F(CellTest, PcaOnlyWritesFourFilesAndLeavesOldIcaFiles)
{
    // The planted text is no valid result file, so a PCA-only run that rewrote, emptied or removed
    // either matrix would be noticed below.
    write_file(out("Mixing_matrix_(A).txt"), "earlier mixing\n");
    write_file(out("Unmixing_matrix_(W).txt"), "earlier separating\n");
    const ToolResult result = run({"-p", "1", "-g", "POW3", "-j", "SYMM", "-l", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Standard output is compared in full: the echo of the settings, then the closing line. A
    // further message, or a change in the tabs, fails here.
    EXPECT_EQ(result.out, "Input:\nCell Number:\t\t0\nPCA Only:\t\tTRUE\nContrast Function:\tPOW3\n"
                          "ICA Approach:\t\tSYMM\n------------------------------\nPCA Complete!\n");
    EXPECT_EQ(read_file(out("Mixing_matrix_(A).txt")), "earlier mixing\n");
    EXPECT_EQ(read_file(out("Unmixing_matrix_(W).txt")), "earlier separating\n");
    EXPECT_EQ(parse_result_file(out("EigenVectors_(E).txt")).header, "Eigen Vectors (E) [60x2]");
}

TEST_F(CellTest, IcaWritesSixFilesOfMatchingSizes)
{
    const ToolResult result = run({"-g", "POW3", "-j", "SYMM", "-l", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.substr(result.out.size() - 14), "ICA Complete!\n");
    EXPECT_EQ(result_files_in(out_folder()).size(), 6u);
    // The sizes follow from 60 steps, 36 wavelengths and 2 components. The mixing matrix leads
    // from components to steps (60x2), the separating matrix from steps to components (2x60), and
    // each component has one value per wavelength (2x36).
    EXPECT_EQ(parse_result_file(out("EigenVectors_(E).txt")).header, "Eigen Vectors (E) [60x2]");
    EXPECT_EQ(parse_result_file(out("Mixing_matrix_(A).txt")).header, "Mixing Matrix (A) [60x2]");
    EXPECT_EQ(parse_result_file(out("Unmixing_matrix_(W).txt")).header,
              "Separating Matrix (W) [2x60]");
    EXPECT_EQ(parse_result_file(out("Independent_Components.txt")).header,
              "Independent Components [2x36]");
}

// With -l -1 the library picks the count; every matrix is written with exactly that many
// components, principal eigenvector first and no zero padding.
TEST_F(CellTest, LibraryChosenCountShapesEveryMatrix)
{
    struct ModeCase {
        const char *name;
        std::vector<std::string> args;
        bool ica;
    } cases[] = {
        {"PCA only", {"-p", "1", "-g", "POW3", "-j", "SYMM", "-l", "-1"}, false},
        {"ICA on six steps", {"-g", "POW3", "-j", "SYMM", "-l", "-1", "-t", "4", "-u", "9"}, true},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult result = run(c.args);
        ASSERT_EQ(result.status, 0) << result.err;
        const ResultFile eigenvectors = parse_result_file(out("EigenVectors_(E).txt"));
        const ResultFile components = parse_result_file(out("Independent_Components.txt"));
        ASSERT_FALSE(eigenvectors.rows.empty());
        // The count is not known beforehand, so the first eigenvector row sets it, and the other
        // rows, the components and the matrix headers must agree with it.
        const std::size_t count = eigenvectors.rows[0].size();
        ASSERT_GE(count, 1u);
        EXPECT_EQ(components.rows.size(), count);
        for (const std::vector<double> &row : eigenvectors.rows)
            ASSERT_EQ(row.size(), count);
        const std::string k = std::to_string(count);
        const std::string steps = std::to_string(eigenvectors.rows.size());
        if (c.ica) {
            EXPECT_EQ(parse_result_file(out("Mixing_matrix_(A).txt")).header,
                      "Mixing Matrix (A) [" + steps + "x" + k + "]");
            EXPECT_EQ(parse_result_file(out("Unmixing_matrix_(W).txt")).header,
                      "Separating Matrix (W) [" + k + "x" + steps + "]");
        }
        // The columns are scaled by the root of their eigenvalue, so the squared length of a
        // column is its eigenvalue. That lets the order and any zero padding be checked from the
        // file alone.
        std::vector<double> norms(count, 0.0);
        for (const std::vector<double> &row : eigenvectors.rows)
            for (std::size_t k = 0; k < count; ++k)
                norms[k] += row[k] * row[k];
        // A column of zeros would have norm 0 and is refused as padding. Equal neighbours are
        // allowed; a column larger than the one before it is not. The index k hides the string k
        // declared above.
        for (std::size_t k = 0; k < count; ++k) {
            EXPECT_GT(norms[k], 0.0) << "column " << k << " is padding";
            if (k > 0) {
                EXPECT_GE(norms[k - 1], norms[k]) << "column " << k << " out of order";
            }
        }
    }
}

TEST_F(CellTest, RunsAreRepeatable)
{
    // An ICA run is used so that all six names exist. The second run replaces the files of the
    // first, so their contents are held in memory before it starts.
    const std::vector<std::string> args = {"-g", "POW3", "-j", "SYMM", "-l", "2"};
    ASSERT_EQ(run(args).status, 0);
    std::vector<std::string> first;
    for (const char *name : kResultFiles)
        first.push_back(read_file(out(name)));
    ASSERT_EQ(run(args).status, 0);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(read_file(out(kResultFiles[i])), first[i]) << kResultFiles[i];
}

TEST(AnalysisRun, InputPathsCombinePrefixAndCell)
{
    // No -o is given, so the output prefix is empty and the results land in the working folder.
    // The relative prefix "data/" is resolved against that same folder.
    TempDir temp;
    write_cell(temp.path() + "/data/", "2", melt_model(0.01));
    const ToolResult result = run_tool(
        {"-i", "data/", "-c", "2", "-p", "1", "-g", "TANH", "-j", "DEFL", "-l", "1"}, temp.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(file_exists(temp.file("Independent_Components.txt")));

    // Run 308 is the last of the sixty samples (249 + 59). The message repeats the path as it was
    // put together, relative and with the prefix in front, then adds the system's reason on its
    // own line.
    std::filesystem::remove(temp.file("data/Cell 2/collagen samples 4 #308 Cell2.dat"));
    const ToolResult missing =
        run_tool({"-i", "data/", "-c", "2", "-g", "TANH", "-j", "DEFL"}, temp.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "ERROR!!!\n Data file could not be opened.\n"
                           "data/Cell 2/collagen samples 4 #308 Cell2.dat\n"
                           "No such file or directory\n");
}

// The text begins with the closing bracket, so that a case puts the rejected name in front of it.
// A missing -g gives an empty name, and the message then reads "()".
const std::string kContrastList = ") is not an option.\nInput must be one of the following:\n"
                                  "1) POW3\n2) TANH\n3) GAUSS\n4) SKEW.\n";
const std::string kApproachList = ") is not an option.\nInput must be one of the following:\n"
                                  "1) DEFL\n2) SYMM\n";

// The rule needs two wavelengths at least: -m 259 with -n 260 fails because 259 is above 258, and
// -m 220 with -n 220 because 220 is above 218. An odd -n is refused since the points lie at even
// wavelengths, while an odd -m may pass.
std::string wavelength_window_refused(const std::string &m, const std::string &n)
{
    return "ERROR in wavelength window!!!\nThe wavelength window (-m " + m + ", -n " + n +
           ") is not an option.\nInput must satisfy: -m <= -n - 2 <= 258, with -n an even "
           "number of nm.\n";
}

struct FailureCase {
    const char *name;
    std::vector<std::string> args;
    std::string err;  // standard error, byte for byte
};

// Settings that can never give a result are refused before any input file is read: these
// runs find no input at all, and a run that went on would fail on the buffer file instead.
TEST(AnalysisRun, SettingsThatCannotSucceedAreRefusedBeforeAnyInputIsRead)
{
    // The window cases name a valid contrast and approach, so the window alone can be at fault.
    // With both names wrong the contrast is the one reported, which fixes the order of those two
    // checks.
    const FailureCase cases[] = {
        {"contrast in lower case, after a good window",
         {"-m", "220", "-g", "pow3", "-j", "SYMM"},
         "ERROR defining ICA Constrast Function!!!\nThe constrast function (pow3" + kContrastList},
        {"no contrast at all",
         {"-j", "SYMM"},
         "ERROR defining ICA Constrast Function!!!\nThe constrast function (" + kContrastList},
        {"both names wrong: only the contrast is reported",
         {"-g", "x", "-j", "y"},
         "ERROR defining ICA Constrast Function!!!\nThe constrast function (x" + kContrastList},
        {"approach in lower case",
         {"-g", "GAUSS", "-j", "symm"},
         "ERROR defining ICA Approach!!!\nThe approach (symm" + kApproachList},
        {"one wavelength, 260 and 259 nm", {"-m", "259", "-n", "260", "-g", "POW3", "-j", "SYMM"},
         wavelength_window_refused("259", "260")},
        {"one wavelength, 260 nm", {"-m", "260", "-n", "260", "-g", "POW3", "-j", "SYMM"},
         wavelength_window_refused("260", "260")},
        {"one wavelength, 190 nm", {"-m", "190", "-n", "190", "-g", "POW3", "-j", "SYMM"},
         wavelength_window_refused("190", "190")},
    };
    // An empty working folder serves all the cases, since none may leave a file in it. If a case
    // did, the later ones would fail as well.
    TempDir no_input;
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"-c", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolResult result = run_tool(args, no_input.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(folder_contents(no_input.path()).empty());
    }
}

// A run that fails before its result files leaves the files of an earlier run as they were:
// byte for byte, with no file added or removed.
TEST_F(CellTest, FailuresReportStopAndLeaveTheEarlierResultsAsTheyWere)
{
    // Several cases give no contrast and still expect a window or component message, so those
    // checks must come before the one on the names. The component limit is the smaller of the
    // steps and the wavelengths less one: 35 for 60 steps and 36 wavelengths, 2 for steps 20 to
    // 21, 1 for 218 to 220 nm. The -m 180 case passes valid names, because its message quotes the
    // point count of the spectra and so needs them read.
    const FailureCase cases[] = {
        {"contrast in lower case, after a narrower window",
         {"-m", "220", "-g", "pow3", "-j", "SYMM"},
         "ERROR defining ICA Constrast Function!!!\nThe constrast function (pow3" + kContrastList},
        {"approach in lower case",
         {"-g", "GAUSS", "-j", "symm"},
         "ERROR defining ICA Approach!!!\nThe approach (symm" + kApproachList},
        {"first step below 4",
         {"-t", "3"},
         "ERROR in temperature window!!!\nThe temperature steps (-t 3, -u 63) are not an option.\n"
         "Input must satisfy: 4 <= -t <= -u <= 63.\n"},
        {"steps in reverse order",
         {"-t", "10", "-u", "9"},
         "ERROR in temperature window!!!\nThe temperature steps (-t 10, -u 9) are not an option.\n"
         "Input must satisfy: 4 <= -t <= -u <= 63.\n"},
        {"last step above 63",
         {"-u", "64"},
         "ERROR in temperature window!!!\nThe temperature steps (-t 4, -u 64) are not an option.\n"
         "Input must satisfy: 4 <= -t <= -u <= 63.\n"},
        {"wavelengths in reverse order", {"-m", "220", "-n", "210"},
         wavelength_window_refused("220", "210")},
        {"upper wavelength above 260", {"-n", "262"}, wavelength_window_refused("190", "262")},
        {"odd upper wavelength", {"-n", "259"}, wavelength_window_refused("190", "259")},
        {"a single wavelength", {"-l", "1", "-m", "220", "-n", "220"},
         wavelength_window_refused("220", "220")},
        {"window below the spectra",
         {"-m", "180", "-g", "POW3", "-j", "SYMM"},
         "ERROR in wavelength window!!!\nThe wavelength window (-m 180, -n 260) reaches below the "
         "36 points of the spectra, which end at 190 nm.\nInput must satisfy: 190 <= -m <= -n <= "
         "260.\n"},
        {"no component",
         {"-l", "0"},
         "ERROR in number of components!!!\nThe number of components (-l 0) is not an option.\n"
         "Input must be -1, or from 1 to 35 for this window.\n"},
        {"more components than wavelengths less one",
         {"-l", "36"},
         "ERROR in number of components!!!\nThe number of components (-l 36) is not an option.\n"
         "Input must be -1, or from 1 to 35 for this window.\n"},
        {"more components than steps",
         {"-l", "3", "-t", "20", "-u", "21"},
         "ERROR in number of components!!!\nThe number of components (-l 3) is not an option.\n"
         "Input must be -1, or from 1 to 2 for this window.\n"},
        {"two wavelengths take one component at most",
         {"-l", "2", "-m", "218", "-n", "220"},
         "ERROR in number of components!!!\nThe number of components (-l 2) is not an option.\n"
         "Input must be -1, or from 1 to 1 for this window.\n"},
    };
    // One good run supplies the files to protect. It happens once, before the loop, so a case that
    // damaged them would be caught by its own comparison and by those after it.
    ASSERT_EQ(run({"-g", "POW3", "-j", "SYMM", "-l", "2"}).status, 0);
    const std::map<std::string, std::string> earlier = folder_contents(out_folder());
    ASSERT_EQ(earlier.size(), 6u);
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult result = run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(folder_contents(out_folder()), earlier);
        EXPECT_EQ(result.out.find("Complete!"), std::string::npos);
    }
}

TEST_F(CellTest, AnOutputPrefixInAMissingFolderIsReportedAndNotCreated)
{
    // The message names write_temperatures, as the temperature list is the first file to be
    // written. The options are otherwise valid, so the run gets as far as writing.
    const ToolResult result =
        run_tool({"-i", data_prefix(), "-c", "0", "-o", temp_.path() + "/missing/", "-g", "POW3",
                  "-j", "SYMM", "-l", "2"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "ERROR in write_temperatures!!!\nOutput text file could not be opened.\n\nFilepath:\t" +
                  temp_.path() + "/missing/Temperatures.txt\n");
    EXPECT_EQ(result.out.find("Complete!"), std::string::npos);
    EXPECT_FALSE(file_exists(temp_.path() + "/missing")) << "no folder is created";
}

// A result file that cannot be created late in the run: the decomposition is complete, the
// files before it stay written and none after it is.
TEST_F(CellTest, ALateResultFileFailureKeepsTheEarlierFiles)
{
    // A folder that bears the name of a result file blocks that one file and leaves the rest
    // writable. The separating matrix is the fifth of six, so four files must be there afterwards
    // and the components must not.
    std::filesystem::create_directories(out("Unmixing_matrix_(W).txt"));
    const ToolResult result = run({"-g", "POW3", "-j", "SYMM", "-l", "2"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ERROR in write_unmixing_matrix!!!\nOutput separating matrix file could "
                          "not be opened.\n\nFilepath:\t" +
                              out("Unmixing_matrix_(W).txt") + "\n");
    EXPECT_EQ(result.out.substr(result.out.size() - 14), "ICA Complete!\n");
    for (const char *written :
         {"Temperatures.txt", "Wavelengths.txt", "EigenVectors_(E).txt", "Mixing_matrix_(A).txt"})
        EXPECT_FALSE(parse_result_file(out(written)).rows.empty()) << written;
    EXPECT_FALSE(file_exists(out("Independent_Components.txt")));
}

TEST_F(CellTest, MissingInputFilesAreNamed)
{
    // Run 280 lies in the middle of the series. No result file may appear even though the samples
    // before it can be read.
    std::filesystem::remove(data_prefix() + sample_file_name("0", 280));
    ToolResult result = run({"-g", "POW3", "-j", "SYMM"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ERROR!!!\n Data file could not be opened.\n" + data_prefix() +
                              sample_file_name("0", 280) + "\nNo such file or directory\n");
    EXPECT_TRUE(result_files_in(out_folder()).empty());

    // The sample removed above is still missing, so two files are absent now. That the buffer is
    // the one named shows that it is read before the samples.
    std::filesystem::remove(data_prefix() + buffer_file_name("0"));
    result = run({"-g", "POW3", "-j", "SYMM"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ERROR!!!\n Data file could not be opened.\n" + data_prefix() +
                              buffer_file_name("0") + "\nNo such file or directory\n");
}

TEST_F(CellTest, SpectraOfDifferentLengthsAreRejected)
{
    // The file itself is well formed: 41 points run from 260 down to 180 nm, against 36 points
    // down to 190 nm in the rest of the cell. The count alone sets it apart, and the message
    // measures it against the buffer.
    std::vector<SpectrumPoint> longer(41, SpectrumPoint{1.0, 0.1, 20.0});
    const std::string odd_file = data_prefix() + sample_file_name("0", 260);
    write_spectrum_file(odd_file, longer);
    const ToolResult result = run({"-g", "POW3", "-j", "SYMM"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ERROR in input spectra!!!\nThe spectra of a cell must all have the "
                          "same point count: 36 in\n" +
                              data_prefix() + buffer_file_name("0") + "\nbut 41 in\n" + odd_file +
                              "\n");
    EXPECT_TRUE(result_files_in(out_folder()).empty());
}

// Data that hold fewer components than asked for: the run fails before its first result file,
// so that the results of an earlier run stay whole, rather than pass a shorter result, or one
// of round-off, off as the one asked for.
TEST(AnalysisRun, DataThatHoldFewerComponentsFailAndKeepTheEarlierResults)
{
    // Buffer and samples hold the same signal, so the subtracted data are zero throughout. The
    // other models start as copies of this one and replace the samples, which leaves them a buffer
    // of zero signal.
    const SpectrumPoint flat{0.0, 1.0, 20.0};
    CellModel no_signal;
    no_signal.buffer = [flat](int) { return flat; };
    no_signal.sample = [flat](int, int) { return flat; };

    // Every step the same spectrum, of small amplitude: round-off stays below the library's
    // threshold, and the library itself gives one component however many are asked for.
    CellModel small_copies = no_signal;
    small_copies.sample = [](int, int p) { return SpectrumPoint{std::sin(p / 5.0), 1.0, 20.0}; };

    // At the instrument's scale round-off lies above the library's threshold and would pass for
    // further components: copies of one spectrum, and two spectra taking turns.
    auto band = [](int p, double centre, double width) {
        // Point p is turned into its wavelength, 260 - 2p, before the band is worked out. For the
        // band centred at 222 nm, point 19 gives x = 0 and the full height of 1.
        const double x = (260.0 - 2.0 * p - centre) / width;
        return std::exp(-x * x);
    };
    CellModel large_copies = no_signal;
    large_copies.sample = [band](int, int p) {
        return SpectrumPoint{3000.0 * band(p, 222.0, 6.0) - 40000.0 * band(p, 197.5, 5.0), 1.0,
                             20.0};
    };
    CellModel two_spectra = no_signal;
    // Even spectra are native and odd ones unfolded. As the mean is removed within each spectrum
    // and not across the steps, identical spectra do not cancel: copies of one shape leave one
    // component, and two alternating shapes leave two.
    two_spectra.sample = [band](int s, int p) {
        const double native = 3000.0 * band(p, 222.0, 6.0) - 40000.0 * band(p, 197.5, 5.0);
        const double unfolded = -20000.0 * band(p, 199.0, 6.0) - 2000.0 * band(p, 225.0, 8.0);
        return SpectrumPoint{s % 2 == 0 ? native : unfolded, 1.0, 20.0};
    };

    // Builds the message from the count the data hold and the count asked for: only(1, 2) reads
    // "Only 1 of the 2 components" and closes with the range from 1 to 1.
    auto only = [](int held, int asked) {
        return "ERROR in ICA Components!!!\nOnly " + std::to_string(held) + " of the " +
               std::to_string(asked) + " components asked for could be estimated from these "
               "spectra.\nInput must be -1, or from 1 to " + std::to_string(held) +
               " for these spectra.\n";
    };
    const struct {
        const char *name;
        CellModel model;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"buffer and samples alike leave nothing to separate", no_signal, {"-l", "2"},
         "ICA Failed!\n"},
        {"small copies: the library gives one of the two asked for", small_copies,
         {"-p", "1", "-l", "2"}, only(1, 2)},
        {"large copies of one spectrum, ICA", large_copies, {"-l", "2"}, only(1, 2)},
        {"large copies of one spectrum, PCA only", large_copies, {"-p", "1", "-l", "2"},
         only(1, 2)},
        {"two spectra taking turns, ICA", two_spectra, {"-l", "3"}, only(2, 3)},
        {"two spectra taking turns, PCA only", two_spectra, {"-p", "1", "-l", "3"}, only(2, 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        // Cell 0 is good and cell 1 carries the faulty model. Result names do not contain the cell
        // number, so the failing run aims at the very files that the good run left, and any early
        // write would change them.
        write_cell(temp.path() + "/", "0", melt_model(0.01));
        write_cell(temp.path() + "/", "1", c.model);
        const std::vector<std::string> earlier = {"-c", "0", "-g", "POW3", "-j", "SYMM", "-l", "2"};
        ASSERT_EQ(run_tool(earlier, temp.path()).status, 0);
        const std::map<std::string, std::string> before = folder_contents(temp.path());

        // The contrast, approach and window are valid here, so the run reads the spectra and fails
        // on what they hold, not on its settings.
        std::vector<std::string> failing = {"-c", "1", "-g", "POW3", "-j", "SYMM", "-m", "200"};
        failing.insert(failing.end(), c.args.begin(), c.args.end());
        const ToolResult result = run_tool(failing, temp.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out.find("Complete!"), std::string::npos);
        EXPECT_EQ(folder_contents(temp.path()), before);
    }
}

// The Pearson correlation without its sign, from 0 to 1. Both vectors must have the same length,
// as the loops run over the size of a. For a = {1, 2, 3} and b = {6, 4, 2}, ab = -4, aa = 2 and bb
// = 8, which gives 4 / sqrt(16) = 1.
double absolute_correlation(const std::vector<double> &a, const std::vector<double> &b)
{
    const double n = static_cast<double>(a.size());
    double mean_a = 0, mean_b = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        mean_a += a[i] / n;
        mean_b += b[i] / n;
    }
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - mean_a) * (b[i] - mean_b);
        aa += (a[i] - mean_a) * (a[i] - mean_a);
        bb += (b[i] - mean_b) * (b[i] - mean_b);
    }
    // The sign is dropped because ICA fixes a component only up to sign and scale. A constant
    // vector makes this 0 / 0, not a number; std::max in the caller then keeps its earlier best,
    // so such a column cannot pass the test.
    return std::fabs(ab) / std::sqrt(aa * bb);
}

// On the shipped example melt, the ICA mixing coefficients follow the folded fraction that the
// data were made from: each step's spectrum is f native + (1 - f) unfolded.
TEST(AnalysisRun, ExampleMeltMixingFollowsTheFoldedFraction)
{
    const std::string examples = std::string(CD_SOURCE_DIR) + "/examples/data/";
    TempDir out;
    const ToolResult result = run_tool(
        {"-i", examples, "-c", "0", "-o", out.path() + "/", "-g", "POW3", "-j", "SYMM", "-l", "2"});
    ASSERT_EQ(result.status, 0) << result.err;

    // Each line of the file holds a step, a temperature and a fraction. Reading stops at the first
    // text that is no number, so a damaged file yields fewer than 60 values and is caught by the
    // size check.
    std::vector<double> folded;
    std::istringstream lines(read_file(examples + "folded_fraction.txt"));
    int step = 0;
    double temperature = 0, fraction = 0;
    while (lines >> step >> temperature >> fraction)
        folded.push_back(fraction);
    ASSERT_EQ(folded.size(), 60u);

    const ResultFile mixing = parse_result_file(out.file("Mixing_matrix_(A).txt"));
    ASSERT_EQ(mixing.rows.size(), 60u);
    // ICA gives its components in no set order, so either column may be the one that follows the
    // folded fraction. The better of the two is judged.
    double best = 0.0;
    for (int column = 0; column < 2; ++column) {
        std::vector<double> coefficients;
        for (const std::vector<double> &row : mixing.rows)
            coefficients.push_back(row.at(column));
        best = std::max(best, absolute_correlation(coefficients, folded));
    }
    EXPECT_GT(best, 0.99);
}

// The basis-spectra plot at the end of a run, drawn by a stand-in gnuplot that records its input.
TEST_F(CellTest, PlotDrawsTheWrittenComponents)
{
    GnuplotStandIn gnuplot;
    const ToolResult result = run({"-p", "1", "-g", "POW3", "-j", "SYMM", "-l", "2", "-q", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(gnuplot.processes(), 1);
    EXPECT_EQ(gnuplot.arguments(), "[-persist]\n");
    // The tool ignores both signals for itself; gnuplot starts as from a shell.
    EXPECT_EQ(gnuplot.ignored_signals(1) & ((1ULL << (SIGPIPE - 1)) | (1ULL << (SIGXFSZ - 1))),
              0u);

    const std::vector<std::string> lines = lines_of(gnuplot.input(1));
    // Seven command lines are followed by a block of 36 points and a closing "e" for each
    // component: 7 + 2 * 37 = 81. The size is asserted first because the lines are then read by
    // index.
    ASSERT_EQ(lines.size(), 81u);
    const std::vector<std::string> head = {
        "set style data linespoints",
        "set title '0.1 mg/mL Bovine Collagen Basis Spectra (190 - 260 nm)' ",
        "set key top left",
        "set ylabel 'MRE' ",
        "set xrange [190:260]",
        "set xlabel 'Wavelength (nm)'",
        "plot  \"-\"title \"Comp #1\", \"-\"title \"Comp #2\""};
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(lines[i], head[i]);
    EXPECT_EQ(lines[43], "e");
    EXPECT_EQ(lines[80], "e");

    // Each drawn point is a wavelength and the component's value there, as the file holds it.
    const ResultFile components = parse_result_file(out("Independent_Components.txt"));
    ASSERT_EQ(components.rows.size(), 2u);
    for (int c = 0; c < 2; ++c) {
        for (int j = 0; j < 36; ++j) {
            SCOPED_TRACE("component " + std::to_string(c + 1) + ", point " + std::to_string(j));
            std::istringstream point(lines[7 + c * 37 + j]);
            double x = 0, y = 0;
            ASSERT_TRUE(point >> x >> y);
            EXPECT_EQ(x, 260 - 2 * j);
            // Stream and file may round differently. The relative part leaves room for a number
            // streamed with six significant digits, which is off by up to 5e-6 of its size; the
            // fixed part covers the six decimals of the file.
            const double value = components.rows[c][j];
            EXPECT_NEAR(y, value, 1e-5 * std::fabs(value) + 1e-6);
        }
    }
}

TEST_F(CellTest, PlotTakesOneToTenComponents)
{
    const std::string notice = "ERROR!!!\nCan NOT plot more than 6 vectors per plot.\n\n"
                               "Display first 6 Basis Spectra...\n";
    const std::string six_sources = "plot  \"-\"title \"Comp #1\", \"-\"title \"Comp #2\", "
                                    "\"-\"title \"Comp #3\", \"-\"title \"Comp #4\", "
                                    "\"-\"title \"Comp #5\", \"-\"title \"Comp #6\"";
    // Plotting comes after the result files are written, so the refusal of eleven components ends
    // with status 1 and still leaves four files. A count refused among the settings leaves none.
    // From seven to ten the run succeeds with a notice and six curves.
    const struct {
        const char *name;
        std::vector<std::string> args;
        int status;
        std::string err;
        int processes;
        std::size_t files;  // result files written
    } cases[] = {
        {"seven: the notice once, six drawn", {"-l", "7", "-q", "1"}, 0, notice, 1, 4},
        {"ten: the notice once, six drawn", {"-l", "10", "-q", "1"}, 0, notice, 1, 4},
        {"eleven: the error, nothing drawn",
         {"-l", "11", "-q", "1"},
         1,
         "ERROR!!!\nMore components found than expected\n",
         0,
         4},
        {"eleven without the plot option: nothing said", {"-l", "11", "-q", "0"}, 0, "", 0, 4},
        {"zero is refused before any file is read",
         {"-l", "0", "-q", "1"},
         1,
         "ERROR in number of components!!!\nThe number of components (-l 0) is not an option.\n"
         "Input must be -1, or from 1 to 35 for this window.\n",
         0,
         0},
        {"a negative count other than -1 is refused as well",
         {"-l", "-5", "-q", "1"},
         1,
         "ERROR in number of components!!!\nThe number of components (-l -5) is not an "
         "option.\nInput must be -1, or from 1 to 35 for this window.\n",
         0,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The number of files is checked for each case, so those of the case before must go first.
        // The folder is made again at once because the tool does not create it.
        std::filesystem::remove_all(out_folder());
        std::filesystem::create_directories(out_folder());
        GnuplotStandIn gnuplot;
        std::vector<std::string> args = {"-p", "1", "-g", "POW3", "-j", "SYMM"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolResult result = run(args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        ASSERT_EQ(gnuplot.processes(), c.processes);
        if (c.processes == 1) {
            EXPECT_EQ(lines_of(gnuplot.input(1)).at(6), six_sources);
        }
        EXPECT_EQ(result_files_in(out_folder()).size(), c.files);
    }
}

// With -l -1 the figure holds as many components as the library produced.
TEST_F(CellTest, PlotOfLibraryChosenCountDrawsEachComponent)
{
    // Five kept steps allow five components at most, which stays below the six that one figure
    // takes. The whole count is thus drawn, with no notice.
    GnuplotStandIn gnuplot;
    const ToolResult result =
        run({"-p", "1", "-g", "POW3", "-j", "SYMM", "-l", "-1", "-t", "4", "-u", "8", "-q", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::size_t count = parse_result_file(out("Independent_Components.txt")).rows.size();
    ASSERT_GE(count, 1u);
    ASSERT_LE(count, 5u);
    ASSERT_EQ(gnuplot.processes(), 1);
    const std::vector<std::string> lines = lines_of(gnuplot.input(1));
    EXPECT_EQ(lines.size(), 7 + count * 37);
    EXPECT_NE(lines.at(6).find("Comp #" + std::to_string(count) + "\""), std::string::npos);
    EXPECT_EQ(lines.at(6).find("Comp #" + std::to_string(count + 1)), std::string::npos);
}

TEST_F(CellTest, MissingGnuplotLeavesTheRunComplete)
{
    // An empty folder as the whole search path means gnuplot cannot be found. The setting goes to
    // the tool alone, so the PATH of the test process stays as it is.
    TempDir no_programs;
    ToolRun tool;
    tool.args = {"-i",   data_prefix(), "-c", "0",  "-o", out_folder() + "/", "-g", "POW3", "-j",
                 "SYMM", "-l",          "2",  "-q", "1"};
    tool.extra_env = {"PATH=" + no_programs.path()};
    const ToolResult result = run_tool(tool);
    // A figure that cannot be drawn is reported on standard error but does not make the run fail,
    // as the six result files are already complete.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "gnuplot could not be started: No such file or directory\n");
    EXPECT_EQ(result_files_in(out_folder()).size(), 6u);
    EXPECT_EQ(result.out.substr(result.out.size() - 14), "ICA Complete!\n");
}

// Left to the library, the count never goes beyond what the data hold: one component per kept
// step at most, the kept wavelengths less one, and no eigenvalue that is round-off. The result
// is the same, byte for byte, as that of a run that asked for the count it settled on.
TEST_F(CellTest, LibraryChosenCountStaysWithinWhatTheDataHold)
{
    TempDir noiseless_data;
    write_cell(noiseless_data.path() + "/", "0", melt_model(0.0));
    // The limits are the smaller of the steps and the wavelengths less one: 35 for the full
    // window, 5 for six wavelengths, 4 for four steps. One wavelength is lost because removing a
    // spectrum's mean takes away one degree of freedom. The noiseless melt mixes two spectra, so
    // it holds two components whatever the window allows.
    const struct {
        const char *name;
        std::string data;
        std::vector<std::string> args;
        std::size_t most;  // components that the data can hold
    } cases[] = {
        {"PCA only, noisy spectra in the thousands", data_prefix(), {"-p", "1"}, 35},
        {"ICA, noisy spectra in the thousands", data_prefix(), {}, 35},
        {"six wavelengths", data_prefix(), {"-p", "1", "-n", "260", "-m", "250"}, 5},
        {"four steps", data_prefix(), {"-p", "1", "-t", "30", "-u", "33"}, 4},
        {"a noiseless two-state melt", noiseless_data.path() + "/", {"-p", "1"}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"-i", c.data, "-c", "0", "-g", "POW3", "-j", "SYMM"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        TempDir chosen, asked;
        std::vector<std::string> chosen_args = args;
        chosen_args.insert(chosen_args.end(), {"-o", chosen.path() + "/", "-l", "-1"});
        ToolResult result = run_tool(chosen_args);
        ASSERT_EQ(result.status, 0) << result.err;

        const ResultFile eigenvectors = parse_result_file(chosen.file("EigenVectors_(E).txt"));
        ASSERT_FALSE(eigenvectors.rows.empty());
        const std::size_t count = eigenvectors.rows[0].size();
        EXPECT_GE(count, 1u);
        EXPECT_LE(count, c.most);
        // The value 2 marks the noiseless melt in the table. Its count is checked from below as
        // well, so that a cut-off for round-off that is too strict, and drops a real component, is
        // noticed.
        if (c.most == 2) {
            EXPECT_EQ(count, 2u) << "two states give two components";
        }

        // The second run differs from the first in its output folder and in naming the count
        // outright, so a difference between the files can come only from how the count was chosen.
        std::vector<std::string> asked_args = args;
        asked_args.insert(asked_args.end(),
                          {"-o", asked.path() + "/", "-l", std::to_string(count)});
        result = run_tool(asked_args);
        ASSERT_EQ(result.status, 0) << result.err;
        // For the PCA-only cases the two ICA matrices exist in neither folder, so those two
        // comparisons have no file on either side.
        for (const char *name : kResultFiles)
            EXPECT_EQ(read_file(chosen.file(name)), read_file(asked.file(name))) << name;
    }
}

// Replaces header line `line_number` (counted from 1) of a spectrum file.
void replace_header_line(const std::string &path, int line_number, const std::string &line)
{
    // The whole file is in memory before it is written back to the same path. Each line gets a
    // line feed, the last one too, and a line number beyond the end leaves the lines unchanged.
    std::istringstream lines(read_file(path));
    std::string text, current;
    for (int n = 1; std::getline(lines, current); ++n)
        text += (n == line_number ? line : current) + "\n";
    write_file(path, text);
}

// The run labels point p with 260 - 2p nm; a file scanned otherwise is refused, not mislabelled.
TEST_F(CellTest, SpectraMustStartAt260NmInStepsOf2Nm)
{
    const std::string sample = data_prefix() + sample_file_name("0", 280);
    const std::string buffer = data_prefix() + buffer_file_name("0");
    // The refusal of a file whose header gives this scan, its numbers as %g writes them.
    auto refused = [](const std::string &scan, const std::string &file) {
        // The numbers appear as %g prints them, without trailing zeros: the header's "250.000000"
        // becomes 250 and "-2.000000" becomes -2.
        return "ERROR!!!\n The header gives a scan from " + scan +
               "; the run needs a start of 260 nm, steps of 2 nm and an end below the start.\n" +
               file + "\n";
    };
    // The refused scans still give 36 points, for instance (260 - 225) / 1 + 1, so the check on
    // equal lengths cannot be what stops them. Direction is judged by start and end: a step of +2
    // from 260 to 190 passes, the same step from 260 to 330 does not. The start is compared with
    // some tolerance, as 260.0000004 is accepted.
    const struct {
        const char *name;
        std::string file;
        std::string start, end, step;  // header lines 9 to 11, each with its " nm"
        std::string err;               // empty: the run completes
    } cases[] = {
        {"a scan from 250 nm", sample, "250.000000", "180.000000", "-2.000000",
         refused("250 nm to 180 nm in steps of -2 nm", sample)},
        {"1 nm steps", sample, "260.000000", "225.000000", "-1.000000",
         refused("260 nm to 225 nm in steps of -1 nm", sample)},
        {"upwards from 190 nm", sample, "190.000000", "260.000000", "2.000000",
         refused("190 nm to 260 nm in steps of 2 nm", sample)},
        {"upwards from 260 nm", sample, "260.000000", "330.000000", "2.000000",
         refused("260 nm to 330 nm in steps of 2 nm", sample)},
        {"a buffer scanned from 250 nm", buffer, "250.000000", "180.000000", "-2.000000",
         refused("250 nm to 180 nm in steps of -2 nm", buffer)},
        {"a positive step down from 260 nm", sample, "260.000000", "190.000000", "2.000000", ""},
        {"a start a hair off 260 nm", sample, "260.0000004", "190.000000", "-2.000000", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cell is written again for each case, since the case before left one file with a
        // changed header. Without this the first fault would carry over into the later cases.
        write_cell(data_prefix(), "0", model_);
        std::filesystem::remove_all(out_folder());
        std::filesystem::create_directories(out_folder());
        // The three lines are replaced by position, so they must match the places where the tool
        // looks for start, end and step. The measured values below the header stay as they were.
        replace_header_line(c.file, 9, "XSTART            " + c.start + " nm");
        replace_header_line(c.file, 10, "XEND              " + c.end + " nm");
        replace_header_line(c.file, 11, "XSTEP             " + c.step + " nm");
        const ToolResult result = run({"-p", "1", "-g", "POW3", "-j", "SYMM", "-l", "2"});
        // This comparison also covers the cases that should pass, whose expected text is empty: an
        // accepted scan must not cause so much as a warning.
        EXPECT_EQ(result.err, c.err);
        if (c.err.empty()) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result_files_in(out_folder()).size(), 4u);
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_TRUE(result_files_in(out_folder()).empty());
        }
    }
}

// The real gnuplot, drawing in text, accepts the whole command stream of a run's figure.
TEST_F(CellTest, RealGnuplotDrawsTheFigure)
{
    // A missing program fails the test instead of skipping it, so that a run without gnuplot
    // cannot be mistaken for a passed check of the real command stream.
    if (!file_exists("/usr/bin/gnuplot"))
        GTEST_FAIL() << "gnuplot is not installed: scripts/setup.sh installs it";
    ToolRun tool;
    tool.args = {"-i", data_prefix(), "-c", "2",    "-o", out_folder() + "/",
                 "-p", "1",           "-g", "POW3", "-j", "SYMM",
                 "-l", "2",           "-q", "1"};
    // GNUTERM chooses gnuplot's terminal, and "dumb" draws with characters on standard output. The
    // figure needs no display and its title and key can be searched as text.
    tool.extra_env = {"GNUTERM=dumb"};
    // The figure's title depends on the cell: cell 2 is titled "Rat Tail Collagen", while cell 0
    // has a title of its own. The fixture has written cell 0 alone, so cell 2 is added from the
    // same model.
    write_cell(data_prefix(), "2", model_);
    const ToolResult result = run_tool(tool);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The settings echo comes before gnuplot's drawing on the shared standard output.
    EXPECT_EQ(result.out.rfind("Input:\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("PCA Complete!\n"), std::string::npos);
    EXPECT_NE(result.out.find("Rat Tail Collagen Basis Spectra (190 - 260 nm)"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Comp #2"), std::string::npos);
}

}  // namespace
