#include "cell_input.h"

#include "cd_data/cd_data.h"
#include "cd_data/record_fields.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A record of `spectra` spectra of `points` points whose every column holds `fill`.
cdData filled_record(int spectra, int points, double fill)
{
    cdData record = initialize_cdData(spectra);
    for (int s = 0; s < spectra; ++s)
        for (double **cdData::*column : kDataColumns) {
            (record.*column)[s] = new double[points];
            for (int p = 0; p < points; ++p)
                (record.*column)[s][p] = fill;
        }
    record.n_points = points;
    return record;
}

TEST(CellInput, BufferSubtractionTakesSignalAndCombinesErrors)
{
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

    cdData buffer = filled_record(1, n, 99.0);
    cdData samples = filled_record(3, n, 42.0);
    samples.n_spectra = 2;  // the third spectrum is beyond the spectra in use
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
    EXPECT_EQ(buffer_path(settings), "data/buffers/buffers #245 Cell2.dat");
    EXPECT_EQ(sample_path(settings, 249), "data/Cell 2/collagen samples 4 #249 Cell2.dat");
    EXPECT_EQ(sample_path(settings, 308), "data/Cell 2/collagen samples 4 #308 Cell2.dat");

    settings.input_prefix = "";
    settings.cell_number = "";
    EXPECT_EQ(buffer_path(settings), "buffers/buffers #245 Cell.dat");
    EXPECT_EQ(sample_path(settings, 250), "Cell /collagen samples 4 #250 Cell.dat");
}

}  // namespace
