#ifndef CD_ANALYSIS_RUN_H
#define CD_ANALYSIS_RUN_H

#include "settings.h"

// The analysis of one cell, from the input files to the result files: checks the settings,
// reads the buffer and the sixty sample spectra, subtracts the buffer, keeps the window,
// decomposes the data matrix with IT++'s FastICA (or its PCA alone), then writes the temperature
// and wavelength lists and the result matrices and, when asked, plots the basis spectra.
// Returns 0 after a complete run; every failure ends the process with status 1 after a message
// on standard error, and one met before the first result file leaves every file as it was.
int run_analysis(const runSettings &settings);

#endif
