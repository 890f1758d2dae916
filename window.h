#ifndef CD_WINDOW_H
#define CD_WINDOW_H

#include "settings.h"

// Point p of every spectrum lies at kTopWavelength - kWavelengthStep * p nm.
constexpr int kTopWavelength = 260;
constexpr int kWavelengthStep = 2;

// The part of the sample spectra that a run keeps. Every spectrum starts at 260 nm and steps
// down by 2 nm, so point p lies at 260 - 2p nm; temperature step s is sample spectrum s - 4.
struct WindowNumbers {
    int n_wavelengths;  // wavelengths kept: columns of the data matrix
    int col_first;      // first sample point kept
    int col_end;        // first sample point after the window
    int row_first;      // first sample spectrum kept
    int row_last;       // last sample spectrum kept, itself included
    int n_temperatures; // temperature steps kept: rows of the data matrix
};

// Checks the window and component settings before any file is read: 4 <= -t <= -u <= 63,
// -m <= -n - 2 <= 258 (two wavelengths at least) with -n even (an odd upper bound would label
// every kept point 1 nm off), and -l either -1 or from 1 to the smaller of the kept steps and
// the kept wavelengths less one.
// A setting outside them ends the process with status 1 and a message on standard error.
void check_window_settings(const runSettings &settings);

// The window numbers of settings that passed check_window_settings.
WindowNumbers window_numbers(const runSettings &settings);

// Ends the process with status 1 and a message unless the spectra hold every point of the window.
void check_window_fits(const runSettings &settings, int n_points);

#endif
