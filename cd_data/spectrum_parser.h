#ifndef CD_DATA_SPECTRUM_PARSER_H
#define CD_DATA_SPECTRUM_PARSER_H

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The spectrometer's text export of one spectrum: 24 header lines, then one line of nine
// numbers per point. Every helper here returns nothing on success and otherwise the fault: one
// sentence naming the file's line (counted from 1) and what is wrong with it, for example
// "Line 27 holds 8 numbers, 9 expected.". The helpers print nothing and never end the process.
using SpectrumFault = std::optional<std::string>;

constexpr int kHeaderLineCount = 24;
constexpr std::size_t kHeaderValueOffset = 18;   // a header value starts at the 19th character
constexpr std::size_t kMaxLineLength = 999999;   // characters of a line, its line feed excluded
constexpr int kValuesPerDataLine = 9;

// The values of header lines 2 to 4 (texts) and 7 to 14 (numbers).
struct SpectrumHeader {
    std::string text[3];  // lines 2, 3, 4
    double number[8];     // lines 7 to 14: the record's number_field_1 to number_field_8
};

// A whole spectrum file, parsed.
struct ParsedSpectrum {
    SpectrumHeader header;
    int n_points = 0;
    // Data column c's n_points values, in point order: new[] arrays, so that a record can take
    // them over as its rows.
    std::unique_ptr<double[]> columns[9];
};

// Header line `line_number` (1 to 24), without its line feed. Its text ends at its first NUL.
// Lines 2 to 4 store the text from offset 18 on, unchanged; lines 7 to 14 store what strtod
// reads from offset 18 on, less the unit characters cut from the line's end (3, 6, 3, 3, 3, 8,
// 8, 8; nothing is cut from a line too short for it), 0 when that text holds no number. A line
// 2 to 4 or 7 to 14 shorter than 18 characters is a fault; the other lines may hold anything.
SpectrumFault parse_header_line(std::string_view line, int line_number, SpectrumHeader &header);

// The point count of a scan from `start` to `end` in steps of `step`:
// |(end - start) / step| truncated toward zero, plus 1. A step of 0, or a quotient that gives
// no count from 1 to INT_MAX, is a fault of header lines 9 to 11.
SpectrumFault count_points(double start, double end, double step, int &n_points);

// Whether strtod, in the C locale, reads the whole of the token [begin, end) as a number, with
// no white space before it; its value then goes to `value`. The character at `end` must be one
// that no number takes (a blank, a tab, a NUL), since strtod may look at it.
bool read_whole_number(const char *begin, const char *end, double &value);

// Data line `line_number`, without its line feed: nine numbers separated by runs of blanks and
// tabs, with leading and trailing blanks and tabs and one final carriage return ignored. Each
// number must be a whole token as strtod reads it in the C locale, and finite. On success the
// nine numbers are in values[0..8]; on a fault `values` holds no defined content. The character
// after the line in memory must be one that no number takes (its line feed, a NUL), as for
// read_whole_number.
SpectrumFault parse_data_line(std::string_view line, long line_number, double values[9]);

// Reads a whole spectrum file from the open descriptor `fd`, from its current offset: the 24
// header lines, the point count, then exactly that many data lines; later lines are not read.
// A line longer than 999,999 characters, a file that ends early, a read error and every fault
// of the helpers above is a fault. On a fault `spectrum` holds no defined content and must not
// be used.
SpectrumFault read_spectrum(int fd, ParsedSpectrum &spectrum);

#endif
