#include "number_text.h"

#include <charconv>
#include <cstddef>
#include <memory>

namespace {

// A string stream with a negative precision writes six digits after the point.
constexpr int kDefaultPrecision = 6;

// Room for the fixed text of any double but its digits after the point: a sign, the 309
// integral digits of the largest double and the point.
constexpr std::size_t kFixedTextRoom = 1 + 309 + 1;

// Precisions up to this one are written into a buffer on the stack.
constexpr int kLocalPrecision = 64;

// The fixed text of `value` with `precision` digits after the point, written into `buffer` of
// `size` characters, which has room for it. std::to_chars gives the exact decimal value
// correctly rounded, an exact tie going to the even digit, as printf's "%f" does; no point
// follows the digits at precision 0, and nan, -nan, inf and -inf come out in lower case.
std::string fixed_text(char *buffer, std::size_t size, double value, int precision)
{
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string cnvrtNumToStrng(int value, int /* precision: integers are plain decimal */)
{
    char text[16];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string cnvrtNumToStrng(double value, int precision)
{
    if (precision < 0)
        precision = kDefaultPrecision;
    if (precision <= kLocalPrecision) {
        char text[kFixedTextRoom + kLocalPrecision];
        return fixed_text(text, sizeof text, value, precision);
    }
    const std::size_t size = kFixedTextRoom + static_cast<std::size_t>(precision);
    const std::unique_ptr<char[]> text(new char[size]);
    return fixed_text(text.get(), size, value, precision);
}
