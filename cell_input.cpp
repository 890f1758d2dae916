#include "cell_input.h"

#include "failure.h"
#include "number_text.h"
#include "window.h"

#include <cmath>
#include <vector>

std::string buffer_path(const runSettings &settings)
{
    return settings.input_prefix + "buffers/buffers #245 Cell" + settings.cell_number + ".dat";
}

std::string sample_path(const runSettings &settings, int run_number)
{
    return settings.input_prefix + "Cell " + settings.cell_number + "/collagen samples 4 #" +
           cnvrtNumToStrng(run_number, 0) + " Cell" + settings.cell_number + ".dat";
}

namespace {

// Header values are parsed text: "260.000" may come back a hair off 260.
constexpr double kScanTolerance = 1e-6;

// The window and the wavelength list take point p of every spectrum to lie at 260 - 2p nm; a
// scan that starts elsewhere, steps otherwise or runs upwards would have every value labelled
// with a wrong wavelength.
void check_scan_range(const cdData &record, int index, const std::string &path)
{
    const double start = record.range_start[index];
    const double end = record.range_end[index];
    const double step = record.range_step[index];
    if (std::fabs(start - kTopWavelength) <= kScanTolerance &&
        std::fabs(std::fabs(step) - kWavelengthStep) <= kScanTolerance && end < start)
        return;
    fail_run("ERROR!!!\n The header gives a scan from %g nm to %g nm in steps of %g nm; the run "
             "needs a start of %d nm, steps of %d nm and an end below the start.\n%s\n",
             start, end, step, kTopWavelength, kWavelengthStep, path.c_str());
}

// Reads one spectrum file and checks its scan range.
void read_spectrum_file(const std::string &path, cdData &record, int index)
{
    read_CD_Data(path, record, index);
    check_scan_range(record, index, path);
}

}  // namespace

cdData read_buffer(const runSettings &settings)
{
    cdData buffer = initialize_cdData(1);
    read_spectrum_file(buffer_path(settings), buffer, 0);
    return buffer;
}

cdData read_samples(const runSettings &settings, const cdData &buffer)
{
    cdData samples = initialize_cdData(kSampleCount);
    samples.n_spectra = kSampleCount;
    // The record keeps the count of the file read last only.
    std::vector<int> point_counts;
    for (int i = 0; i < kSampleCount; ++i) {
        read_spectrum_file(sample_path(settings, kFirstSampleRun + i), samples, i);
        point_counts.push_back(samples.n_points);
    }

    for (int i = 0; i < kSampleCount; ++i) {
        if (point_counts[i] != buffer.n_points)
            fail_run("ERROR in input spectra!!!\nThe spectra of a cell must all have the same "
                     "point count: %d in\n%s\nbut %d in\n%s\n",
                     buffer.n_points, buffer_path(settings).c_str(), point_counts[i],
                     sample_path(settings, kFirstSampleRun + i).c_str());
    }
    return samples;
}

void subtract_buffer(cdData &samples, const cdData &buffer)
{
    for (int i = 0; i < samples.n_spectra; ++i) {
        for (int j = 0; j < samples.n_points; ++j) {
            samples.signal[i][j] -= buffer.signal[0][j];
            samples.signal_error[i][j] =
                std::sqrt(buffer.signal_error[0][j] * buffer.signal_error[0][j] +
                          samples.signal_error[i][j] * samples.signal_error[i][j]);
        }
    }
}
