#ifndef CD_TESTS_GNUPLOT_STAND_IN_H
#define CD_TESTS_GNUPLOT_STAND_IN_H

// Test helpers for the figures: a stand-in `gnuplot` first on the search path that records what
// each process receives, and a capture of what the process and its children write on standard
// output and standard error.

#include "tool_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Puts a shell script named gnuplot first on PATH for its lifetime. Process n (counted from 1)
// copies its standard input to input.n, appends its arguments as one line "[arg1][arg2]..." to
// args, keeps the set of signals it started with ignored, and logs "start n" and "end n"; with slow() it waits 0.3 s before "end n", so that a
// caller that does not wait for it would return before the log is complete.
class GnuplotStandIn {
public:
    GnuplotStandIn()
    {
        const std::string script =
            "#!/bin/sh\n"
            "dir='" + dir_.path() + "'\n"
            "n=$(cat \"$dir/count\" 2>/dev/null || echo 0)\n"
            "n=$((n + 1))\n"
            "echo \"$n\" > \"$dir/count\"\n"
            "echo \"start $n\" >> \"$dir/log\"\n"
            "printf '[%s]' \"$@\" >> \"$dir/args\"\n"
            "echo >> \"$dir/args\"\n"
            "grep '^SigIgn:' /proc/$$/status > \"$dir/signals.$n\"\n"
            "cat > \"$dir/input.$n\"\n"
            "if [ -f \"$dir/slow\" ]; then sleep 0.3; fi\n"
            "echo \"end $n\" >> \"$dir/log\"\n";
        write_file(dir_.file("gnuplot"), script);
        chmod(dir_.file("gnuplot").c_str(), 0755);
        const char *path = std::getenv("PATH");
        old_path_ = path ? path : "";
        setenv("PATH", (dir_.path() + ":" + old_path_).c_str(), 1);
    }
    ~GnuplotStandIn() { setenv("PATH", old_path_.c_str(), 1); }
    GnuplotStandIn(const GnuplotStandIn &) = delete;
    GnuplotStandIn &operator=(const GnuplotStandIn &) = delete;

    int processes() const { return std::atoi(read_file(dir_.file("count")).c_str()); }
    std::string input(int process) const
    {
        return read_file(dir_.file("input." + std::to_string(process)));
    }
    std::string arguments() const { return read_file(dir_.file("args")); }
    // The mask of signals that process n found ignored when it started (bit s - 1 for signal s).
    unsigned long long ignored_signals(int process) const
    {
        const std::string line = read_file(dir_.file("signals." + std::to_string(process)));
        const std::size_t digits = line.find(":\t");
        if (digits == std::string::npos)
            return ~0ULL;  // not recorded: every signal counts as ignored
        return std::strtoull(line.c_str() + digits + 2, nullptr, 16);
    }
    std::string log() const { return read_file(dir_.file("log")); }
    void slow() const { write_file(dir_.file("slow"), ""); }

private:
    TempDir dir_;
    std::string old_path_;
};

// What was written on descriptors 1 and 2, by this process and its children, during `action`.
struct CapturedOutput {
    std::string out;
    std::string err;
};

inline CapturedOutput capture_output(const std::function<void()> &action)
{
    TempDir dir;
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = dup(1);
    const int saved_err = dup(2);
    const int out = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);

    action();

    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    return {read_file(dir.file("out")), read_file(dir.file("err"))};
}

inline std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

#endif
