/*
 * Formats a fatal message, then exits.
 */
#include "failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void fail_run(const char *format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fflush(stderr);
    // Flushes stdout too, but callers' local objects are never destroyed.
    std::exit(1);
}
