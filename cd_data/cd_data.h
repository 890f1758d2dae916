#ifndef CD_DATA_CD_DATA_H
#define CD_DATA_CD_DATA_H

#include <string>

// A set of spectra: per spectrum three header texts and eight header numbers, per spectrum and
// point nine data columns. Every field is an array with one element per spectrum; a data column
// holds one row pointer per spectrum, row i being a new[] array of one double per point.
// Copying a record copies the pointers only: the copy shares every array and row.
struct cdData {
    std::string *text_field_1;  // header line 2
    std::string *text_field_2;  // header line 3
    std::string *text_field_3;  // header line 4
    double *number_field_1;     // header line 7
    double *number_field_2;     // header line 8
    double *range_start;        // header line 9: start of the scan range
    double *range_end;          // header line 10: end of the scan range
    double *range_step;         // header line 11: step of the scan range
    double *number_field_6;     // header line 12
    double *number_field_7;     // header line 13
    double *number_field_8;     // header line 14
    double **column_1;
    double **signal;            // data column 2, the analysed signal
    double **signal_error;      // data column 3, the error of the signal
    double **column_4;
    double **column_5;
    double **column_6;
    double **temperature;       // data column 7, the sample temperature
    double **column_8;
    double **column_9;
    int n_spectra;              // spectra in use; set by the record's user
    int n_points;               // point count of the spectrum file read last into the record
};

// A record for n spectra: empty header texts, zero header numbers, null row pointers and zero
// counts. A negative n raises std::bad_alloc before anything is allocated.
cdData initialize_cdData(int n);

// Releases every array of a record made by initialize_cdData or crop_CD_Data, the rows of its
// data columns included (each a new[] array that the record owns), sets each released pointer
// to null and both counts to 0. Null pointers are skipped, so a record can be released twice.
// Copies of the record still point to the released arrays.
void delete_cdData(cdData &record);

// Reads one spectrometer text export into spectrum `index` of `record` (0 <= index < its
// capacity, not tested): header texts and numbers, nine new rows of the file's point count, and
// the record's n_points; rows the spectrum had before are released. A file that cannot be
// opened, or that breaks the format (see cd_data/spectrum_parser.h), ends the process with
// status 1 after "ERROR!!!", a line saying what is wrong and the path on standard error, and for
// a file that could not be opened the system's reason on a line after the path; the record is
// then left untouched.
void read_CD_Data(std::string path, cdData &record, int index);

// A new record of capacity n_rows, each spectrum with nine zeroed rows of n_cols points, holding
// the spectra row_first..row_last of `source` (renumbered from 0) and in each the points
// col_first..col_end-1; its n_spectra is the window's spectrum count, its n_points n_cols. It
// shares no array or row with `source`. The caller keeps the window inside `source` and inside
// the new record; nothing is tested. A negative n_rows, or a negative n_cols with n_rows > 0,
// raises std::bad_alloc.
cdData crop_CD_Data(cdData source, int n_rows, int n_cols, int row_first, int row_last,
                    int col_end, int col_first);

#endif
