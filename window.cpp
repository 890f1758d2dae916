/*
 * Turns the temperature and wavelength settings of a run into index ranges over the sample
 * spectra, and ends the process when they cannot be used. The work has three stages:
 * check_window_settings judges the settings alone, window_numbers converts settings that passed,
 * and check_window_fits compares the window with the length of the spectra once that is known. The
 * last two share window_end, so the column range handed out and the range tested against the data
 * agree.
 */
#include "window.h"

#include "failure.h"

#include <algorithm>
#include <cstdio>

namespace {

// Also the offset between steps and rows: step 4 is row 0 and step 63 is row 59.
constexpr int kFirstStep = 4;
constexpr int kLastStep = 63;

// Does not return, so the checks need no return or else after calling it.
[[noreturn]] void window_error(const char *what, const char *problem, const char *accepted)
{
    fail_run("ERROR in %s!!!\n%s\n%s\n", what, problem, accepted);
}

// Wide arithmetic: the settings may lie anywhere in the int range.
long long wavelength_count(const runSettings &settings)
{
    // The division drops a remainder, so an odd lower bound acts as the next even one: 201 to 250
    // gives 49 / 2 + 1 = 25 points, the lowest at 202 nm.
    return (static_cast<long long>(settings.wavelength_max) - settings.wavelength_min) / 2 + 1;
}

// The first sample point after the window.
long long window_end(const runSettings &settings)
{
    // For 200 to 250 nm this is 5 + 26 = 31: points 5 to 30 are kept, and point 30 lies at 200 nm.
    return (kTopWavelength - static_cast<long long>(settings.wavelength_max)) / 2 +
           wavelength_count(settings);
}

}  // namespace

void check_window_settings(const runSettings &settings)
{
    char problem[200];
    char accepted[200];

    if (settings.first_temperature < kFirstStep ||
        settings.first_temperature > settings.last_temperature ||
        settings.last_temperature > kLastStep) {
        std::snprintf(problem, sizeof problem,
                      "The temperature steps (-t %d, -u %d) are not an option.",
                      settings.first_temperature, settings.last_temperature);
        std::snprintf(accepted, sizeof accepted, "Input must satisfy: %d <= -t <= -u <= %d.",
                      kFirstStep, kLastStep);
        window_error("temperature window", problem, accepted);
    }

    // A window of one wavelength leaves nothing to decompose once each spectrum's mean is
    // removed: the separation would always fail, after every input file had been read.
    if (settings.wavelength_min > settings.wavelength_max - 2LL ||
        settings.wavelength_max > kTopWavelength || settings.wavelength_max % 2 != 0) {
        std::snprintf(problem, sizeof problem,
                      "The wavelength window (-m %d, -n %d) is not an option.",
                      settings.wavelength_min, settings.wavelength_max);
        std::snprintf(accepted, sizeof accepted,
                      "Input must satisfy: -m <= -n - 2 <= %d, with -n an even number of nm.",
                      kTopWavelength - kWavelengthStep);
        window_error("wavelength window", problem, accepted);
    }

    const long long n_temperatures =
        static_cast<long long>(settings.last_temperature) - settings.first_temperature + 1;
    // Relies on both checks above: they leave at least one step and two wavelengths, so this limit
    // is never below 1. With steps 4 to 63 and 200 to 260 nm it is min(60, 31 - 1) = 30.
    const long long most_components = std::min(n_temperatures, wavelength_count(settings) - 1);
    if (settings.n_components != -1 &&
        (settings.n_components < 1 || settings.n_components > most_components)) {
        std::snprintf(problem, sizeof problem, "The number of components (-l %d) is not an option.",
                      settings.n_components);
        std::snprintf(accepted, sizeof accepted,
                      "Input must be -1, or from 1 to %lld for this window.", most_components);
        window_error("number of components", problem, accepted);
    }
}

WindowNumbers window_numbers(const runSettings &settings)
{
    WindowNumbers window;
    window.n_wavelengths = static_cast<int>(wavelength_count(settings));
    window.col_first = (kTopWavelength - settings.wavelength_max) / 2;
    window.col_end = static_cast<int>(window_end(settings));
    // Rows are an inclusive range, unlike the columns: steps 10 to 20 give rows 6 to 16, which is
    // 11 steps.
    window.row_first = settings.first_temperature - kFirstStep;
    window.row_last = settings.last_temperature - kFirstStep;
    window.n_temperatures = settings.last_temperature - settings.first_temperature + 1;
    return window;
}

// Catches a lower bound too small for the data, which check_window_settings cannot see. With 31
// points the spectra end at 260 - 2 * 30 = 200 nm; a window down to 198 nm has its end at 32 and
// is refused.
void check_window_fits(const runSettings &settings, int n_points)
{
    if (window_end(settings) <= n_points)
        return;

    char problem[200];
    char accepted[200];
    const long long lowest = kTopWavelength - 2LL * (n_points - 1);
    std::snprintf(problem, sizeof problem,
                  "The wavelength window (-m %d, -n %d) reaches below the %d points of the "
                  "spectra, which end at %lld nm.",
                  settings.wavelength_min, settings.wavelength_max, n_points, lowest);
    std::snprintf(accepted, sizeof accepted, "Input must satisfy: %lld <= -m <= -n <= %d.", lowest,
                  kTopWavelength);
    window_error("wavelength window", problem, accepted);
}
