#ifndef CD_RESULT_FILES_H
#define CD_RESULT_FILES_H

#include <itpp/itbase.h>

#include <string>

// Writers of the result text files. Each creates or replaces the file at `path` (opened as
// given, "w" mode), writes a header line "<title> [<size>]" and the values in "%.6f" form, one
// blank between the values of a matrix row and a line feed after every line, and closes it.
// IT++ keeps every matrix with no row or no column as 0 x 0: its file is the header alone,
// ending in [0x0]. Were a matrix with rows and no column to arrive, each row would be an
// empty line, so that the file keeps one line per row.
// A file that cannot be opened ends the process with status 1 after "ERROR in <writer>!!!",
// "Output <kind> file could not be opened.", a blank line, "Filepath:\t" and the path on
// standard error; a write or a close that fails (a full disk) does the same with "could not be
// written". Files written before stay as they are.

// "Temperatures_(C) [count]", then one value per line; `values` holds at least `count` values.
// A count of 0 or below writes the header alone, with the count as passed.
void write_temperatures(double *values, int count, std::string path);

// "Wavelengths_(nm) [count]", then one value per line, as write_temperatures.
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
