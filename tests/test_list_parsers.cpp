/*
 * Checks the overloads of fillArray, which split text into an array of strings or into a table of
 * doubles, storing a field once its separator has been read. Each destination with cells is filled
 * with a sentinel before the call, so the comparison afterwards reveals both a missing store and
 * one too many. The table tests hand over separately allocated rows, first with text that fits and
 * then with explicit row and column limits that the text may exceed. The last test passes a null
 * table with an empty shape, where a single store would crash.
 */
#include "list_parsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string untouched = "untouched";

struct StringCase {
    const char *name;
    std::string text;
    // Upper limit on stored fields; 0 and negative values store nothing.
    int max_fields;
    std::vector<std::string> stored;  // elements 0 .. k-1; the rest must stay untouched
};

TEST(ListParsers, StringFormStoresTheFieldsClosedByCommasUpToTheMaximum)
{
    const StringCase cases[] = {
        {"empty text", "", 5, {}},
        {"no comma closes the field", "abc", 5, {}},
        {"unclosed last field dropped", "a,b,c", 5, {"a", "b"}},
        {"every field closed", "a,b,c,", 5, {"a", "b", "c"}},
        {"empty field", "a,,b,", 5, {"a", "", "b"}},
        {"maximum reached, later commas ignored", "a,b,c,", 2, {"a", "b"}},
        {"maximum 0", "a,b,", 0, {}},
        {"negative maximum", "a,b,", -1, {}},
        {"blanks stay in the field", " a ,", 5, {" a "}},
        {"line end and tab stay in the field", "\na\t,b,", 5, {"\na\t", "b"}},
        {"semicolon is an ordinary character", "1;2,3,", 5, {"1;2", "3"}},
    };
    for (const StringCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Six elements, one more than the largest maximum in the cases, so a store just past the
        // limit lands in a checked element.
        std::vector<std::string> storage(6, untouched);
        std::string *fields = storage.data();
        fillArray(c.text, fields, c.max_fields);
        EXPECT_EQ(fields, storage.data()) << "the pointer must not change";
        for (std::size_t i = 0; i < storage.size(); ++i) {
            SCOPED_TRACE("element " + std::to_string(i));
            // For "a,b,c," with maximum 2, elements 0 and 1 must be "a" and "b", and elements 2 to
            // 5 must still hold the sentinel.
            EXPECT_EQ(storage[i], i < c.stored.size() ? c.stored[i] : untouched);
        }
    }
}

// A heap table whose rows are each their own new[] block, so that a write outside the shape
// asked for is caught by AddressSanitizer. Every cell starts at `untouched_value`.
const double untouched_value = -999.0;

class Table {
public:
    // Both sizes must not be negative, since they are converted to an unsigned type for the
    // allocation. The tests that need such shapes use a null pointer instead of a Table.
    Table(int rows, int columns) : rows_(static_cast<std::size_t>(rows))
    {
        pointers_ = new double *[rows_];
        for (std::size_t r = 0; r < rows_; ++r) {
            pointers_[r] = new double[static_cast<std::size_t>(columns)];
            for (int c = 0; c < columns; ++c)
                pointers_[r][c] = untouched_value;
        }
    }
    ~Table()
    {
        // The rows are freed through the same pointers that the tests hand out, so a callee may
        // write cells but must not replace a row pointer.
        for (std::size_t r = 0; r < rows_; ++r)
            delete[] pointers_[r];
        delete[] pointers_;
    }
    // The table owns its rows; a member-wise copy would free them twice.
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Returned by reference so that a callee taking the pointer by reference can be given the
    // member itself, and a change to it would show up in the test.
    double **&pointers() { return pointers_; }

private:
    std::size_t rows_;
    double **pointers_;
};

// `expected` gives every cell of the table, untouched ones as untouched_value.
void expect_table(Table &table, const std::vector<std::vector<double>> &expected)
{
    // The loops follow the shape of `expected`, which must fit inside the table; cells beyond it
    // are not looked at. Equality is exact, so a NaN cannot be expected through this helper.
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
            EXPECT_EQ(table.pointers()[r][c], expected[r][c]);
        }
}

struct TableCase {
    const char *name;
    std::string text;
    std::vector<std::vector<double>> expected;  // a 3 x 3 table after the call
};

// Short name that keeps the expected tables below readable.
const double U = untouched_value;

TEST(ListParsers, TableFormStoresEachClosedFieldsNumberAtItsPosition)
{
    // A comma stores the field and moves one column on; a semicolon stores it and moves to column
    // 0 of the next row. So "1;2,3,4;5," puts 1 at row 0, fills row 1 with 2, 3 and 4, and puts 5
    // at row 2. In ";;" each semicolon closes an empty field, which gives 0 in column 0 of two
    // rows.
    const TableCase cases[] = {
        {"empty text", "", {{U, U, U}, {U, U, U}, {U, U, U}}},
        {"two full rows", "1,2;3,4;", {{1, 2, U}, {3, 4, U}, {U, U, U}}},
        {"unclosed last field dropped", "1,2;3,4", {{1, 2, U}, {3, U, U}, {U, U, U}}},
        {"empty field before ';' is 0", "1,2,;", {{1, 2, 0}, {U, U, U}, {U, U, U}}},
        {"empty rows", ";;", {{0, U, U}, {0, U, U}, {U, U, U}}},
        {"leading blank skipped, trailing text ignored", " 2.5x,", {{2.5, U, U}, {U, U, U},
                                                                   {U, U, U}}},
        {"line end leads the next field", "1,2;\n3,4;", {{1, 2, U}, {3, 4, U}, {U, U, U}}},
        {"exponent, and no number gives 0", "1e2;abc;", {{100, U, U}, {0, U, U}, {U, U, U}}},
        {"rows of unequal length", "1;2,3,4;5,", {{1, U, U}, {2, 3, 4}, {5, U, U}}},
        {"hexadecimal and negative", "0x10,-0.5;", {{16, -0.5, U}, {U, U, U}, {U, U, U}}},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.name);
        Table table(3, 3);
        double **before = table.pointers();
        fillArray(c.text, table.pointers());
        EXPECT_EQ(table.pointers(), before) << "the table pointer must not change";
        expect_table(table, c.expected);
    }
}

TEST(ListParsers, TableFormTakesStrtodsSpecialValues)
{
    // One row with a cell for each of the four closed fields; this form is given no limits, so the
    // table has to be large enough for the text.
    Table table(1, 4);
    fillArray("inf,-INFINITY,nan,1e999,", table.pointers());
    EXPECT_EQ(table.pointers()[0][0], HUGE_VAL);
    EXPECT_EQ(table.pointers()[0][1], -HUGE_VAL);
    // A NaN differs from itself, so equality could not confirm it.
    EXPECT_TRUE(std::isnan(table.pointers()[0][2]));
    EXPECT_EQ(table.pointers()[0][3], HUGE_VAL) << "out of range gives strtod's infinity";
}

struct BoundedCase {
    const char *name;
    std::string text;
    int rows;
    int columns;
    std::vector<std::vector<double>> expected;  // the whole table of rows x columns
};

// Each table has exactly the shape handed in, so a field stored outside it is an
// out-of-bounds write under AddressSanitizer as well as a wrong cell here.
TEST(ListParsers, BoundedTableFormSkipsFieldsOutsideTheTable)
{
    // Skipped fields still count for the position. In "1,2,3,4;5;" with two columns, 3 and 4 fall
    // in columns 2 and 3 and are dropped, yet the semicolon after them moves on, so 5 lands at row
    // 1, column 0.
    const BoundedCase cases[] = {
        {"text inside the table", "1,2;3,4;", 2, 2, {{1, 2}, {3, 4}}},
        {"longer rows cut at the column count", "1,2,3;4,5,6;", 2, 2, {{1, 2}, {4, 5}}},
        {"later rows skipped", "1,2;3,4;5,6;7,8;", 2, 2, {{1, 2}, {3, 4}}},
        {"a row after a skipped field still stored", "1,2,3,4;5;", 2, 2, {{1, 2}, {5, U}}},
        {"unclosed field dropped as before", "1,2;3,4", 2, 2, {{1, 2}, {3, U}}},
        {"one by one", "7,8;9;", 1, 1, {{7}}},
    };
    for (const BoundedCase &c : cases) {
        SCOPED_TRACE(c.name);
        Table table(c.rows, c.columns);
        fillArray(c.text, table.pointers(), c.rows, c.columns);
        expect_table(table, c.expected);
    }
}

TEST(ListParsers, BoundedTableFormWithNoRowsOrColumnsStoresNothing)
{
    // Each limit is tried at zero and below with the other one valid, so checking just one of them
    // would let a store through to the null table.
    const int shapes[][2] = {{0, 3}, {3, 0}, {-1, 3}, {3, -1}};
    for (const auto &shape : shapes) {
        SCOPED_TRACE(std::to_string(shape[0]) + " x " + std::to_string(shape[1]));
        // The table handed in has no cell at all: any store would be caught.
        double **table = nullptr;
        fillArray("1,2;3,4;", table, shape[0], shape[1]);
        EXPECT_EQ(table, nullptr);
    }
}

}  // namespace
