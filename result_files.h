#ifndef CD_RESULT_FILES_H
#define CD_RESULT_FILES_H

#include <itpp/itbase.h>

#include <string>

// Writers of the result text files. Each creates or replaces the file at `path` (opened as
// given, "w" mode), writes a header line "<title> [<size>]" and the values in "%.6f" form, one
// blank between the values of a matrix row and a line feed after every line, and closes it.
// A file that cannot be opened, written or closed ends the process with status 1 after the
// writer's message, "Filepath:\t" and the path on standard error.

// "Temperatures_(C) [count]", then one value per line.
void write_temperatures(double *values, int count, std::string path);

// "Wavelengths_(nm) [count]", then one value per line.
void write_wavelengths(double *values, int count, std::string path);

// "Eigen Values (D) [size]", then one element per line.
void write_eigen_values(itpp::vec values, std::string path);

// "Eigen Vectors (E) [rowsxcols]", then one matrix row per line.
void write_eigen_vectors(itpp::mat matrix, std::string path);

// "Independent Components [rowsxcols]", then one component per line.
void write_components(itpp::mat matrix, std::string path);

// "Mixing Matrix (A) [rowsxcols]", then one matrix row per line.
void write_mixing_matrix(itpp::mat matrix, std::string path);

// "Separating Matrix (W) [rowsxcols]", then one matrix row per line.
void write_unmixing_matrix(itpp::mat matrix, std::string path);

#endif
