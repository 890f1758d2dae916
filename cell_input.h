#ifndef CD_CELL_INPUT_H
#define CD_CELL_INPUT_H

#include "cd_data/cd_data.h"
#include "settings.h"

#include <string>

// The input files of one cell, read into records, and the buffer subtraction. Temperature step
// s (4 to 63) is sample spectrum s - 4, read from run 245 + s.

constexpr int kSampleCount = 60;
constexpr int kFirstSampleRun = 249;

// input_prefix + "buffers/buffers #245 Cell" + cell + ".dat"
std::string buffer_path(const runSettings &settings);

// input_prefix + "Cell " + cell + "/collagen samples 4 #" + run + " Cell" + cell + ".dat"
std::string sample_path(const runSettings &settings, int run_number);

// The buffer spectrum as spectrum 0 of a one-spectrum record.
cdData read_buffer(const runSettings &settings);

// The sixty sample spectra, spectrum i from run 249 + i, with n_spectra 60. Once all are read,
// every file must have the buffer's point count, since the subtraction and the window rely on
// one count for all; a file that differs ends the process with status 1 and a message naming
// it. A file that cannot be read ends the process as read_CD_Data says.
cdData read_samples(const runSettings &settings, const cdData &buffer);

// Subtracts the buffer's signal from every sample spectrum's, point by point, and replaces each
// sample error by the square root of the sum of its square and the buffer error's square. The
// other columns, and the buffer, stay as read.
void subtract_buffer(cdData &samples, const cdData &buffer);

#endif
