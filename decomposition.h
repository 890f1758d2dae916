#ifndef CD_DECOMPOSITION_H
#define CD_DECOMPOSITION_H

#include "settings.h"

#include <itpp/itbase.h>

// What the decomposition of a data matrix (rows: temperature steps, columns: wavelengths) gives,
// with exactly as many components as the library produced.
struct Decomposition {
    itpp::mat eigenvectors; // principal eigenvectors, one per column, largest eigenvalue first
    itpp::mat mixing;       // ICA only: one column per component
    itpp::mat separating;   // ICA only: one row per component
    itpp::mat components;   // one basis spectrum per row, one column per wavelength
};

// Ends the process with status 1 and the library's list of names unless the contrast function
// and the approach are names the library takes; the contrast function is looked at first.
void check_fastica_names(const runSettings &settings);

// Runs IT++'s FastICA, or its PCA alone, on the data matrix with the run's settings. With -l -1
// the library's own count is kept, but never more than the kept steps, the kept wavelengths
// less one, or the eigenvalues above round-off (the largest times the row count times the
// machine epsilon); every result then comes from one separation with that count. A count asked
// for must lie within the eigenvalues that the library kept and that are above round-off. An
// unknown contrast function or approach name, a failed separation, or fewer components than
// asked for end the process with status 1 and a message on standard error. Prints nothing and
// writes no file, so that a run that ends here leaves every result file as it was.
Decomposition decompose(const itpp::mat &data_matrix, const runSettings &settings);

// Prints "ICA Complete!" or "PCA Complete!", then writes "EigenVectors_(E).txt" and
// "Independent_Components.txt", and in ICA mode also "Mixing_matrix_(A).txt" and
// "Unmixing_matrix_(W).txt", under the output prefix.
void write_decomposition(const Decomposition &result, const runSettings &settings);

#endif
