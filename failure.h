#ifndef CD_FAILURE_H
#define CD_FAILURE_H

// Writes a printf-style message on standard error and ends the process with status 1: the way
// the run reports every failure it meets.
[[noreturn]] void fail_run(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
