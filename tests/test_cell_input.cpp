/*
 * Checks how spectra enter a run: the arithmetic of subtracting a buffer, the building of input
 * paths, and the refusal of spectra with unequal point counts. The first two call the functions
 * directly on records and settings made in memory. The last one writes a cell into a temporary
 * folder, runs the built tool on it, and compares exit status, error text and output folder with
 * what a refusal must leave behind.
 */
#include "cell_input.h"

#include "cd_data/cd_data.h"
#include "cd_data/record_fields.h"
#include "cell_fixture.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// A record of `spectra` spectra of `points` points whose every column holds `fill`.
cdData filled_record(int spectra, int points, double fill)
{
    // Every row within the capacity is allocated, whether or not it will count as in use, and the
    // caller must release the record with delete_cdData.
    cdData record = initialize_cdData(spectra);
    for (int s = 0; s < spectra; ++s)
        for (double **cdData::*column : kDataColumns) {
            (record.*column)[s] = new double[points];
            for (int p = 0; p < points; ++p)
                (record.*column)[s][p] = fill;
        }
    // n_spectra is left at 0, so a caller that needs spectra in use must set it.
    record.n_points = points;
    return record;
}

TEST(CellInput, BufferSubtractionTakesSignalAndCombinesErrors)
{
    // Each case becomes one point of a spectrum. Signals subtract, while errors combine as the
    // root of the sum of squares: 3 and 4 give 5, and -6 and 8 give 10.
    const struct {
        const char *name;
        double sample_signal, sample_error, buffer_signal, buffer_error;
        double signal, error;
    } cases[] = {
        {"errors 3 and 4 combine to 5", 10.0, 3.0, 4.0, 4.0, 6.0, 5.0},
        {"a negative buffer raises the signal", -2.0, 0.0, -5.0, 1.5, 3.0, 1.5},
        {"no buffer error leaves the sample's", 7.25, 0.5, 0.0, 0.0, 7.25, 0.5},
        {"negative errors count by their square", 0.0, -6.0, 1.0, 8.0, -1.0, 10.0},
    };
    const int n = static_cast<int>(std::size(cases));

    // The buffer's n_spectra stays 0, yet its row 0 must be used. The fills 99 and 42 differ so
    // that subtracting in a wrong column would show, as -57 instead of 42.
    cdData buffer = filled_record(1, n, 99.0);
    cdData samples = filled_record(3, n, 42.0);
    samples.n_spectra = 2;  // the third spectrum is beyond the spectra in use
    // The third row gets the same input as the others, so going past n_spectra would turn its
    // first signal from 10 into 6.
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < n; ++p) {
            samples.signal[s][p] = cases[p].sample_signal;
            samples.signal_error[s][p] = cases[p].sample_error;
        }
    for (int p = 0; p < n; ++p) {
        buffer.signal[0][p] = cases[p].buffer_signal;
        buffer.signal_error[0][p] = cases[p].buffer_error;
    }

    subtract_buffer(samples, buffer);

    for (int p = 0; p < n; ++p) {
        SCOPED_TRACE(cases[p].name);
        for (int s = 0; s < 2; ++s) {
            // EXPECT_DOUBLE_EQ allows a few units of rounding for the computed values; the columns
            // that must stay untouched are compared exactly.
            EXPECT_DOUBLE_EQ(samples.signal[s][p], cases[p].signal);
            EXPECT_DOUBLE_EQ(samples.signal_error[s][p], cases[p].error);
            EXPECT_EQ(samples.temperature[s][p], 42.0);
            EXPECT_EQ(samples.column_1[s][p], 42.0);
            EXPECT_EQ(samples.column_9[s][p], 42.0);
        }
        EXPECT_EQ(samples.signal[2][p], cases[p].sample_signal) << "spectrum not in use";
        EXPECT_EQ(buffer.signal[0][p], cases[p].buffer_signal);
        EXPECT_EQ(buffer.signal_error[0][p], cases[p].buffer_error);
        EXPECT_EQ(buffer.temperature[0][p], 99.0);
    }
    delete_cdData(samples);
    delete_cdData(buffer);
}

TEST(CellInput, PathsJoinPrefixCellAndRun)
{
    runSettings settings;
    settings.input_prefix = "data/";
    settings.cell_number = "2";
    // The prefix is joined without a separator, so it needs its own trailing slash. The cell
    // number follows a blank in the folder name but not in the file name.
    EXPECT_EQ(buffer_path(settings), "data/buffers/buffers #245 Cell2.dat");
    EXPECT_EQ(sample_path(settings, 249), "data/Cell 2/collagen samples 4 #249 Cell2.dat");
    EXPECT_EQ(sample_path(settings, 308), "data/Cell 2/collagen samples 4 #308 Cell2.dat");

    // Empty settings are not replaced by anything: the blank after "Cell" stays in the folder
    // name.
    settings.input_prefix = "";
    settings.cell_number = "";
    EXPECT_EQ(buffer_path(settings), "buffers/buffers #245 Cell.dat");
    EXPECT_EQ(sample_path(settings, 250), "Cell /collagen samples 4 #250 Cell.dat");
}

// A buffer file that does not match the samples' point count, through the built tool: the count
// is held against the buffer's, so a buffer unlike all the samples is refused as surely as one
// sample unlike the rest, and nothing is written.
TEST(CellInput, SamplesMustHaveTheBufferPointCount)
{
    const struct {
        const char *name;
        int buffer_points;
        int first_sample_points;  // run 249; the other 59 samples have 36 points
        // The message names the first sample that differs from the buffer. In the last case run
        // 249 has 41 points like the buffer, so run 250 is the first to differ.
        int odd_run;              // the sample that the message names
        int odd_points;
    } cases[] = {
        {"a longer buffer than every sample", 41, 36, 249, 36},
        {"a shorter buffer than every sample", 30, 36, 249, 36},
        {"buffer and first sample alike, the rest not", 41, 41, 250, 36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const std::string prefix = temp.path() + "/data/";
        const CellModel model = melt_model(0.01);
        // A complete cell is written first, then the buffer and run 249 are overwritten, which
        // leaves the other samples at 36 points.
        write_cell(prefix, "0", model);
        auto spectrum_of = [](int n_points, const std::function<SpectrumPoint(int)> &point) {
            std::vector<SpectrumPoint> points;
            for (int p = 0; p < n_points; ++p)
                points.push_back(point(p));
            return points;
        };
        write_spectrum_file(prefix + buffer_file_name("0"),
                            spectrum_of(c.buffer_points, model.buffer));
        write_spectrum_file(prefix + sample_file_name("0", 249),
                            spectrum_of(c.first_sample_points,
                                        [&model](int p) { return model.sample(0, p); }));
        // The folder must exist beforehand, so that its being empty at the end shows that the tool
        // wrote nothing there.
        std::filesystem::create_directories(temp.file("out"));

        const ToolResult result = run_tool({"-i", prefix, "-c", "0", "-o", temp.file("out/"),
                                            "-g", "POW3", "-j", "SYMM"},
                                           temp.path());

        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "ERROR in input spectra!!!\nThe spectra of a cell must all have the same point "
                  "count: " + std::to_string(c.buffer_points) + " in\n" + prefix +
                      buffer_file_name("0") + "\nbut " + std::to_string(c.odd_points) + " in\n" +
                      prefix + sample_file_name("0", c.odd_run) + "\n");
        EXPECT_EQ(result.out.find("Complete!"), std::string::npos) << result.out;
        EXPECT_TRUE(std::filesystem::is_empty(temp.file("out")));
    }
}

}  // namespace
