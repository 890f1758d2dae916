#include "cd_data/cd_data.h"

#include "cd_data/record_fields.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

// The record keeps no capacity, yet its release must find every row of every column. So each
// column's array of row pointers gets one slot more than the record has spectra, and that last
// slot holds the address of this marker, which no row ever has: the release walks a column up
// to the marker. The marker is never read or written through.
double end_of_column_marker;

double *const kEndOfColumn = &end_of_column_marker;

// A negative count is no size. new[] fails on it too, but by asking for an impossible byte
// count, which AddressSanitizer reports as an error of its own; failing here raises the standard
// exception in every build.
void require_size(int n)
{
    if (n < 0)
        throw std::bad_array_new_length();
}

// n null row pointers followed by the end marker.
double **new_column(int n)
{
    double **rows = new double *[static_cast<std::size_t>(n) + 1]();
    rows[n] = kEndOfColumn;
    return rows;
}

double *new_row(int n_points)
{
    require_size(n_points);
    return new double[n_points]();
}

// Releases every row of the column, then the column itself.
void delete_column(double **&rows)
{
    if (rows == nullptr)
        return;
    for (double **row = rows; *row != kEndOfColumn; ++row)
        delete[] *row;
    delete[] rows;
    rows = nullptr;
}

cdData null_record()
{
    cdData record;
    for (std::string *cdData::*text : kHeaderTexts)
        record.*text = nullptr;
    for (double *cdData::*number : kHeaderNumbers)
        record.*number = nullptr;
    for (double **cdData::*column : kDataColumns)
        record.*column = nullptr;
    record.n_spectra = 0;
    record.n_points = 0;
    return record;
}

}  // namespace

cdData initialize_cdData(int n)
{
    cdData record = null_record();
    try {
        require_size(n);  // before anything is allocated
        for (std::string *cdData::*text : kHeaderTexts)
            record.*text = new std::string[n];
        for (double *cdData::*number : kHeaderNumbers)
            record.*number = new double[n]();
        for (double **cdData::*column : kDataColumns)
            record.*column = new_column(n);
    } catch (...) {
        delete_cdData(record);
        throw;
    }
    return record;
}

void delete_cdData(cdData &record)
{
    for (std::string *cdData::*text : kHeaderTexts) {
        delete[] (record.*text);
        record.*text = nullptr;
    }
    for (double *cdData::*number : kHeaderNumbers) {
        delete[] (record.*number);
        record.*number = nullptr;
    }
    for (double **cdData::*column : kDataColumns)
        delete_column(record.*column);
    record.n_spectra = 0;
    record.n_points = 0;
}

namespace {

// Spectrum `from` of `source` into spectrum `to` of `window`: texts, numbers and the points
// col_first..col_end-1 of every column, renumbered from 0.
void copy_spectrum(const cdData &source, int from, cdData &window, int to, int col_first,
                   int col_end)
{
    for (std::string *cdData::*text : kHeaderTexts)
        (window.*text)[to] = (source.*text)[from];
    for (double *cdData::*number : kHeaderNumbers)
        (window.*number)[to] = (source.*number)[from];
    if (col_end <= col_first)
        return;
    for (double **cdData::*column : kDataColumns) {
        const double *row = (source.*column)[from];
        std::copy(row + col_first, row + col_end, (window.*column)[to]);
    }
}

}  // namespace

cdData crop_CD_Data(cdData source, int n_rows, int n_cols, int row_first, int row_last,
                    int col_end, int col_first)
{
    cdData window = initialize_cdData(n_rows);
    try {
        for (int r = 0; r < n_rows; ++r)
            for (double **cdData::*column : kDataColumns)
                (window.*column)[r] = new_row(n_cols);
    } catch (...) {
        delete_cdData(window);
        throw;
    }
    for (int s = row_first; s <= row_last; ++s)
        copy_spectrum(source, s, window, s - row_first, col_first, col_end);
    window.n_spectra = std::max(0, row_last - row_first + 1);
    window.n_points = n_cols;
    return window;
}
