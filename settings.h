#ifndef CD_SETTINGS_H
#define CD_SETTINGS_H

#include <string>

// The settings of one run, filled once from the command line and read by the analysis run and
// the basis-spectra plot. Absent options keep the values below; the FastICA ones are the
// library's own defaults, so leaving an option out changes nothing in the decomposition.
struct runSettings {
    std::string input_prefix;       // -i: put in front of every input path, no separator added
    std::string output_prefix;      // -o: put in front of every result file name
    std::string cell_number;        // -c: spectrometer cell, part of the input file names
    int wavelength_min = 190;       // -m: lower end of the wavelength window, nm
    int wavelength_max = 260;       // -n: upper end of the wavelength window, nm
    int first_temperature = 4;      // -t: first temperature step kept (steps count from 4)
    int last_temperature = 63;      // -u: last temperature step kept, itself included
    int n_components = -1;          // -l: components asked for; -1 lets the library decide
    std::string contrast_function;  // -g: "POW3", "TANH", "GAUSS" or "SKEW"
    std::string ica_approach;       // -j: "DEFL" or "SYMM"
    bool plot_results = false;      // -q: draw the basis spectra after the result files
    double a1 = 1.0;                // -a: FastICA a1 (tanh contrast)
    double a2 = 1.0;                // -b: FastICA a2 (gauss contrast)
    double mu = 1.0;                // -d: FastICA step size
    double epsilon = 0.0001;        // -e: FastICA convergence tolerance
    bool fine_tune = true;          // -f: FastICA fine tuning
    bool stabilization = false;     // -k: FastICA stabilised iteration
    bool pca_only = false;          // -p: stop after the principal component analysis
};

#endif
