#ifndef CD_PLOT_PLOT_H
#define CD_PLOT_PLOT_H

// Figures drawn by gnuplot. Each figure is one gnuplot process, started as "gnuplot -persist"
// from the search path with its standard input on a pipe; the figure travels as gnuplot commands
// with the points inline, the pipe is closed and the process is waited for before the call
// returns. Nothing is read back from gnuplot and no file is written.
//
// A figure that cannot be drawn (gnuplot missing or ending early, no child process, no stream)
// never ends the process: the broken-pipe signal is ignored while a figure is written and its
// previous disposition restored afterwards. Two faults of the caller's or the system's do end
// it, with the standard assertion report on standard error and an abort, in every build: a pipe
// that cannot be created ("!r") and a figure with no series at all ("nump").

#include <complex>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Draws one figure: the series list goes to gnuplot one inline data source per series, in list
// order; `settings` (gnuplot command lines separated by newlines) is written unchanged after
// "set style data linespoints"; line i of `names` titles series i. Always returns 0.
int plotn(std::string settings, std::vector<std::vector<std::pair<double, double>>> series,
          std::string names);

// As above for series of plain values: value j of a series is drawn at x = j. Always returns 0.
int plotn(std::string settings, std::vector<std::vector<double>> series, std::string names);

// Starts gnuplot with its standard input on a new pipe and returns a stream (mode "w") on the
// pipe's write end; `child` receives the process id. When no child or no stream can be made,
// says so on standard error and returns nullptr with no child left running. When gnuplot itself
// cannot be started, the child says so on standard error and ends with status 127.
FILE *spawn_gnuplot(pid_t &child);

// Writes the command stream of one figure: "set style data linespoints", the settings text, the
// plot line with one source "-" per series (titled by the matching line of `names`, if any), then
// each series' points as "%lg %lg" lines closed by "e". `series` must not be empty.
void gnuplot_output(FILE *stream, std::string settings,
                    std::vector<std::vector<std::pair<double, double>>> series, std::string names);

// Cuts `text` at each `delimiter` (std::getline fields: a final delimiter adds no empty field,
// an empty text gives none) and appends the fields to `fields`, which it returns.
std::vector<std::string> &split(const std::string &text, char delimiter,
                                std::vector<std::string> &fields);

// The fields of `text` in a new vector.
std::vector<std::string> split(const std::string &text, char delimiter);

// Draws up to six series under the title `title`: the first series always, each later one only
// when it holds an element; line i of `names` titles the i-th series drawn. `title` goes into the
// settings as "set title '" + title + "'", unescaped, so its newlines start new command lines.
// T is std::pair<double, double> (points) or double (value j drawn at x = j). Returns 0.
template <typename T>
int plot(std::string title, std::string names, std::vector<T> first, std::vector<T> second,
         std::vector<T> third, std::vector<T> fourth, std::vector<T> fifth, std::vector<T> sixth)
{
    std::vector<std::vector<T>> series;
    series.push_back(first);
    for (std::vector<T> *later : {&second, &third, &fourth, &fifth, &sixth})
        if (!later->empty())
            series.push_back(*later);
    return plotn("set title '" + title + "'", series, names);
}

// As above with no series names.
template <typename T>
int plot(std::string title, std::vector<T> first, std::vector<T> second, std::vector<T> third,
         std::vector<T> fourth, std::vector<T> fifth, std::vector<T> sixth)
{
    return plot(title, std::string(), first, second, third, fourth, fifth, sixth);
}

// Element-wise maps of complex values, in input order: magnitudes, real parts, imaginary parts.
std::vector<double> map_abs(std::vector<std::complex<double>> values);
std::vector<double> map_real(std::vector<std::complex<double>> values);
std::vector<double> map_imag(std::vector<std::complex<double>> values);

// Draws the unnormalised forward DFT of `values` as one unnamed series, value k at x = k (the bin
// number, FFTW's order, nothing shifted): the magnitudes when `mode` is 0, the real parts for any
// other mode. An empty signal draws nothing and starts no gnuplot.
void plot_fft(std::string title, std::vector<std::complex<double>> values, int mode);

#endif
