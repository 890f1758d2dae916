#include "cd_data/spectrum_parser.h"

#include "cd_data/line_reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::string line_name(long line_number)
{
    return "Line " + std::to_string(line_number);
}

// The characters a unit takes at the end of header lines 7 to 14.
constexpr std::size_t kUnitLength[8] = {3, 6, 3, 3, 3, 8, 8, 8};

constexpr int kFirstTextLine = 2;
constexpr int kLastTextLine = 4;
constexpr int kFirstNumberLine = 7;
constexpr int kLastNumberLine = 14;

// A token as it may appear inside a message: at most 40 characters, control characters as '?'.
std::string quoted(const char *begin, const char *end)
{
    constexpr std::ptrdiff_t kShown = 40;
    std::string text(begin, std::min(end, begin + kShown));
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    if (end - begin > kShown)
        text += "...";
    return "\"" + text + "\"";
}

bool is_separator(char c)
{
    return c == ' ' || c == '\t';
}

// White space that strtod would skip in front of a number: no part of a whole-token number.
bool is_other_space(char c)
{
    return c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Converts the token [begin, end), which a non-number character or the line's NUL follows.
SpectrumFault parse_token(const char *begin, const char *end, long line_number, int field,
                  double &value)
{
    const bool whole = read_whole_number(begin, end, value);
    if (whole && std::isfinite(value))
        return std::nullopt;
    return line_name(line_number) + ": field " + std::to_string(field) + " (" +
           quoted(begin, end) + ") is not a " + (whole ? "finite number." : "number.");
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The spectrometer writes numbers such as -1234.567890: a sign, at most fifteen digits and a
// point. Their digits make a whole number m below 10^15 < 2^53 and k decimals with 10^k exact,
// so m and 10^k are both exact doubles and their one correctly rounded quotient is the double
// nearest the text, as strtod gives it. Reads such a number from the front of [begin, end) and
// returns where it stops, or null when the text starts otherwise; the caller decides whether
// what follows ends the token.
const char *read_short_decimal(const char *begin, const char *end, double &value)
{
    constexpr std::ptrdiff_t kMostDigits = 15;
    const bool negative = begin < end && *begin == '-';
    const char *p = begin + negative;
    const char *const digits_begin = p;
    std::uint64_t digits = 0;  // wraps beyond twenty digits, which are refused below anyway
    auto take_digits = [&p, end, &digits]() {
        for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p)
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
    };
    take_digits();
    const bool point = p < end && *p == '.';
    std::ptrdiff_t decimals = 0;
    if (point) {
        const char *const fraction = ++p;
        take_digits();
        decimals = p - fraction;
    }
    const std::ptrdiff_t n_digits = p - digits_begin - point;
    if (n_digits == 0 || n_digits > kMostDigits)
        return nullptr;
    const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return p;
}

}  // namespace

bool read_whole_number(const char *begin, const char *end, double &value)
{
    if (read_short_decimal(begin, end, value) == end)
        return true;
    // Other plain decimal forms go through from_chars, which rounds correctly, as glibc's strtod
    // does, so both give the same double for it. Every other form (a plus sign, hexadecimal, a
    // value beyond the range of double) is left to strtod itself.
    const std::from_chars_result fast = std::from_chars(begin, end, value);
    if (fast.ec == std::errc() && fast.ptr == end)
        return true;
    if (begin == end || is_other_space(*begin))
        return false;
    char *stop = nullptr;
    value = std::strtod(begin, &stop);
    return stop == end;
}

SpectrumFault parse_header_line(std::string_view line, int line_number, SpectrumHeader &header)
{
    const bool is_text = line_number >= kFirstTextLine && line_number <= kLastTextLine;
    const bool is_number = line_number >= kFirstNumberLine && line_number <= kLastNumberLine;
    if (!is_text && !is_number)
        return std::nullopt;

    const std::size_t length = std::min(line.find('\0'), line.size());
    if (length < kHeaderValueOffset)
        return line_name(line_number) + " has " + std::to_string(length) +
               " characters, at least " + std::to_string(kHeaderValueOffset) + " expected.";

    if (is_text) {
        header.text[line_number - kFirstTextLine] =
            std::string(line.substr(kHeaderValueOffset, length - kHeaderValueOffset));
        return std::nullopt;
    }
    const int field = line_number - kFirstNumberLine;
    const std::size_t unit = kUnitLength[field];
    const std::size_t value_end =
        length >= kHeaderValueOffset + unit ? length - unit : length;
    // A copy, so that strtod stops where the unit starts.
    const std::string value_text(line.substr(kHeaderValueOffset, value_end - kHeaderValueOffset));
    header.number[field] = std::strtod(value_text.c_str(), nullptr);
    return std::nullopt;
}

SpectrumFault count_points(double start, double end, double step, int &n_points)
{
    if (step == 0)
        return std::string("Line 11 gives a range step of 0 (or holds no number).");
    const double quotient = std::fabs((end - start) / step);
    const bool finite = std::isfinite(start) && std::isfinite(end) && std::isfinite(step);
    // Written so that a NaN quotient fails the test too.
    if (!finite || !(quotient < static_cast<double>(INT_MAX))) {
        char range[160];
        std::snprintf(range, sizeof range, "(start %.10g, end %.10g, step %.10g)", start, end,
                      step);
        return "Lines 9 to 11 " + std::string(range) + " give no point count from 1 to " +
               std::to_string(INT_MAX) + ".";
    }
    n_points = static_cast<int>(quotient) + 1;
    return std::nullopt;
}

SpectrumFault parse_data_line(std::string_view line, long line_number, double values[9])
{
    const char *p = line.data();
    const char *end = p + line.size();
    if (end > p && end[-1] == '\r')
        --end;

    int count = 0;
    for (;;) {
        while (p < end && is_separator(*p))
            ++p;
        if (p == end)
            break;
        const char *token = p;
        ++count;
        double value;
        // A short decimal that a separator or the line's end follows is the whole token; any
        // other token is cut at its separator and converted in full.
        const char *stop = read_short_decimal(token, end, value);
        if (stop != nullptr && (stop == end || is_separator(*stop))) {
            p = stop;
        } else {
            while (p < end && !is_separator(*p))
                ++p;
            if (SpectrumFault fault = parse_token(token, p, line_number, count, value))
                return fault;
        }
        if (count <= kValuesPerDataLine)
            values[count - 1] = value;
    }
    if (count != kValuesPerDataLine)
        return line_name(line_number) + " holds " + std::to_string(count) + " numbers, " +
               std::to_string(kValuesPerDataLine) + " expected.";
    return std::nullopt;
}

namespace {

// Gives every column room for `capacity` points, keeping the first `used`. The new room is not
// cleared: a column is handed on only once every one of its points has come from a line.
void grow_columns(std::unique_ptr<double[]> (&columns)[9], std::size_t used,
                  std::size_t capacity)
{
    for (std::unique_ptr<double[]> &column : columns) {
        std::unique_ptr<double[]> grown(new double[capacity]);
        if (used > 0)
            std::copy(column.get(), column.get() + used, grown.get());
        column = std::move(grown);
    }
}

SpectrumFault unread_line_fault(LineRead outcome, long line_number, const std::string &ends_where)
{
    switch (outcome) {
    case LineRead::too_long:
        return line_name(line_number) + " is longer than " + std::to_string(kMaxLineLength) +
               " characters.";
    case LineRead::read_error:
        return line_name(line_number) + " could not be read.";
    default:
        if (line_number == 1)
            return std::string("The file is empty.");
        return "The file ends after line " + std::to_string(line_number - 1) + ends_where;
    }
}

}  // namespace

SpectrumFault read_spectrum(int fd, ParsedSpectrum &spectrum)
{
    LineReader lines(fd, kMaxLineLength);
    std::string_view line;

    for (int line_number = 1; line_number <= kHeaderLineCount; ++line_number) {
        const LineRead outcome = lines.next(line);
        if (outcome != LineRead::line)
            return unread_line_fault(outcome, line_number, ", within its 24 header lines.");
        if (SpectrumFault fault = parse_header_line(line, line_number, spectrum.header))
            return fault;
    }

    const double *number = spectrum.header.number;
    int n_points = 0;
    if (SpectrumFault fault = count_points(number[2], number[3], number[4], n_points))
        return fault;
    spectrum.n_points = n_points;

    const long last_line = kHeaderLineCount + static_cast<long>(n_points);
    const std::string ends_where = "; its header gives " + std::to_string(n_points) +
                                   " points, on lines 25 to " + std::to_string(last_line) + ".";
    // The columns grow with the lines read, up to the header's count, so that a header that
    // promises more points than the file holds costs no memory.
    const std::size_t n = static_cast<std::size_t>(n_points);
    constexpr std::size_t kFirstCapacity = 1 << 12;
    std::size_t capacity = 0;
    double values[kValuesPerDataLine];
    for (std::size_t p = 0; p < n; ++p) {
        const long line_number = kHeaderLineCount + 1 + static_cast<long>(p);
        const LineRead outcome = lines.next(line);
        if (outcome != LineRead::line)
            return unread_line_fault(outcome, line_number, ends_where);
        if (SpectrumFault fault = parse_data_line(line, line_number, values))
            return fault;
        if (p == capacity) {
            const std::size_t grown = std::min(n, std::max(kFirstCapacity, 2 * capacity));
            grow_columns(spectrum.columns, p, grown);
            capacity = grown;
        }
        for (int c = 0; c < kValuesPerDataLine; ++c)
            spectrum.columns[c][p] = values[c];
    }
    return std::nullopt;
}
