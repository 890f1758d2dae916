#include "analysis_run.h"

#include "Plot/basis_spectra.h"
#include "cd_data/cd_data.h"
#include "decomposition.h"
#include "failure.h"
#include "number_text.h"
#include "result_files.h"
#include "window.h"

#include <itpp/itbase.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kSampleCount = 60;
constexpr int kFirstRun = 249;

std::string buffer_path(const runSettings &settings)
{
    return settings.input_prefix + "buffers/buffers #245 Cell" + settings.cell_number + ".dat";
}

std::string sample_path(const runSettings &settings, int run_number)
{
    return settings.input_prefix + "Cell " + settings.cell_number + "/collagen samples 4 #" +
           cnvrtNumToStrng(run_number, 0) + " Cell" + settings.cell_number + ".dat";
}

[[noreturn]] void point_count_error(const std::string &buffer_file, int buffer_points,
                                    const std::string &sample_file, int sample_points)
{
    fail_run("ERROR in input spectra!!!\nThe spectra of a cell must all have the same point "
             "count: %d in\n%s\nbut %d in\n%s\n",
             buffer_points, buffer_file.c_str(), sample_points, sample_file.c_str());
}

// Reads the sixty sample spectra, spectrum i from run 249 + i, and checks that each has the
// buffer's point count: the subtraction and the window rely on one count for all.
cdData read_samples(const runSettings &settings, int buffer_points)
{
    cdData samples = initialize_cdData(kSampleCount);
    samples.n_spectra = kSampleCount;
    for (int i = 0; i < kSampleCount; ++i) {
        const std::string path = sample_path(settings, kFirstRun + i);
        read_CD_Data(path, samples, i);
        if (samples.n_points != buffer_points)
            point_count_error(buffer_path(settings), buffer_points, path, samples.n_points);
    }
    return samples;
}

// Removes the buffer's signal from every sample spectrum; the errors add in quadrature.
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

// The mean temperature of each kept step over the kept wavelengths.
double *mean_temperatures(const cdData &samples, const WindowNumbers &window)
{
    double *temperatures = new double[window.n_temperatures];
    for (int r = 0; r < window.n_temperatures; ++r) {
        double sum = 0.0;
        for (int p = window.col_first; p < window.col_end; ++p)
            sum += samples.temperature[window.row_first + r][p];
        temperatures[r] = sum / static_cast<double>(window.n_wavelengths);
    }
    return temperatures;
}

double *wavelength_list(int wavelength_max, int n_wavelengths)
{
    double *wavelengths = new double[n_wavelengths];
    for (int k = 0; k < n_wavelengths; ++k)
        wavelengths[k] = wavelength_max - 2 * k;
    return wavelengths;
}

itpp::mat signal_matrix(const cdData &window_record, const WindowNumbers &window)
{
    itpp::mat data_matrix = itpp::zeros(window.n_temperatures, window.n_wavelengths);
    for (int r = 0; r < window.n_temperatures; ++r)
        for (int c = 0; c < window.n_wavelengths; ++c)
            data_matrix(r, c) = window_record.signal[r][c];
    return data_matrix;
}

// Copies each component into a plain row and hands them to the plot when it is asked for.
void plot_basis_spectra(const runSettings &settings, const itpp::mat &components,
                        double *wavelengths, int n_wavelengths)
{
    const int n_components = components.rows();
    double **component_rows = new double *[n_components];
    for (int r = 0; r < n_components; ++r)
        component_rows[r] = new double[n_wavelengths];
    for (int r = 0; r < n_components; ++r)
        for (int j = 0; j < n_wavelengths; ++j)
            component_rows[r][j] = components(r, j);

    if (settings.plot_results)
        plot_components(n_components, component_rows, wavelengths, n_wavelengths,
                        settings.wavelength_min, settings.wavelength_max, settings.cell_number);

    for (int r = 0; r < n_components; ++r)
        delete[] component_rows[r];
    delete[] component_rows;
}

}  // namespace

int run_analysis(const runSettings &settings)
{
    check_window_settings(settings);

    cdData buffer = initialize_cdData(1);
    read_CD_Data(buffer_path(settings), buffer, 0);
    cdData samples = read_samples(settings, buffer.n_points);
    subtract_buffer(samples, buffer);

    check_window_fits(settings, samples.n_points);
    const WindowNumbers window = window_numbers(settings);
    cdData window_record =
        crop_CD_Data(samples, kSampleCount, window.n_wavelengths, window.row_first, window.row_last,
                     window.col_end, window.col_first);

    double *temperatures = mean_temperatures(samples, window);
    write_temperatures(temperatures, window.n_temperatures,
                       settings.output_prefix + "Temperatures.txt");
    double *wavelengths = wavelength_list(settings.wavelength_max, window.n_wavelengths);
    write_wavelengths(wavelengths, window.n_wavelengths,
                      settings.output_prefix + "Wavelengths.txt");

    const itpp::mat data_matrix = signal_matrix(window_record, window);
    const Decomposition result = decompose(data_matrix, settings);
    write_decomposition(result, settings);
    plot_basis_spectra(settings, result.components, wavelengths, window.n_wavelengths);

    delete[] wavelengths;
    delete[] temperatures;
    delete_cdData(window_record);
    delete_cdData(samples);
    delete_cdData(buffer);
    return 0;
}
