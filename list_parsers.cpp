#include "list_parsers.h"

#include <cstddef>
#include <cstdlib>

void fillArray(std::string text, std::string *&fields, int max_fields)
{
    int stored = 0;
    std::string field;
    for (char c : text) {
        // Once the maximum is reached a comma is an ordinary character of a field that is
        // never stored.
        if (c == ',' && stored < max_fields) {
            fields[stored] = field;
            ++stored;
            field.clear();
        } else {
            field += c;
        }
    }
}

namespace {

// Walks the table text and hands every closed field's number to `store(row, column, value)`.
// The counters are size_t so that a text of any length cannot overflow them.
template <typename Store>
void parse_table(const std::string &text, Store store)
{
    std::size_t row = 0;
    std::size_t column = 0;
    std::string field;
    for (char c : text) {
        if (c == ',' || c == ';') {
            store(row, column, std::strtod(field.c_str(), nullptr));
            field.clear();
            if (c == ',') {
                ++column;
            } else {
                column = 0;
                ++row;
            }
        } else {
            field += c;
        }
    }
}

}  // namespace

void fillArray(std::string text, double **&table)
{
    parse_table(text, [&table](std::size_t row, std::size_t column, double value) {
        table[row][column] = value;
    });
}

void fillArray(std::string text, double **&table, int rows, int columns)
{
    const std::size_t row_limit = rows > 0 ? static_cast<std::size_t>(rows) : 0;
    const std::size_t column_limit = columns > 0 ? static_cast<std::size_t>(columns) : 0;
    parse_table(text, [&](std::size_t row, std::size_t column, double value) {
        if (row < row_limit && column < column_limit)
            table[row][column] = value;
    });
}
