#include "cd_data/cd_data.h"
#include "cd_data/record_fields.h"
#include "cd_data/spectrum_parser.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// ---- Well-formed files, written the way the spectrometer exports them -------------------------

std::string labelled(const std::string &label, const std::string &value)
{
    std::string line = label;
    line.resize(kHeaderValueOffset, ' ');
    return line + value;
}

// The 24 header lines of a scan from `start` to `end` in steps of `step`; each number line
// ends in a unit of exactly as many characters as the reader cuts (`range_unit` on lines 9 to
// 11).
std::string header_text(const std::string &start, const std::string &end,
                        const std::string &step, const std::string &eol = "\n",
                        const std::string &range_unit = " nm")
{
    const std::string lines[kHeaderLineCount] = {
        "CD spectrum text export",
        labelled("Sample:", "collagen 4 #249"),
        labelled("Cell:", "Cell1"),
        labelled("Comment:", "heating series, 2 nm steps"),
        "",
        "Scan parameters",
        labelled("Bandwidth:", "1.000 nm"),
        labelled("Averaging time:", "3.000  secs"),
        labelled("Start:", start + range_unit),
        labelled("End:", end + range_unit),
        labelled("Step:", step + range_unit),
        labelled("Temperature:", "4.500  deg. C"),
        labelled("Pressure:", "1.250     atm"),
        labelled("Dynode limit:", "0.750   units"),
        "", "", "", "", "", "", "", "", "",
        "Wavelength  CD  CD_Err  Dynode  Abs  Abs_Err  Temp  Time  Flag",
    };
    std::string text;
    for (const std::string &line : lines)
        text += line + eol;
    return text;
}

// The exactly representable value that the data line of `point` holds in `column` (0 to 8).
double point_value(int column, int point)
{
    if (column == 1)
        return -0.25 * point;  // the CD signal changes sign along a spectrum
    return (column + 1) * 10.0 + 0.5 * point;
}

std::string data_line(int point)
{
    std::string line;
    for (int c = 0; c < kValuesPerDataLine; ++c) {
        char number[32];
        std::snprintf(number, sizeof number, c == 0 ? "%.3f" : "  %.4f", point_value(c, point));
        line += number;
    }
    return line;
}

// A spectrum file of `n_points` points, 260 nm down by 2 nm.
std::string spectrum_file(int n_points, const std::string &eol = "\n")
{
    std::string text = header_text("260.000", std::to_string(262 - 2 * n_points) + ".000",
                                   "2.000", eol);
    for (int p = 0; p < n_points; ++p)
        text += data_line(p) + eol;
    return text;
}

// The first `count` lines of `text`, their line feeds included.
std::string first_lines(const std::string &text, int count)
{
    std::size_t end = 0;
    for (int i = 0; i < count; ++i)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// `text` without its first `count` lines.
std::string after_lines(const std::string &text, int count)
{
    return text.substr(first_lines(text, count).size());
}

// Parses `text` as the content of a file: an anonymous file in memory, read from its start.
SpectrumFault read_text(const std::string &text, ParsedSpectrum &spectrum)
{
    const int fd = memfd_create("spectrum", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("no file in memory for the test text");
    const SpectrumFault fault = read_spectrum(fd, spectrum);
    close(fd);
    return fault;
}

std::string fault_text(const SpectrumFault &fault)
{
    return fault ? *fault : "";
}

// ---- Data lines ------------------------------------------------------------------------------

struct DataLineCase {
    const char *name;
    std::string line;
    std::string fault;  // empty: the line is well-formed
    std::array<double, 9> values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
};

TEST(SpectrumParser, DataLinesReadNineWholeNumbersOrReportTheLine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const DataLineCase cases[] = {
        {"the base line", "1 2 3 4 5 6 7 8 9", ""},
        {"two blanks between 1 and 2", "1  2 3 4 5 6 7 8 9", ""},
        {"three blanks between 1 and 2", "1   2 3 4 5 6 7 8 9", ""},
        {"six blanks between 1 and 2", "1      2 3 4 5 6 7 8 9", ""},
        {"a tab in place of a blank", "1\t2 3 4 5 6 7 8 9", ""},
        {"tabs and blanks mixed", "1 \t 2\t\t3 4 5 6 7 8\t9", ""},
        {"leading blank", " 1 2 3 4 5 6 7 8 9", ""},
        {"leading tab and blanks", "\t  1 2 3 4 5 6 7 8 9", ""},
        {"trailing blank", "1 2 3 4 5 6 7 8 9 ", ""},
        {"trailing tab", "1 2 3 4 5 6 7 8 9\t", ""},
        {"carriage return before the line feed", "1 2 3 4 5 6 7 8 9\r", ""},
        {"trailing blanks, then a carriage return", "1 2 3 4 5 6 7 8 9  \r", ""},
        {"every form strtod reads", "260.000 -1.2345e+01 +0.5 -2.5E-1 1e3 .5 7. 0x1p3 -0",
         "", {260, -12.345, 0.5, -0.25, 1000, 0.5, 7, 8, 0}},
        {"an empty line", "", "Line 30 holds 0 numbers, 9 expected."},
        {"blanks only", "  \t ", "Line 30 holds 0 numbers, 9 expected."},
        {"a carriage return only", "\r", "Line 30 holds 0 numbers, 9 expected."},
        {"the numbers 1 to 3", "1 2 3", "Line 30 holds 3 numbers, 9 expected."},
        {"eight numbers", "1 2 3 4 5 6 7 8", "Line 30 holds 8 numbers, 9 expected."},
        {"the numbers 1 to 10", "1 2 3 4 5 6 7 8 9 10", "Line 30 holds 10 numbers, 9 expected."},
        {"a decimal comma", "1 1,5 3 4 5 6 7 8 9",
         "Line 30: field 2 (\"1,5\") is not a number."},
        {"letters", "1 2 3 4 5 6 7 8 abc", "Line 30: field 9 (\"abc\") is not a number."},
        {"the character after the digits", "12:5 2 3 4 5 6 7 8 9",
         "Line 30: field 1 (\"12:5\") is not a number."},
        {"a tenth token that is no number", "1 2 3 4 5 6 7 8 9 10abc",
         "Line 30: field 10 (\"10abc\") is not a number."},
        {"a sign alone", "1 2 - 4 5 6 7 8 9", "Line 30: field 3 (\"-\") is not a number."},
        {"a point alone", ". 2 3 4 5 6 7 8 9", "Line 30: field 1 (\".\") is not a number."},
        {"a sign and a point", "1 2 3 4 5 -. 7 8 9",
         "Line 30: field 6 (\"-.\") is not a number."},
        {"an unfinished hexadecimal number", "0x 2 3 4 5 6 7 8 9",
         "Line 30: field 1 (\"0x\") is not a number."},
        {"infinity", "1 2 inf 4 5 6 7 8 9", "Line 30: field 3 (\"inf\") is not a finite number."},
        {"not a number", "1 2 3 NaN 5 6 7 8 9",
         "Line 30: field 4 (\"NaN\") is not a finite number."},
        {"beyond the range of double", "1 2 3 4 1e999 6 7 8 9",
         "Line 30: field 5 (\"1e999\") is not a finite number."},
        {"a carriage return inside the line", "1 2\r3 4 5 6 7 8 9",
         "Line 30: field 2 (\"2?3\") is not a number."},
        {"a carriage return before a trailing blank", "1 2 3 4 5 6 7 8 9\r ",
         "Line 30: field 9 (\"9?\") is not a number."},
        {"a NUL inside a number", "1 2\0""5 3 4 5 6 7 8 9"s,
         "Line 30: field 2 (\"2?5\") is not a number."},
        {"a vertical tab before a number", "1 2 3 4 5 6 7 8 \v9",
         "Line 30: field 9 (\"?9\") is not a number."},
        {"a long token is shown shortened",
         "1 2 3 4 5 6 7 8 " + std::string(50, '7') + "x",
         "Line 30: field 9 (\"" + std::string(40, '7') + "...\") is not a number."},
    };
    for (const DataLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        double values[9] = {nan, nan, nan, nan, nan, nan, nan, nan, nan};
        const SpectrumFault fault = parse_data_line(c.line, 30, values);
        EXPECT_EQ(fault_text(fault), c.fault);
        if (fault)
            continue;
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(values[i], c.values[i]) << "column " << i + 1;
    }
}

// The conversion of a number token gives strtod's double, bit for bit, on the short decimals of
// the spectrometer (which take a shortcut) and on the forms next to them (which do not); both
// as a token alone and as the first of a data line, which the line's scanner converts as it
// goes.
TEST(SpectrumParser, NumbersConvertAsStrtodDoes)
{
    std::vector<std::string> tokens = {
        "0", "-0", "-0.000000", ".5", "-.5", "5.", "260.000000", "-40000.123456",
        "123456789012345", "1234567890123456", "9007199254740993", "0.000000000000001",
        "0.1", "0.3", "1.0000000000000002", "4503599627370497.5", "00000000000000000001.5",
        "99999999999999.9", "1e3", "+2.5", "1234567", "12345678", "1234567.1234567",
        "1234567.12345678", "12345678.1", "12345678.12345678", "123456789.5", "0.123456789",
        "-9999999.9999999", "0.1234567", "7654321.", "99999999.9999999"};
    // Random decimals of one to seventeen digits with the point anywhere, within the shortcut's
    // reach (up to fifteen digits) and beyond it.
    std::uint64_t state = 88172645463325252u;
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const int n_digits = 1 + static_cast<int>(state % 17);
        const std::string digits =
            std::to_string(state >> 8).substr(0, static_cast<std::size_t>(n_digits));
        const std::size_t point = (state >> 40) % (digits.size() + 1);
        std::string token = (state & 1 ? "-" : "") + digits.substr(0, point) + "." +
                            digits.substr(point);
        tokens.push_back(token);
    }
    for (const std::string &token : tokens) {
        double value = 0;
        ASSERT_TRUE(read_whole_number(token.c_str(), token.c_str() + token.size(), value))
            << token;
        const double expected = std::strtod(token.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
            << token << ": " << value << " against strtod's " << expected;
        double values[9];
        ASSERT_EQ(fault_text(parse_data_line(token + " 2 3 4 5 6 7 8 9", 25, values)), "");
        ASSERT_EQ(std::memcmp(&values[0], &expected, sizeof expected), 0)
            << token << " on a data line: " << values[0] << " against strtod's " << expected;
    }
}

// ---- Header lines ----------------------------------------------------------------------------

struct HeaderLineCase {
    const char *name;
    int line_number;
    std::string line;
    std::string fault;    // empty: the line is well-formed
    std::string text;     // what a text line stores
    double number = 0.0;  // what a number line stores
};

TEST(SpectrumParser, HeaderLinesGiveTheirValueFromTheNineteenthCharacter)
{
    const std::string label(18, '.');
    const HeaderLineCase cases[] = {
        {"a text line of exactly 18 characters", 2, label, "", ""},
        {"a text keeps trailing blanks", 3, label + "Cell1  ", "", "Cell1  "},
        {"a text keeps a carriage return", 4, label + "heating\r", "", "heating\r"},
        {"a NUL ends the text", 2, label + "collagen\0 rest"s, "", "collagen"},
        {"a text line of 17 characters", 3, label.substr(1),
         "Line 3 has 17 characters, at least 18 expected.", ""},
        {"a number line less its unit", 9, label + "260.000 nm", "", "", 260},
        {"a number line of exactly 18 + 3 characters", 7, label + "1.5", "", "", 0},
        {"line 7 of 19 characters: nothing cut", 7, label + "5", "", "", 5},
        {"line 7 of 20 characters: nothing cut", 7, label + "42", "", "", 42},
        {"line 8 cuts six digits", 8, label + "3.25" + "123456", "", "", 3.25},
        {"line 12 cuts eight digits", 12, label + "4.25" + "12345678", "", "", 4.25},
        {"line 14 of exactly 18 + 8 characters", 14, label + "12345678", "", "", 0},
        {"a sign and an exponent", 10, label + "-2.5E-1 nm", "", "", -0.25},
        {"a number text that holds no number", 11, label + "abc nm", "", "", 0},
        {"a number line of 10 characters", 13, "Pressure: ",
         "Line 13 has 10 characters, at least 18 expected.", ""},
        {"an empty number line", 14, "", "Line 14 has 0 characters, at least 18 expected.", ""},
        {"a NUL shortens a number line", 9, "Start:\0"s + label + "260.000 nm",
         "Line 9 has 6 characters, at least 18 expected.", ""},
        {"line 9 cuts three digits", 9, label + "260000", "", "", 260},
        {"line 10 cuts three digits", 10, label + "190.0001", "", "", 190},
        {"line 11 cuts three digits", 11, label + "2.0004", "", "", 2},
        {"line 11 cuts the digits of a step", 11, label + "1000", "", "", 1},
        {"line 10 of exactly 18 + 3 digits", 10, label + "190", "", "", 0},
        {"line 11 of 20 characters: nothing cut", 11, label + "-2", "", "", -2},
    };
    for (const HeaderLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        SpectrumHeader header;
        const SpectrumFault fault = parse_header_line(c.line, c.line_number, header);
        EXPECT_EQ(fault_text(fault), c.fault);
        if (fault)
            continue;
        if (c.line_number <= 4) {
            EXPECT_EQ(header.text[c.line_number - 2], c.text);
        } else {
            EXPECT_EQ(header.number[c.line_number - 7], c.number);
        }
    }
}

TEST(SpectrumParser, OtherHeaderLinesMayHoldAnythingAndStoreNothing)
{
    for (int line_number : {1, 5, 6, 15, 24}) {
        SCOPED_TRACE("line " + std::to_string(line_number));
        SpectrumHeader header;
        header.text[0] = "unchanged";
        for (double &number : header.number)
            number = -7;
        for (const std::string &line : {""s, "x"s, std::string(40, '9')})
            EXPECT_EQ(fault_text(parse_header_line(line, line_number, header)), "");
        EXPECT_EQ(header.text[0], "unchanged");
        for (double number : header.number)
            EXPECT_EQ(number, -7);
    }
}

struct PointCountCase {
    double start, end, step;
    int n_points;       // when `fault` is empty
    std::string fault;
};

TEST(SpectrumParser, PointCountIsTheTruncatedQuotientPlusOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string no_count = " give no point count from 1 to 2147483647.";
    const PointCountCase cases[] = {
        {260, 190, 2, 36, ""},
        {190, 260, 2, 36, ""},
        {260, 190, -2, 36, ""},
        {260, 180, 2, 41, ""},
        {0, 5, 2, 3, ""},
        {100, 100, 0.5, 1, ""},
        {0, 0.3, 0.1, 3, ""},  // the quotient falls just below 3 in double precision
        {0, 2147483646, 1, INT_MAX, ""},
        {0, 10, 0, 0, "Line 11 gives a range step of 0 (or holds no number)."},
        {0, 2147483647, 1, 0, "Lines 9 to 11 (start 0, end 2147483647, step 1)" + no_count},
        {0, 1e300, 1e-300, 0, "Lines 9 to 11 (start 0, end 1e+300, step 1e-300)" + no_count},
        {nan, 190, 2, 0, "Lines 9 to 11 (start nan, end 190, step 2)" + no_count},
        {260, -inf, 2, 0, "Lines 9 to 11 (start 260, end -inf, step 2)" + no_count},
        {260, 190, inf, 0, "Lines 9 to 11 (start 260, end 190, step inf)" + no_count},
    };
    for (const PointCountCase &c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + ", end " + std::to_string(c.end) +
                     ", step " + std::to_string(c.step));
        int n_points = -1;
        const SpectrumFault fault = count_points(c.start, c.end, c.step, n_points);
        EXPECT_EQ(fault_text(fault), c.fault);
        if (!fault) {
            EXPECT_EQ(n_points, c.n_points);
        }
    }
}

// ---- Whole files -----------------------------------------------------------------------------

// Range lines 9 to 11 without a unit: the reader still drops their last three characters, digits
// as they are, and the point count follows from what is left. Every file holds 36 data lines.
TEST(SpectrumParser, RangeLinesLoseThreeCharactersEvenWhenTheyAreDigits)
{
    struct RangeCase {
        const char *name;
        std::string start, end, step;  // the whole value text of lines 9, 10 and 11
        double range[3];               // start, end and step as read, when `fault` is empty
        int n_points;
        std::string fault;
    };
    const RangeCase cases[] = {
        {"a start and an end of three extra zeros", "260000", "190000", "2.000",
         {260, 190, 2}, 36, ""},
        {"an end whose cut digits would make 35 points", "260.000", "190.0001", "2.000",
         {260, 190, 2}, 36, ""},
        {"a step whose cut digits would make 35 points", "260.000", "190.000", "2.0004",
         {260, 190, 2}, 36, ""},
        {"a step of 1000 read as 1", "260.000", "190.000", "1000", {}, 0,
         "The file ends after line 60; its header gives 71 points, on lines 25 to 95."},
        {"a step of 0.002 read as 0", "260.000", "190.000", "0.002", {}, 0,
         "Line 11 gives a range step of 0 (or holds no number)."},
        {"range lines too short to lose anything", "26", "19", "2", {26, 19, 2}, 4, ""},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = header_text(c.start, c.end, c.step, "\n", "");
        for (int p = 0; p < 36; ++p)
            text += data_line(p) + "\n";
        ParsedSpectrum spectrum;
        const SpectrumFault fault = read_text(text, spectrum);
        EXPECT_EQ(fault_text(fault), c.fault);
        if (fault)
            continue;
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(spectrum.header.number[2 + f], c.range[f]) << "line " << 9 + f;
        EXPECT_EQ(spectrum.n_points, c.n_points);
    }
}

void expect_spectrum_of_file(const ParsedSpectrum &spectrum, int n_points,
                             const std::string &eol)
{
    ASSERT_EQ(spectrum.n_points, n_points);
    // A text line keeps the carriage return of a CR LF line end.
    const std::string cr = eol == "\r\n" ? "\r" : "";
    EXPECT_EQ(spectrum.header.text[0], "collagen 4 #249" + cr);
    EXPECT_EQ(spectrum.header.text[1], "Cell1" + cr);
    const double numbers[8] = {1.0, 3.0, 260.0, 262.0 - 2 * n_points, 2.0, 4.5, 1.25, 0.75};
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(spectrum.header.number[f], numbers[f]) << "header number " << f + 1;
    for (int c = 0; c < 9; ++c) {
        ASSERT_NE(spectrum.columns[c], nullptr);
        for (int p = 0; p < n_points; ++p)
            ASSERT_EQ(spectrum.columns[c][p], point_value(c, p))
                << "point " << p << ", column " << c + 1;
    }
}

TEST(SpectrumParser, WellFormedFilesReadAlike)
{
    struct FileCase {
        const char *name;
        std::string text;
        std::string eol;
    };
    const FileCase cases[] = {
        {"line feeds", spectrum_file(36), "\n"},
        {"carriage return and line feed", spectrum_file(36, "\r\n"), "\r\n"},
        {"no line feed after the last line",
         spectrum_file(36).substr(0, spectrum_file(36).size() - 1), "\n"},
        {"five lines more, garbage included",
         spectrum_file(36) + "1 2\n\nabc\n" + std::string(1000001, 'x') + "\n\n", "\n"},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        ParsedSpectrum spectrum;
        const SpectrumFault fault = read_text(c.text, spectrum);
        ASSERT_EQ(fault_text(fault), "");
        expect_spectrum_of_file(spectrum, 36, c.eol);
    }
}

// The reader takes a file in blocks of 65,536 characters: lines cut by a block's end are read
// whole all the same.
TEST(SpectrumParser, LinesAcrossReadBlocksAreReadWhole)
{
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol == "\n" ? "line feeds" : "carriage return and line feed");
        ParsedSpectrum spectrum;
        ASSERT_EQ(fault_text(read_text(spectrum_file(3000, eol), spectrum)), "");
        expect_spectrum_of_file(spectrum, 3000, eol);
    }
}

TEST(SpectrumParser, LinesUpTo999999CharactersAreReadWhole)
{
    // Lengths about the reader's 65,536-character blocks, and the longest line allowed.
    for (std::size_t length : {65534, 65535, 65536, 131071, 131072, 999999}) {
        SCOPED_TRACE("lines of " + std::to_string(length) + " characters");
        std::string data = data_line(0);
        data.resize(length, ' ');
        const std::string header = header_text("260", "258", "2");
        const std::string text = std::string(length, 'h') + "\n" + after_lines(header, 1) +
                                 data + "\n" + data + "\n";
        ParsedSpectrum spectrum;
        ASSERT_EQ(fault_text(read_text(text, spectrum)), "");
        ASSERT_EQ(spectrum.n_points, 2);
        EXPECT_EQ(spectrum.columns[1][1], point_value(1, 0));
        EXPECT_EQ(spectrum.columns[8][1], point_value(8, 0));
    }
}

TEST(SpectrumParser, MalformedFilesNameTheLineAtFault)
{
    const std::string file = spectrum_file(36);
    const std::string header = header_text("260.000", "190.000", "2.000");
    struct FileCase {
        const char *name;
        std::string text;
        std::string fault;
    };
    const FileCase cases[] = {
        {"an empty file", "", "The file is empty."},
        {"ten header lines", first_lines(file, 10),
         "The file ends after line 10, within its 24 header lines."},
        {"header lines only", header,
         "The file ends after line 24; its header gives 36 points, on lines 25 to 60."},
        {"one data line missing", first_lines(file, 59),
         "The file ends after line 59; its header gives 36 points, on lines 25 to 60."},
        {"a short data line", first_lines(file, 26) + "1 2 3 4 5 6 7 8\n" + after_lines(file, 27),
         "Line 27 holds 8 numbers, 9 expected."},
        {"a bad number on the last data line", first_lines(file, 59) + "1 2 3 4 5 6 7 8 9,0\n",
         "Line 60: field 9 (\"9,0\") is not a number."},
        {"a short range line", first_lines(file, 8) + "Start: 260\n" + after_lines(file, 9),
         "Line 9 has 10 characters, at least 18 expected."},
        {"a step of 0", header_text("260.000", "190.000", "0.000") + data_line(0) + "\n",
         "Line 11 gives a range step of 0 (or holds no number)."},
        {"a header line of 1,000,000 characters",
         std::string(kMaxLineLength + 1, 'h') + "\n" + after_lines(file, 1),
         "Line 1 is longer than 999999 characters."},
        {"a data line of 1,000,000 characters",
         first_lines(file, 29) + data_line(4) +
             std::string(kMaxLineLength + 1 - data_line(4).size(), ' ') + "\n" +
             after_lines(file, 30),
         "Line 30 is longer than 999999 characters."},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        ParsedSpectrum spectrum;
        EXPECT_EQ(fault_text(read_text(c.text, spectrum)), c.fault);
    }
}

// ---- read_CD_Data on files in a temporary folder ---------------------------------------------

class SpectrumReader : public ::testing::Test {
protected:
    std::string file_of(const std::string &name, const std::string &text)
    {
        const std::string path = folder.file(name);
        write_file(path, text);
        return path;
    }

    // A regular expression that matches exactly `text`.
    static std::string exactly(const std::string &text)
    {
        std::string pattern = "^";
        for (char c : text) {
            if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
                pattern += '\\';
            pattern += c;
        }
        return pattern + "$";
    }

    TempDir folder;
};

TEST_F(SpectrumReader, InstallsTheFileIntoItsSpectrumOnly)
{
    cdData record = initialize_cdData(3);
    read_CD_Data(file_of("buffers #245 Cell1.dat", spectrum_file(36, "\r\n")), record, 1);

    EXPECT_EQ(record.n_points, 36);
    EXPECT_EQ(record.n_spectra, 0);
    EXPECT_EQ(record.text_field_1[1], "collagen 4 #249\r");
    EXPECT_EQ(record.text_field_3[1], "heating series, 2 nm steps\r");
    EXPECT_EQ(record.number_field_1[1], 1.0);
    EXPECT_EQ(record.number_field_2[1], 3.0);
    EXPECT_EQ(record.range_start[1], 260.0);
    EXPECT_EQ(record.range_end[1], 190.0);
    EXPECT_EQ(record.range_step[1], 2.0);
    EXPECT_EQ(record.number_field_6[1], 4.5);
    EXPECT_EQ(record.number_field_7[1], 1.25);
    EXPECT_EQ(record.number_field_8[1], 0.75);
    for (int c = 0; c < kDataColumnCount; ++c) {
        const double *row = (record.*kDataColumns[c])[1];
        ASSERT_NE(row, nullptr);
        for (int p = 0; p < 36; ++p)
            ASSERT_EQ(row[p], point_value(c, p)) << "column " << c + 1 << ", point " << p;
        EXPECT_EQ((record.*kDataColumns[c])[0], nullptr);
        EXPECT_EQ((record.*kDataColumns[c])[2], nullptr);
    }
    EXPECT_EQ(record.text_field_1[0], "");
    EXPECT_EQ(record.range_start[2], 0.0);
    delete_cdData(record);
}

TEST_F(SpectrumReader, RangeLinesWithoutUnitGiveTheCountOfTheirCutText)
{
    std::string text = header_text("260.000", "190.0001", "2.0004", "\n", "");
    for (int p = 0; p < 36; ++p)
        text += data_line(p) + "\n";
    cdData record = initialize_cdData(1);
    read_CD_Data(file_of("no unit.dat", text), record, 0);
    EXPECT_EQ(record.n_points, 36);
    EXPECT_EQ(record.range_start[0], 260.0);
    EXPECT_EQ(record.range_end[0], 190.0);
    EXPECT_EQ(record.range_step[0], 2.0);
    ASSERT_NE(record.column_9[0], nullptr);
    EXPECT_EQ(record.column_9[0][35], point_value(8, 35));
    delete_cdData(record);
}

TEST_F(SpectrumReader, PointCountIsThatOfTheFileReadLast)
{
    const std::string short_file = file_of("short.dat", spectrum_file(36));
    const std::string long_file = file_of("long.dat", spectrum_file(41));
    struct Order {
        std::string first, second;
        int n_points;
    };
    const Order orders[] = {{short_file, long_file, 41}, {long_file, short_file, 36}};
    for (const Order &order : orders) {
        SCOPED_TRACE("last read " + order.second);
        cdData record = initialize_cdData(2);
        read_CD_Data(order.first, record, 0);
        read_CD_Data(order.second, record, 1);
        EXPECT_EQ(record.n_points, order.n_points);
        EXPECT_EQ(record.range_end[0], order.n_points == 41 ? 190.0 : 180.0);
        EXPECT_EQ(record.signal[1][order.n_points - 1], point_value(1, order.n_points - 1));
        delete_cdData(record);
    }
}

TEST_F(SpectrumReader, ReadingASpectrumAgainReplacesItsRows)
{
    cdData record = initialize_cdData(1);
    read_CD_Data(file_of("long.dat", spectrum_file(41)), record, 0);
    read_CD_Data(file_of("short.dat", spectrum_file(36)), record, 0);
    EXPECT_EQ(record.n_points, 36);
    EXPECT_EQ(record.range_end[0], 190.0);
    EXPECT_EQ(record.temperature[0][35], point_value(6, 35));
    delete_cdData(record);  // the sanitizer build finds the 41-point rows if they leaked
}

// Root opens any file: the file that may not be read is read as an ordinary user.
void read_as_ordinary_user(const std::string &path, cdData &record)
{
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
        _exit(99);
    read_CD_Data(path, record, 0);
}

// The message says why the file could not be opened, on a line of its own after the path.
TEST_F(SpectrumReader, PathThatCannotBeReadEndsTheRunWithItsMessage)
{
    const std::string loop = folder.file("loop.dat");
    ASSERT_EQ(symlink("loop.dat", loop.c_str()), 0);
    const std::string unreadable = file_of("unreadable.dat", spectrum_file(36));
    ASSERT_EQ(chmod(unreadable.c_str(), 0200), 0);
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);

    const struct {
        std::string path;
        const char *reason;
    } cases[] = {
        {folder.file("missing folder/Cell1.dat"), "No such file or directory"},
        {folder.path(), "Is a directory"},
        {loop, "Too many levels of symbolic links"},
        {unreadable, "Permission denied"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        cdData record = initialize_cdData(1);
        EXPECT_EXIT(read_as_ordinary_user(c.path, record), ::testing::ExitedWithCode(1),
                    exactly("ERROR!!!\n Data file could not be opened.\n" + c.path + "\n" +
                            c.reason + "\n"));
        delete_cdData(record);
    }
}

TEST_F(SpectrumReader, MalformedFileEndsTheRunWithTheLineAtFault)
{
    const std::string file = spectrum_file(36);
    const std::string truncated = file_of("truncated.dat", first_lines(file, 41));
    const std::string comma = file_of("comma.dat", header_text("260", "258", "2") +
                                                      "1 1,5 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9\n");
    cdData record = initialize_cdData(1);
    EXPECT_EXIT(read_CD_Data(truncated, record, 0), ::testing::ExitedWithCode(1),
                exactly("ERROR!!!\n The file ends after line 41; its header gives 36 points, "
                        "on lines 25 to 60.\n" + truncated + "\n"));
    EXPECT_EXIT(read_CD_Data(comma, record, 0), ::testing::ExitedWithCode(1),
                exactly("ERROR!!!\n Line 25: field 2 (\"1,5\") is not a number.\n" + comma +
                        "\n"));
    delete_cdData(record);
}

}  // namespace
