#include "Plot/plot.h"

#include "fftw.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Point = std::pair<double, double>;
using Series = std::vector<Point>;

// The report of a failed assert(), kept in builds with NDEBUG as well: these checks guard
// against a figure that would otherwise be drawn wrongly or not at all without a word.
[[noreturn]] void check_failed(const char *condition, const char *file, unsigned line,
                               const char *function)
{
    std::fprintf(stderr, "%s: %s:%u: %s: Assertion `%s' failed.\n",
                 program_invocation_short_name, file, line, function, condition);
    std::abort();
}

#define PLOT_CHECK(condition) \
    ((condition) ? (void)0 : check_failed(#condition, __FILE__, __LINE__, __func__))

// In the child after fork: gnuplot on the pipe's read end as standard input. Only _exit may end
// the child, so that it never runs the parent's exit handlers or flushes its copied buffers.
// A signal that the caller ignores stays ignored across exec; gnuplot gets the default
// dispositions of SIGPIPE and SIGXFSZ, as when it is started from a shell.
[[noreturn]] void run_gnuplot(int read_end, int write_end)
{
    close(write_end);
    if (read_end != STDIN_FILENO) {
        dup2(read_end, STDIN_FILENO);
        close(read_end);
    }
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    execlp("gnuplot", "gnuplot", "-persist", static_cast<char *>(nullptr));
    const int exec_error = errno;
    std::fprintf(stderr, "gnuplot could not be started: %s\n", std::strerror(exec_error));
    _exit(127);
}

void wait_for(pid_t child)
{
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

FILE *spawn_gnuplot(pid_t &child)
{
    int ends[2];
    int r = pipe(ends);
    PLOT_CHECK(!r);

    // gnuplot writes on the same standard output: what the run has printed must come first.
    std::fflush(stdout);
    child = fork();
    if (child == 0)
        run_gnuplot(ends[0], ends[1]);
    if (child < 0) {
        const int fork_error = errno;
        close(ends[0]);
        close(ends[1]);
        std::fprintf(stderr,
                     "ERROR in spawn_gnuplot!!!\nNo process for gnuplot could be made (%s); "
                     "the figure is skipped\n",
                     std::strerror(fork_error));
        return nullptr;
    }

    close(ends[0]);
    FILE *stream = fdopen(ends[1], "w");
    if (stream == nullptr) {
        const int open_error = errno;
        close(ends[1]);  // gnuplot meets the end of its input and ends
        wait_for(child);
        std::fprintf(stderr,
                     "ERROR in spawn_gnuplot!!!\nNo stream to gnuplot could be opened (%s); "
                     "the figure is skipped\n",
                     std::strerror(open_error));
        return nullptr;
    }
    return stream;
}

void gnuplot_output(FILE *stream, std::string settings, std::vector<Series> series,
                    std::string names)
{
    const std::size_t nump = series.size();
    PLOT_CHECK(nump);

    std::fprintf(stream, "%s\n", "set style data linespoints");
    std::fprintf(stream, "%s\n", settings.c_str());
    std::fprintf(stream, "plot");
    const std::vector<std::string> name_list = split(names, '\n');
    for (std::size_t i = 0; i < nump; ++i) {
        std::fprintf(stream, "%c \"-\"", i == 0 ? ' ' : ',');
        if (name_list.size() > i)
            std::fprintf(stream, "title \"%s\"", name_list[i].c_str());
    }
    std::fprintf(stream, "\n");

    for (const Series &points : series) {
        for (const Point &point : points)
            std::fprintf(stream, "%lg %lg\n", point.first, point.second);
        std::fprintf(stream, "e\n");
    }
}

int plotn(std::string settings, std::vector<Series> series, std::string names)
{
    pid_t child = -1;
    FILE *stream = spawn_gnuplot(child);
    if (stream == nullptr)
        return 0;

    // A gnuplot that could not start, or ended early, leaves the pipe without a reader; the
    // writes then fail with EPIPE instead of killing the whole process.
    struct sigaction ignore_pipe = {};
    ignore_pipe.sa_handler = SIG_IGN;
    sigemptyset(&ignore_pipe.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGPIPE, &ignore_pipe, &previous);

    gnuplot_output(stream, settings, series, names);
    std::fclose(stream);

    sigaction(SIGPIPE, &previous, nullptr);
    wait_for(child);
    return 0;
}

int plotn(std::string settings, std::vector<std::vector<double>> series, std::string names)
{
    std::vector<Series> point_series;
    for (const std::vector<double> &values : series) {
        Series points;
        points.reserve(values.size());
        std::uint32_t j = 0;
        for (double value : values)
            points.emplace_back(static_cast<double>(j++), value);
        point_series.push_back(points);
    }
    return plotn(settings, point_series, names);
}

std::vector<std::string> &split(const std::string &text, char delimiter,
                                std::vector<std::string> &fields)
{
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, delimiter))
        fields.push_back(field);
    return fields;
}

std::vector<std::string> split(const std::string &text, char delimiter)
{
    std::vector<std::string> fields;
    split(text, delimiter, fields);
    return fields;
}

std::vector<double> map_abs(std::vector<std::complex<double>> values)
{
    std::vector<double> magnitudes(values.size(), 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        magnitudes[i] = std::abs(values[i]);  // hypot(re, im), as the C library's cabs
    return magnitudes;
}

std::vector<double> map_real(std::vector<std::complex<double>> values)
{
    std::vector<double> real_parts(values.size(), 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        real_parts[i] = values[i].real();
    return real_parts;
}

std::vector<double> map_imag(std::vector<std::complex<double>> values)
{
    std::vector<double> imaginary_parts(values.size(), 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        imaginary_parts[i] = values[i].imag();
    return imaginary_parts;
}

void plot_fft(std::string title, std::vector<std::complex<double>> values, int mode)
{
    if (values.empty())
        return;
    std::vector<std::complex<double>> spectrum(values.size(), std::complex<double>(0.0, 0.0));
    fftw_dft(spectrum.data(), static_cast<int>(values.size()), values.data(), 0);
    const std::vector<double> drawn = mode != 0 ? map_real(spectrum) : map_abs(spectrum);
    plot(title, drawn, {}, {}, {}, {}, {});
}
