#include "analysis_run.h"

#include "Plot/basis_spectra.h"
#include "cd_data/cd_data.h"
#include "cell_input.h"
#include "decomposition.h"
#include "result_files.h"
#include "window.h"

#include <itpp/itbase.h>

#include <algorithm>
#include <string>

namespace {

// The mean temperature of each kept step over the kept wavelengths.
double *mean_temperatures(const cdData &samples, const WindowNumbers &window)
{
    double *temperatures = new double[window.n_temperatures];
    for (int r = 0; r < window.n_temperatures; ++r) {
        double sum = 0.0;
        // Reads the uncropped record, hence the row_first offset; col_end is exclusive. The mean
        // is right only while col_end - col_first equals n_wavelengths, the divisor below.
        for (int p = window.col_first; p < window.col_end; ++p)
            sum += samples.temperature[window.row_first + r][p];
        temperatures[r] = sum / static_cast<double>(window.n_wavelengths);
    }
    return temperatures;
}

// Runs downwards in steps of 2 nm: a maximum of 260 with 3 wavelengths gives 260, 258, 256. The
// caller must delete[] the array.
double *wavelength_list(int wavelength_max, int n_wavelengths)
{
    double *wavelengths = new double[n_wavelengths];
    for (int k = 0; k < n_wavelengths; ++k)
        wavelengths[k] = wavelength_max - 2 * k;
    return wavelengths;
}

itpp::mat signal_matrix(const cdData &window_record, const WindowNumbers &window)
{
    // One row per temperature, one column per wavelength.
    itpp::mat data_matrix = itpp::zeros(window.n_temperatures, window.n_wavelengths);
    for (int r = 0; r < window.n_temperatures; ++r)
        for (int c = 0; c < window.n_wavelengths; ++c)
            data_matrix(r, c) = window_record.signal[r][c];
    return data_matrix;
}

// Copies each component into a plain row and hands them to the plot when it is asked for. The
// copy reads no column beyond the matrix: a missing one stays 0.
void plot_basis_spectra(const runSettings &settings, const itpp::mat &components,
                        double *wavelengths, int n_wavelengths)
{
    const int n_components = components.rows();
    const int n_columns = std::min(n_wavelengths, components.cols());
    double **component_rows = new double *[n_components];
    for (int r = 0; r < n_components; ++r)
        component_rows[r] = new double[n_wavelengths]();
    for (int r = 0; r < n_components; ++r)
        for (int j = 0; j < n_columns; ++j)
            component_rows[r][j] = components(r, j);

    // plot_components only reads the rows, so they are still released here. It ends the process
    // for a component count outside 1 to 10.
    if (settings.plot_results)
        plot_components(n_components, component_rows, wavelengths, n_wavelengths,
                        settings.wavelength_min, settings.wavelength_max, settings.cell_number);

    for (int r = 0; r < n_components; ++r)
        delete[] component_rows[r];
    delete[] component_rows;
}

}  // namespace

// Every check, the reading and the separation come before the first result file: a run that
// ends early leaves the files of an earlier run under the prefix as they were, never a mix.
int run_analysis(const runSettings &settings)
{
    check_window_settings(settings);
    check_fastica_names(settings);

    cdData buffer = read_buffer(settings);
    cdData samples = read_samples(settings, buffer);
    subtract_buffer(samples, buffer);

    check_window_fits(settings, samples.n_points);
    const WindowNumbers window = window_numbers(settings);
    cdData window_record =
        crop_CD_Data(samples, kSampleCount, window.n_wavelengths, window.row_first, window.row_last,
                     window.col_end, window.col_first);
    double *temperatures = mean_temperatures(samples, window);
    double *wavelengths = wavelength_list(settings.wavelength_max, window.n_wavelengths);
    const itpp::mat data_matrix = signal_matrix(window_record, window);
    const Decomposition result = decompose(data_matrix, settings);

    write_temperatures(temperatures, window.n_temperatures,
                       settings.output_prefix + "Temperatures.txt");
    write_wavelengths(wavelengths, window.n_wavelengths,
                      settings.output_prefix + "Wavelengths.txt");
    write_decomposition(result, settings);
    plot_basis_spectra(settings, result.components, wavelengths, window.n_wavelengths);

    delete[] wavelengths;
    delete[] temperatures;
    delete_cdData(window_record);
    delete_cdData(samples);
    delete_cdData(buffer);
    return 0;
}
