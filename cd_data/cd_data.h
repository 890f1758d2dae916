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

// Releases every array of the record, the rows of its data columns included, and sets each
// released pointer to null. Null pointers are skipped, so a record can be released twice.
void delete_cdData(cdData &record);

// Reads one spectrometer text export into spectrum `index` of `record` and sets the record's
// n_points to the file's point count. A file that cannot be opened, or that breaks the format,
// ends the process with status 1 after a message on standard error; the record is then left
// untouched.
void read_CD_Data(std::string path, cdData &record, int index);

// A new record of capacity n_rows, each spectrum with nine rows of n_cols points, holding the
// spectra row_first..row_last of `source` (renumbered from 0) and in each the points
// col_first..col_end-1. It shares no array or row with `source`.
cdData crop_CD_Data(cdData source, int n_rows, int n_cols, int row_first, int row_last,
                    int col_end, int col_first);

#endif
