/*
 * Builds a synthetic spectrometer cell on disk and reads the tool's result files back as numbers.
 * A CellModel holds two functions that give the buffer and the samples point by point; write_cell
 * evaluates them and hands each set of points to write_spectrum_file, which lays out the text. The
 * file names come from functions that the tests also call to find, remove or alter single files.
 * No random generator is used, so equal arguments give equal files in every run.
 */
#include "cell_fixture.h"

#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A header line: an 18-character label, then the value text, then `cut` characters that the
// reader drops from the end of number lines.
std::string header_line(const std::string &label, const std::string &value,
                        const std::string &tail = "")
{
    std::string line = label;
    line.resize(18, ' ');
    return line + value + tail + "\n";
}

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

}  // namespace

void write_spectrum_file(const std::string &path, const std::vector<SpectrumPoint> &points)
{
    // The last wavelength follows from the point count, so that header and data lines agree: 36
    // points end at 260 - 2 * 35 = 190 nm, 41 points at 180 nm.
    const double end = 260.0 - 2.0 * (static_cast<double>(points.size()) - 1.0);
    std::string text;
    text += "TEST SPECTRUM\n";
    text += header_line("TITLE", "collagen test");
    text += header_line("DATE", "21/12/26");
    text += header_line("TIME", "12:00:00");
    text += "SPECTROMETER/DATA SYSTEM\n";
    text += "DELTAX            -2\n";
    text += header_line("RESOLUTION", "1.000", " nm");
    text += header_line("SCANS", "3.00", " scans");
    text += header_line("XSTART", number(260.0), " nm");
    text += header_line("XEND", number(end), " nm");
    text += header_line("XSTEP", number(-2.0), " nm");
    text += header_line("BANDWIDTH", "1.00", " nm     ");
    text += header_line("RESPONSE", "2.00", " seconds");
    text += header_line("SPEED", "50.00", " nm/min ");
    for (int line = 15; line <= 24; ++line)
        text += "HEADER LINE " + std::to_string(line) + "\n";
    for (std::size_t p = 0; p < points.size(); ++p) {
        const SpectrumPoint &point = points[p];
        const double wavelength = 260.0 - 2.0 * static_cast<double>(p);
        text += number(wavelength) + " " + number(point.signal) + " " + number(point.signal_error) +
                " 350.0 0.1 0.2 " + number(point.temperature) + " 1.5 " + std::to_string(p) + "\n";
    }
    write_file(path, text);
}

std::string buffer_file_name(const std::string &cell)
{
    return "buffers/buffers #245 Cell" + cell + ".dat";
}

std::string sample_file_name(const std::string &cell, int run_number)
{
    return "Cell " + cell + "/collagen samples 4 #" + std::to_string(run_number) + " Cell" + cell +
           ".dat";
}

void write_cell(const std::string &prefix, const std::string &cell, const CellModel &model)
{
    std::filesystem::create_directories(prefix + "buffers");
    std::filesystem::create_directories(prefix + "Cell " + cell);

    std::vector<SpectrumPoint> points(static_cast<std::size_t>(model.n_points));
    for (int p = 0; p < model.n_points; ++p)
        points[static_cast<std::size_t>(p)] = model.buffer(p);
    write_spectrum_file(prefix + buffer_file_name(cell), points);

    // Spectrum s is run 249 + s and temperature step 4 + s, so the files go from #249 (step 4) to
    // #308 (step 63).
    for (int s = 0; s < 60; ++s) {
        for (int p = 0; p < model.n_points; ++p)
            points[static_cast<std::size_t>(p)] = model.sample(s, p);
        write_spectrum_file(prefix + sample_file_name(cell, 249 + s), points);
    }
}

double melt_folded_fraction(int spectrum)
{
    // The fraction is one half at 38 degrees, between spectrum 30 (37.5, f = 0.56) and spectrum 31
    // (38.25, f = 0.47).
    const double temperature = 15.0 + 0.75 * spectrum;
    return 1.0 / (1.0 + std::exp((temperature - 38.0) / 2.0));
}

double melt_temperature(int spectrum, int point)
{
    // The cell warms a little during a scan, with a small jitter on top: no two sets of points
    // of a spectrum share their mean temperature.
    return 15.0 + 0.75 * spectrum + 0.004 * point + 0.01 * ((point * 7) % 5 - 2);
}

CellModel melt_model(double noise)
{
    CellModel model;
    model.buffer = [](int p) {
        const double wavelength = 260.0 - 2.0 * p;
        return SpectrumPoint{100.0 + 0.5 * (260.0 - wavelength), 3.0, 20.0};
    };
    model.sample = [noise](int s, int p) {
        const double wavelength = 260.0 - 2.0 * p;
        auto band = [wavelength](double centre, double width) {
            const double x = (wavelength - centre) / width;
            return std::exp(-x * x);
        };
        const double native = 3000.0 * band(222.0, 6.0) - 40000.0 * band(197.5, 5.0);
        const double unfolded = -20000.0 * band(199.0, 6.0) - 2000.0 * band(225.0, 8.0);
        const double f = melt_folded_fraction(s);
        // A fixed pseudo-random noise: the same files in every test run.
        const double jitter = std::sin(12.9898 * (s * 37 + p) + 78.233) * 43758.5453;
        // The fractional part, in [0, 1), is stretched to [-1, 1), so a noise of 0.01 moves the
        // signal by at most 200. The seed s * 37 + p is different for each pair as long as p stays
        // below 37.
        const double unit_noise = 2.0 * (jitter - std::floor(jitter)) - 1.0;
        const double signal = f * native + (1.0 - f) * unfolded + noise * 20000.0 * unit_noise;
        // The sample carries the same baseline as the buffer, 100 + p, so that subtracting the
        // buffer leaves the melt signal alone.
        return SpectrumPoint{signal + 100.0 + 0.5 * (260.0 - wavelength), 200.0,
                             melt_temperature(s, p)};
    };
    return model;
}

ResultFile parse_result_file(const std::string &path)
{
    ResultFile result;
    std::istringstream lines(read_file(path));
    std::getline(lines, result.header);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream tokens(line);
        std::vector<double> row;
        std::string token;
        while (std::getline(tokens, token, ' ')) {
            char *end = nullptr;
            row.push_back(std::strtod(token.c_str(), &end));
            // strtod also stops at the terminator of an empty token, so two blanks in a row need
            // the first check. ADD_FAILURE records the problem and lets the parsing go on.
            if (token.empty() || *end != '\0')
                ADD_FAILURE() << path << ": \"" << token << "\" is not a number";
        }
        result.rows.push_back(row);
    }
    return result;
}
