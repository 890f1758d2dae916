/*
 * Checks the life cycle of a cdData record: creation with a given capacity, plain copying,
 * release, and cropping a window out of a larger record. The loops go through the member pointers
 * in kHeaderTexts, kHeaderNumbers and kDataColumns, so a member listed there is covered without
 * naming it. Arrays and rows are held by raw pointers, so a record that was created must reach
 * delete_cdData once, even when a plain copy shares its arrays. The WindowCopy fixture fills a
 * source record with values that encode their own position, and its tests compare crops with them.
 */
#include "cd_data/cd_data.h"
#include "cd_data/record_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace {

TEST(SpectraRecord, FreshRecordHoldsEmptyTextsZeroNumbersAndNoRows)
{
    // Capacity 0 belongs here because the arrays must be non-null even then; the element loops
    // below simply do nothing for it.
    for (int n : {0, 1, 60}) {
        SCOPED_TRACE("capacity " + std::to_string(n));
        cdData record = initialize_cdData(n);
        // The capacity is not the count in use: a record created for 60 spectra still starts with
        // both counters at 0.
        EXPECT_EQ(record.n_spectra, 0);
        EXPECT_EQ(record.n_points, 0);
        for (std::string *cdData::*text : kHeaderTexts) {
            ASSERT_NE(record.*text, nullptr);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ((record.*text)[i], "");
        }
        for (double *cdData::*number : kHeaderNumbers) {
            ASSERT_NE(record.*number, nullptr);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ((record.*number)[i], 0.0);
        }
        // Only the array of row pointers exists at this stage. The rows stay null until someone
        // allocates them with new double[], as the tests below do.
        for (double **cdData::*column : kDataColumns) {
            ASSERT_NE(record.*column, nullptr);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ((record.*column)[i], nullptr);
        }
        delete_cdData(record);
    }
}

TEST(SpectraRecord, NegativeCountRaisesBadAlloc)
{
    for (int n : {-1, INT_MIN}) {
        SCOPED_TRACE("count " + std::to_string(n));
        // EXPECT_THROW accepts derived types too, so std::bad_array_new_length, thrown by a new
        // expression for a negative length, also passes.
        EXPECT_THROW(initialize_cdData(n), std::bad_alloc);
    }
}

TEST(SpectraRecord, CopySharesArraysAndRows)
{
    cdData record = initialize_cdData(2);
    record.signal[1] = new double[3]();
    // Copying the struct copies the pointers, so a write through either record shows in the other.
    cdData copy = record;
    copy.signal[1][2] = 4.5;
    copy.text_field_2[0] = "Cell1";
    copy.range_step[1] = 2.0;
    EXPECT_EQ(record.signal[1][2], 4.5);
    EXPECT_EQ(record.text_field_2[0], "Cell1");
    EXPECT_EQ(record.range_step[1], 2.0);
    // Only one of the two is released, since releasing the copy as well would delete the same
    // arrays twice.
    delete_cdData(record);
}

// The rows given here are released by delete_cdData alone; the sanitizer build's leak check
// fails this test if any row, array or text stays allocated.
TEST(SpectraRecord, DeleteReleasesEverythingAndNullsEveryPointer)
{
    cdData record = initialize_cdData(3);
    // A hundred characters do not fit the small buffer inside common std::string implementations,
    // so this text owns heap memory that is lost unless its destructor runs.
    record.text_field_1[2] = std::string(100, 'x');
    // Row 1 stays null and the other two differ in length, so the release must cope with missing
    // rows and cannot rely on equal ones.
    for (double **cdData::*column : kDataColumns) {
        (record.*column)[0] = new double[36]();
        (record.*column)[2] = new double[41]();
    }
    // Non-zero counters make the zeros expected below the work of delete_cdData, not a leftover
    // from initialization.
    record.n_spectra = 3;
    record.n_points = 41;

    delete_cdData(record);

    for (std::string *cdData::*text : kHeaderTexts)
        EXPECT_EQ(record.*text, nullptr);
    for (double *cdData::*number : kHeaderNumbers)
        EXPECT_EQ(record.*number, nullptr);
    for (double **cdData::*column : kDataColumns)
        EXPECT_EQ(record.*column, nullptr);
    EXPECT_EQ(record.n_spectra, 0);
    EXPECT_EQ(record.n_points, 0);

    delete_cdData(record);  // a second release finds only null pointers
    EXPECT_EQ(record.signal, nullptr);
}

// A sixty-spectrum record of 36 points in which every text, number and point differs from every
// other, so that a value copied from the wrong place shows.
class WindowCopy : public ::testing::Test {
protected:
    static constexpr int kSpectra = 60;
    static constexpr int kPoints = 36;

    static double point_value(int column, int spectrum, int point)
    {
        // Points stay below 100 and spectra below 1000, so the parts cannot overlap: column 6,
        // spectrum 5, point 9 gives 700509. Adding 1 to the column keeps values away from the 0.0
        // expected outside a window.
        return (column + 1) * 100000.0 + spectrum * 100.0 + point;
    }

    void SetUp() override
    {
        source = initialize_cdData(kSpectra);
        for (int s = 0; s < kSpectra; ++s) {
            for (int t = 0; t < kHeaderTextCount; ++t)
                (source.*kHeaderTexts[t])[s] = "text " + std::to_string(t) + " of " +
                                                std::to_string(s);
            // The extra 0.5 keeps even the first number different from 0.0; number 7 of spectrum 2
            // is 7002.5.
            for (int f = 0; f < kHeaderNumberCount; ++f)
                (source.*kHeaderNumbers[f])[s] = f * 1000.0 + s + 0.5;
            for (int c = 0; c < kDataColumnCount; ++c) {
                double *row = new double[kPoints];
                for (int p = 0; p < kPoints; ++p)
                    row[p] = point_value(c, s, p);
                (source.*kDataColumns[c])[s] = row;
            }
        }
        source.n_spectra = kSpectra;
        source.n_points = kPoints;
    }

    void TearDown() override { delete_cdData(source); }

    cdData source;
};

struct WindowCase {
    const char *name;
    // row_last is inclusive but col_end is exclusive, and the end column comes before the first
    // one, as in the crop_CD_Data call. Rows 4 to 36 are therefore 33 spectra, and columns 5 to 36
    // are 31 points.
    int n_rows, n_cols, row_first, row_last, col_end, col_first;
};

TEST_F(WindowCopy, CopiesExactlyTheWindowIntoFreshRows)
{
    const WindowCase cases[] = {
        {"the run's defaults, spectra 0 to 59", 60, 36, 0, 59, 36, 0},
        {"wavelengths 250 to 190 of steps 8 to 40", 60, 31, 4, 36, 36, 5},
        {"one spectrum", 60, 36, 7, 7, 36, 0},
        {"no spectrum", 60, 36, 7, 6, 36, 0},
        {"points 5 to 9", 60, 5, 0, 59, 10, 5},
        {"no point", 60, 5, 3, 4, 5, 5},
        {"a capacity larger than the window", 10, 36, 20, 24, 36, 0},
        {"no capacity", 0, 36, 0, -1, 36, 0},
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.name);
        cdData window = crop_CD_Data(source, c.n_rows, c.n_cols, c.row_first, c.row_last,
                                     c.col_end, c.col_first);
        const int spectra = std::max(0, c.row_last - c.row_first + 1);
        const int points = std::max(0, c.col_end - c.col_first);
        EXPECT_EQ(window.n_spectra, spectra);
        // n_points is the requested row length, not the number of points copied: the "no point"
        // case copies none and still reports 5.
        EXPECT_EQ(window.n_points, c.n_cols);
        for (int r = 0; r < c.n_rows; ++r) {
            const bool in_window = r < spectra;
            const int s = c.row_first + r;
            for (int t = 0; t < kHeaderTextCount; ++t)
                EXPECT_EQ((window.*kHeaderTexts[t])[r],
                          in_window ? (source.*kHeaderTexts[t])[s] : "");
            for (int f = 0; f < kHeaderNumberCount; ++f)
                EXPECT_EQ((window.*kHeaderNumbers[f])[r],
                          in_window ? (source.*kHeaderNumbers[f])[s] : 0.0);
            for (int col = 0; col < kDataColumnCount; ++col) {
                const double *row = (window.*kDataColumns[col])[r];
                // Unlike a fresh record, a crop has rows for its whole capacity. With capacity 10
                // and spectra 20 to 24, rows 5 to 9 exist and hold zeros.
                ASSERT_NE(row, nullptr) << "spectrum " << r;
                if (in_window) {
                    EXPECT_NE(row, (source.*kDataColumns[col])[s]);
                }
                for (int q = 0; q < c.n_cols; ++q) {
                    const bool copied = in_window && q < points;
                    EXPECT_EQ(row[q], copied ? point_value(col, s, c.col_first + q) : 0.0)
                        << "column " << col + 1 << ", spectrum " << r << ", point " << q;
                }
            }
        }
        delete_cdData(window);
    }
}

TEST_F(WindowCopy, CopyAndSourceAreIndependentBothWays)
{
    // Window row 0 is source spectrum 2 and window point 0 is source point 5, so
    // window.temperature[3][4] corresponds to source.temperature[5][9].
    cdData window = crop_CD_Data(source, 60, 5, 2, 10, 10, 5);

    window.signal[0][0] = -1.0;
    window.temperature[3][4] = -2.0;
    window.text_field_1[0] = "changed";
    window.range_start[0] = -3.0;
    EXPECT_EQ(source.signal[2][5], point_value(1, 2, 5));
    EXPECT_EQ(source.temperature[5][9], point_value(6, 5, 9));
    EXPECT_EQ(source.text_field_1[2], "text 0 of 2");
    EXPECT_EQ(source.range_start[2], 2002.5);

    source.signal[2][6] = -4.0;
    source.text_field_3[2] = "changed too";
    source.number_field_8[2] = -5.0;
    EXPECT_EQ(window.signal[0][1], point_value(1, 2, 6));
    EXPECT_EQ(window.text_field_3[0], "text 2 of 2");
    EXPECT_EQ(window.number_field_8[0], 7002.5);

    delete_cdData(window);
}

TEST_F(WindowCopy, NegativeSizesRaiseBadAlloc)
{
    EXPECT_THROW(crop_CD_Data(source, -1, 5, 0, 0, 5, 0), std::bad_alloc);
    // Two spectra are requested here, so the negative row length really reaches an allocation,
    // unlike in the empty crop below.
    EXPECT_THROW(crop_CD_Data(source, 2, -1, 0, 0, 0, 0), std::bad_alloc);

    // No spectrum to give rows to: a negative row length is never used.
    cdData empty = crop_CD_Data(source, 0, -1, 0, -1, 0, 0);
    EXPECT_EQ(empty.n_spectra, 0);
    delete_cdData(empty);
}

}  // namespace
