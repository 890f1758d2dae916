#ifndef CD_TESTS_CELL_FIXTURE_H
#define CD_TESTS_CELL_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

// One data line's values of a spectrum file.
struct SpectrumPoint {
    double signal = 0.0;
    double signal_error = 0.0;
    double temperature = 0.0;
};

// Writes a spectrometer text export: 24 header lines whose scan range gives `points.size()`
// points from 260 nm down in 2 nm steps, then one line of nine numbers per point.
void write_spectrum_file(const std::string &path, const std::vector<SpectrumPoint> &points);

// A whole cell: the buffer spectrum and sixty sample spectra under `prefix` for cell `cell`, at
// the names the tool reads. `sample(s, p)` gives point p of sample spectrum s (0..59), and
// `buffer(p)` point p of the buffer.
struct CellModel {
    int n_points = 36;
    std::function<SpectrumPoint(int spectrum, int point)> sample;
    std::function<SpectrumPoint(int point)> buffer;
};

std::string buffer_file_name(const std::string &cell);
std::string sample_file_name(const std::string &cell, int run_number);

void write_cell(const std::string &prefix, const std::string &cell, const CellModel &model);

// A two-state melt with noise: the folded fraction of spectrum s, the sample temperature of
// spectrum s at point p (it rises along the scan, so that its mean depends on the points kept),
// and the signal that the model gives there before the buffer is added.
double melt_folded_fraction(int spectrum);
double melt_temperature(int spectrum, int point);
CellModel melt_model(double noise);

// Parses a result file: its header line and the numbers of each further line.
struct ResultFile {
    std::string header;
    std::vector<std::vector<double>> rows;
};
ResultFile parse_result_file(const std::string &path);

#endif
