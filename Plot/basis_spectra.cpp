#include "Plot/basis_spectra.h"

#include "Plot/plot.h"
#include "number_text.h"

#include <cstdlib>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<double, double>;

const int kMaxComponents = 10;  // the most a run hands over to be drawn
const int kMaxDrawn = 6;        // the most series one figure takes

// The title text for plot(): the figure title and four more command lines. plot() wraps it in
// "set title '" ... "'", so the first line's own "' " closes the title and the final quote that
// plot() adds closes the x label.
std::string title_text(std::string cell_number, int wavelength_min, int wavelength_max)
{
    return get_sample_name(cell_number) + " Basis Spectra (" +
           cnvrtNumToStrng(wavelength_min, 0) + " - " + cnvrtNumToStrng(wavelength_max, 0) +
           " nm)" + "' \n" + "set key top left\n" + "set ylabel 'MRE' \n" +
           "set xrange [190:260]\n" + "set xlabel 'Wavelength (nm)";
}

std::string component_names(int n_components)
{
    std::string names = "Comp #1";
    for (int k = 2; k <= n_components; ++k)
        names += "\nComp #" + cnvrtNumToStrng(k, 0);
    return names;
}

}  // namespace

void plot_components(int n_components, double **component_rows, double *wavelengths,
                     int n_wavelengths, int wavelength_min, int wavelength_max,
                     std::string cell_number)
{
    if (n_components < 1 || n_components > kMaxComponents) {
        std::cerr << "ERROR!!!\nMore components found than expected" << std::endl;
        exit(1);
    }
    const int n_points = n_wavelengths > 0 ? n_wavelengths : 0;

    // One point array per component; at least one point each, so that a null pointer always
    // means a failed allocation.
    const std::size_t capacity = n_points > 0 ? static_cast<std::size_t>(n_points) : 1;
    Point *point_arrays[kMaxComponents] = {};
    bool allocated = true;
    for (int c = 0; c < n_components; ++c) {
        point_arrays[c] = static_cast<Point *>(malloc(sizeof(Point) * capacity));
        allocated = allocated && point_arrays[c] != nullptr;
    }
    if (!allocated) {
        std::cerr << "ERROR in plot_components!!!\nNo memory for the points of "
                  << n_components << " components of " << n_points
                  << " wavelengths; the figure is skipped" << std::endl;
        for (Point *points : point_arrays)
            free(points);
        return;
    }

    for (int i = 0; i < n_points; ++i)
        for (int c = 0; c < n_components; ++c)
            new (&point_arrays[c][i]) Point(wavelengths[i], component_rows[c][i]);

    const std::string title = title_text(cell_number, wavelength_min, wavelength_max);
    const std::string names = component_names(n_components);

    if (n_components > kMaxDrawn)
        std::cerr << "ERROR!!!\nCan NOT plot more than 6 vectors per plot.\n\n"
                     "Display first 6 Basis Spectra..."
                  << std::endl;
    std::vector<Point> series[kMaxDrawn];
    for (int s = 0; s < kMaxDrawn && s < n_components; ++s)
        series[s].assign(point_arrays[s], point_arrays[s] + n_points);
    plot(title, names, series[0], series[1], series[2], series[3], series[4], series[5]);

    for (Point *points : point_arrays)
        free(points);
}

std::string get_sample_name(std::string cell_number)
{
    static const char *const kLabels[][2] = {
        {"0", "0.1 mg/mL Bovine Collagen"},
        {"1", "0.025 mg/mL Bovine Collagen"},
        {"2", "0.1 mg/mL Rat Tail Collagen"},
        {"3", "0.1 mg/mL Bovine Telocollagen (TeloCol)"},
        {"4", "0.1 mg/mL Bovine Atelocollagen (PureCol)"},
    };
    for (const auto &entry : kLabels)
        if (cell_number == entry[0])
            return entry[1];
    return "";
}
