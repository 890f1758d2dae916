#ifndef CD_LIST_PARSERS_H
#define CD_LIST_PARSERS_H

#include <string>

// Parsers of comma-separated lists into storage that the caller owns. A field is the text
// between two separators (no quoting; blanks and line ends belong to it); the text after the
// last separator is never stored. Nothing is reported, allocated or freed.

// Assigns the fields closed by the first k commas to fields[0] .. fields[k-1], k being the
// smaller of the comma count and `max_fields`; later elements keep their values. A maximum of
// 0 or below stores nothing. `fields` must hold k constructed strings.
void fillArray(std::string text, std::string *&fields, int max_fields);

// Stores each field's strtod number at table[row][column]: ',' closes a field and moves to
// the next column, ';' closes a field and starts the next row at column 0. A field with no
// number gives 0.0. No bound is tested: the table must hold every position the text names.
void fillArray(std::string text, double **&table);

// As the form above, but a field at a row from `rows` on or a column from `columns` on is
// skipped, so only positions inside a table of rows x columns are ever written.
void fillArray(std::string text, double **&table, int rows, int columns);

#endif
