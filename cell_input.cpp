#include "cell_input.h"

#include "failure.h"
#include "number_text.h"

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

cdData read_buffer(const runSettings &settings)
{
    cdData buffer = initialize_cdData(1);
    read_CD_Data(buffer_path(settings), buffer, 0);
    return buffer;
}

cdData read_samples(const runSettings &settings, const cdData &buffer)
{
    cdData samples = initialize_cdData(kSampleCount);
    samples.n_spectra = kSampleCount;
    // The record keeps the count of the file read last only.
    std::vector<int> point_counts;
    for (int i = 0; i < kSampleCount; ++i) {
        read_CD_Data(sample_path(settings, kFirstSampleRun + i), samples, i);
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
