#ifndef CD_RESULT_FILES_H
#define CD_RESULT_FILES_H

#include <itpp/itbase.h>

#include <string>

// Writers of the result text files. Each creates or replaces the file at `path` (taken as
// given), writes a header line "<title> [<size>]" and the values in "%.6f" form, one blank
// between the values of a matrix row and a line feed after every line, and closes it.
// The file is written whole or not at all: the text goes to a hidden temporary file in the
// folder of `path` (".<pid>-<n>.tmp"), which takes the name of `path` by one rename once every
// write and the close succeeded, and is removed on a failure, so that a file already at `path`
// then stays as it was. A temporary file that cannot be made for another reason than the
// folder's permissions (a full disk, a read-only file system) is a file that cannot be opened,
// and the earlier file stays as it was too. A new file gets the mode that fopen "w" would give
// it (0666 less the umask, or what a default ACL of the folder gives); a replaced file keeps
// its group, every mode bit (set-user-ID, set-group-ID and sticky included) and its extended
// attributes (its ACL among them), and gets no other. What a replacement would not keep or
// cannot make is written in place as by fopen "w": a symbolic link (its target is written), a
// device or FIFO, a file with more than one hard link or of another owner, a file whose group,
// mode or attributes the temporary file cannot be given, and a file in a folder whose
// permissions refuse a new file. A file that may not be written is refused as fopen "w"
// refuses it, and stays as it is.
// IT++ keeps every matrix with no row or no column as 0 x 0: its file is the header alone,
// ending in [0x0]. Were a matrix with rows and no column to arrive, each row would be an
// empty line, so that the file keeps one line per row.
// A file that cannot be opened ends the process with status 1 after "ERROR in <writer>!!!",
// "Output <kind> file could not be opened.", a blank line, "Filepath:\t" and the path on
// standard error; a write, a close or the replacement that fails (a full disk, a file size limit)
// does the same with "could not be written". Files written before stay as they are.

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
