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

// Runs IT++'s FastICA, or its PCA alone, on the data matrix with the run's settings and prints
// "ICA Complete!" or "PCA Complete!". With -l -1 the library's own count is kept, but never
// more than the kept steps, the kept wavelengths less one, or the eigenvalues above round-off
// (the largest times the row count times the machine epsilon); every result then comes from
// one separation with that count. An unknown contrast function or approach name, a failed
// separation, or fewer components than asked for end the process with status 1 and a message
// on standard error.
Decomposition decompose(const itpp::mat &data_matrix, const runSettings &settings);

// Writes "EigenVectors_(E).txt" and "Independent_Components.txt", and in ICA mode also
// "Mixing_matrix_(A).txt" and "Unmixing_matrix_(W).txt", under the output prefix.
void write_decomposition(const Decomposition &result, const runSettings &settings);

#endif
