#ifndef CD_NUMBER_TEXT_H
#define CD_NUMBER_TEXT_H

#include <string>

// Number to text for file names, result-file headers and values, and plot titles.
// The int form gives plain decimal ("249", "-7"); precision and flags do not touch integers.
// The double form gives fixed notation with `precision` digits after the point, rounded as
// printf's "%f" does; at precision 6 it is byte for byte "%.6f". Precision 0 gives no point,
// a negative precision behaves as 6. nan, -nan, inf and -inf come out in lower case.
std::string cnvrtNumToStrng(int value, int precision);
std::string cnvrtNumToStrng(double value, int precision);

#endif
