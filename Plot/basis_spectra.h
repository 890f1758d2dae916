#ifndef CD_PLOT_BASIS_SPECTRA_H
#define CD_PLOT_BASIS_SPECTRA_H

#include <string>

// Draws the basis spectra of a run in one gnuplot figure: component c (row c of `component_rows`,
// `n_wavelengths` values) against `wavelengths` (nm), named "Comp #1" onwards, titled with the
// sample label of `cell_number` and the bounds `wavelength_min` - `wavelength_max`; the x range
// is 190 to 260 nm whatever the window. Reads the rows and the wavelengths, changes neither.
// 1 to 6 components are all drawn. 7 to 10: a notice on standard error, the first six drawn.
// Any other count: an error on standard error and exit status 1, before any gnuplot starts.
// When the points cannot be allocated, says so on standard error and draws nothing.
void plot_components(int n_components, double **component_rows, double *wavelengths,
                     int n_wavelengths, int wavelength_min, int wavelength_max,
                     std::string cell_number);

// The sample held in a cell: "0" to "4" (compared byte for byte) give their sample's description,
// any other text the empty text.
std::string get_sample_name(std::string cell_number);

#endif
