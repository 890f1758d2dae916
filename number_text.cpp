#include "number_text.h"

#include <sstream>

namespace {

// Fixed notation is added to the stream's flags; show-point only above precision 0, so that
// precision 0 writes a whole number with no trailing point.
template <typename Number>
std::string fixed_text(Number value, int precision)
{
    std::stringstream text;
    text.setf(std::ios_base::fixed);
    if (precision > 0)
        text.setf(std::ios_base::showpoint);
    text.precision(precision);
    text << value;
    return text.str();
}

}  // namespace

std::string cnvrtNumToStrng(int value, int precision)
{
    return fixed_text(value, precision);
}

std::string cnvrtNumToStrng(double value, int precision)
{
    return fixed_text(value, precision);
}
