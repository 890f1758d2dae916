// Feeds arbitrary bytes to the spectrum file parser: as a whole file, as one data line, and as
// one number token, checking what every accepted input must give. A sanitizer report or a
// failed check is a crash.

#include "cd_data/spectrum_parser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A fault is one printable sentence: it goes on one line of the error report.
void check_fault_text(const SpectrumFault &fault)
{
    check(!fault->empty() && fault->back() == '.');
    for (char c : *fault)
        check(static_cast<unsigned char>(c) >= 32 && c != 127);
}

void fuzz_whole_file(const std::string &text)
{
    const int fd = memfd_create("spectrum", MFD_CLOEXEC);
    check(fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
          lseek(fd, 0, SEEK_SET) == 0);
    ParsedSpectrum spectrum;
    const SpectrumFault fault = read_spectrum(fd, spectrum);
    close(fd);
    if (fault) {
        check_fault_text(fault);
        return;
    }
    check(spectrum.n_points >= 1);
    for (const std::unique_ptr<double[]> &column : spectrum.columns) {
        check(column != nullptr);
        for (int p = 0; p < spectrum.n_points; ++p)
            check(std::isfinite(column[p]));
    }
}

void fuzz_data_line(const std::string &text)
{
    const std::string line = text.substr(0, text.find('\n'));
    double values[kValuesPerDataLine];
    const SpectrumFault fault = parse_data_line(line, 25, values);
    if (fault) {
        check_fault_text(fault);
        return;
    }
    for (double value : values)
        check(std::isfinite(value));
}

bool same_double(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// The fast conversion must accept exactly what strtod reads as a whole token, with its value:
// alone, and as the first token of a data line, which the line's scanner converts as it goes.
void fuzz_number(const std::string &text)
{
    const std::string token = text.substr(0, text.find_first_of(std::string(" \t\0", 3)));
    if (token.empty())
        return;
    const char *begin = token.c_str();
    const char *end = begin + token.size();
    double value = 0;
    const bool whole = read_whole_number(begin, end, value);

    char *stop = nullptr;
    const double expected = std::strtod(begin, &stop);
    const bool leading_space = std::string("\n\v\f\r").find(token[0]) != std::string::npos;
    check(whole == (stop == end && !leading_space));
    if (whole)
        check(same_double(value, expected));

    double values[kValuesPerDataLine];
    const bool line_read = !parse_data_line(token + " 0 0 0 0 0 0 0 0", 25, values);
    check(line_read == (whole && std::isfinite(expected)));
    if (line_read)
        check(same_double(values[0], expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    fuzz_whole_file(text);
    fuzz_data_line(text);
    fuzz_number(text);
    return 0;
}
