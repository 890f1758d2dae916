// The gnuplot command stream, byte for byte, through a stand-in gnuplot; one process per figure;
// the survival of a figure that gnuplot never reads; the checks that abort.
#include "Plot/plot.h"

#include "gnuplot_stand_in.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Points = std::vector<std::pair<double, double>>;
using Values = std::vector<double>;

// Pairs one call with the complete text that the call must send to gnuplot's standard input.
struct StreamCase {
    const char *name;
    std::function<void()> draw;
    // Compared whole, so a missing, extra or reordered byte fails the case. The data of a series
    // ends with a line "e", which is how gnuplot knows where inline data stops.
    std::string stream;
};

TEST(PlotStream, FiguresReachGnuplotByteForByte)
{
    // Names come as one newline-separated string and are used up by the series drawn, not by
    // argument position. With names A, B, C and an empty second argument, the third argument gets
    // B and C is left over. A plain value takes its index as x, so {7, 8.5, -1} gives "0 7", "1
    // 8.5", "2 -1".
    const StreamCase cases[] = {
        {"two named series, eight lines",
         [] { plot<std::pair<double, double>>("T", "A\nB", {{1, 2}, {3, 4.5}}, {{5, 6}}, {}, {}, {}, {}); },
         "set style data linespoints\n"
         "set title 'T'\n"
         "plot  \"-\"title \"A\", \"-\"title \"B\"\n"
         "1 2\n3 4.5\ne\n"
         "5 6\ne\n"},
        {"six series in argument order",
         [] { plot<double>("six", {1}, {2}, {3}, {4}, {5}, {6}); },
         "set style data linespoints\n"
         "set title 'six'\n"
         "plot  \"-\", \"-\", \"-\", \"-\", \"-\", \"-\"\n"
         "0 1\ne\n0 2\ne\n0 3\ne\n0 4\ne\n0 5\ne\n0 6\ne\n"},
        {"an empty first series is drawn, empty later ones are not",
         [] { plot<std::pair<double, double>>("T", "A\nB", {}, {}, {{1, 1}}, {}, {}, {}); },
         "set style data linespoints\n"
         "set title 'T'\n"
         "plot  \"-\"title \"A\", \"-\"title \"B\"\n"
         "e\n1 1\ne\n"},
        {"names go to the series drawn, in order",
         [] { plot<std::pair<double, double>>("T", "A\nB\nC", {{1, 1}}, {}, {{3, 3}}, {}, {}, {}); },
         "set style data linespoints\n"
         "set title 'T'\n"
         "plot  \"-\"title \"A\", \"-\"title \"B\"\n"
         "1 1\ne\n3 3\ne\n"},
        {"fewer names than series",
         [] { plot<double>("T", "A", {1}, {2}, {3}, {}, {}, {}); },
         "set style data linespoints\n"
         "set title 'T'\n"
         "plot  \"-\"title \"A\", \"-\", \"-\"\n"
         "0 1\ne\n0 2\ne\n0 3\ne\n"},
        {"a final newline adds no name, two in a row give an empty one",
         [] { plot<double>("T", "A\n\nB\n", {1}, {2}, {3}, {4}, {}, {}); },
         "set style data linespoints\n"
         "set title 'T'\n"
         "plot  \"-\"title \"A\", \"-\"title \"\", \"-\"title \"B\", \"-\"\n"
         "0 1\ne\n0 2\ne\n0 3\ne\n0 4\ne\n"},
        {"newlines in the title start command lines",
         [] { plot<double>("T\nset key left", {1}, {}, {}, {}, {}, {}); },
         "set style data linespoints\n"
         "set title 'T\nset key left'\n"
         "plot  \"-\"\n"
         "0 1\ne\n"},
        {"plain values are drawn at their index",
         [] { plotn("S", std::vector<Values>{{7, 8.5, -1}, {}}, ""); },
         "set style data linespoints\n"
         "S\n"
         "plot  \"-\", \"-\"\n"
         "0 7\n1 8.5\n2 -1\ne\ne\n"},
        {"plotn takes more than six series",
         [] { plotn("S", std::vector<Points>(8, Points{{0, 0}}), "a\nb"); },
         "set style data linespoints\n"
         "S\n"
         "plot  \"-\"title \"a\", \"-\"title \"b\", \"-\", \"-\", \"-\", \"-\", \"-\", \"-\"\n"
         "0 0\ne\n0 0\ne\n0 0\ne\n0 0\ne\n0 0\ne\n0 0\ne\n0 0\ne\n0 0\ne\n"},
        {"number forms",
         [] {
             // Numbers carry six significant digits: 3.14159265 becomes 3.14159 and 123456.7
             // rounds to 123457. Exponent form starts at a million and below 0.0001, so 1234567
             // gives 1.23457e+06 and 0.00001234 gives 1.234e-05, while 0.0001 stays as it is.
             plot<std::pair<double, double>>(
                 "N", "", {{260, 0.5}, {0, -0.25}, {3.14159265, 123456.7}, {1234567, 1e6},
                           {0.0001, 0.00001234}, {-1e-100, 1e100}},
                 {}, {}, {}, {}, {});
         },
         "set style data linespoints\n"
         "set title 'N'\n"
         "plot  \"-\"\n"
         "260 0.5\n0 -0.25\n3.14159 123457\n1.23457e+06 1e+06\n0.0001 1.234e-05\n"
         "-1e-100 1e+100\ne\n"},
    };
    for (const StreamCase &c : cases) {
        SCOPED_TRACE(c.name);
        GnuplotStandIn gnuplot;
        const CapturedOutput output = capture_output(c.draw);
        // However many series a figure has, they share one process.
        EXPECT_EQ(gnuplot.processes(), 1);
        EXPECT_EQ(gnuplot.arguments(), "[-persist]\n");
        EXPECT_EQ(gnuplot.input(1), c.stream);
        EXPECT_EQ(output.err, "");
    }
}

TEST(PlotProcess, FiguresFollowOneAnother)
{
    GnuplotStandIn gnuplot;
    gnuplot.slow();
    plot<double>("first", {1}, {}, {}, {}, {}, {});
    // The log is read straight after the call: had plot not waited, "end 1" would still be missing
    // here.
    EXPECT_EQ(gnuplot.log(), "start 1\nend 1\n") << "plot returned before gnuplot ended";
    plot<double>("second", {2}, {}, {}, {}, {}, {});
    // The order of the log also shows that the two processes never overlap.
    EXPECT_EQ(gnuplot.log(), "start 1\nend 1\nstart 2\nend 2\n");
    EXPECT_EQ(gnuplot.arguments(), "[-persist]\n[-persist]\n");
    EXPECT_NE(gnuplot.input(1).find("set title 'first'"), std::string::npos);
    EXPECT_NE(gnuplot.input(2).find("set title 'second'"), std::string::npos);
}

// A child of the caller's that has already ended must still be there to be reaped afterwards:
// plot waits for its own gnuplot only.
TEST(PlotProcess, WaitsForItsOwnChildOnly)
{
    GnuplotStandIn gnuplot;
    gnuplot.slow();
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    // _exit skips the exit handlers and leaves the stdio buffers copied from the test program
    // unflushed, so the child adds nothing to the test output.
    if (other == 0)
        _exit(0);
    siginfo_t info = {};
    // Blocks until the child has ended, yet WNOWAIT leaves it reapable. A plot that waited for any
    // child would therefore find this one first.
    ASSERT_EQ(waitid(P_PID, other, &info, WEXITED | WNOWAIT), 0);

    plot<double>("T", {1}, {}, {}, {}, {}, {});

    // Had plot's wait been satisfied by the other child, it would have returned before the slow
    // gnuplot logged its end.
    EXPECT_EQ(gnuplot.log(), "start 1\nend 1\n");
    // Gives the pid while the child is still there to be reaped, and -1 if plot has already taken
    // it.
    EXPECT_EQ(waitpid(other, nullptr, WNOHANG), other);
}

// With descriptor 0 closed, the pipe's read end is descriptor 0 itself: gnuplot must still get
// it as its standard input.
TEST(PlotProcess, FigureReachesGnuplotWithStandardInputClosed)
{
    GnuplotStandIn gnuplot;
    // Gives -1 if the test program itself runs without standard input; the restoring step below is
    // then skipped.
    const int saved_stdin = dup(0);
    // A new pipe takes the lowest free descriptors, hence 0 for its read end.
    close(0);
    plot<double>("T", {7, 8.5}, {}, {}, {}, {}, {});
    // Must be asked before standard input is restored, because dup2 makes descriptor 0 open again
    // whatever plot left there.
    const bool read_end_left_open = fcntl(0, F_GETFD) != -1;
    if (saved_stdin >= 0) {
        dup2(saved_stdin, 0);
        close(saved_stdin);
    }
    EXPECT_EQ(gnuplot.processes(), 1);
    EXPECT_EQ(gnuplot.input(1),
              "set style data linespoints\nset title 'T'\nplot  \"-\"\n0 7\n1 8.5\ne\n");
    EXPECT_FALSE(read_end_left_open) << "the pipe's read end is still open in the caller";
}

// Global because a signal handler receives nothing but the signal number.
int broken_pipe_signals = 0;
void count_broken_pipe(int) { ++broken_pipe_signals; }

// gnuplot absent from the search path: the figure is larger than a pipe holds, so the writes
// meet a pipe without a reader. The call returns, the caller's handler for the broken-pipe
// signal is back in place and was never run, and only the child's diagnostic is written, with
// the system's reason and no name of the program's sources.
TEST(PlotProcess, MissingGnuplotLeavesTheCallerRunning)
{
    TempDir empty_dir;
    const char *old_path = std::getenv("PATH");
    const std::string saved_path = old_path ? old_path : "";
    setenv("PATH", empty_dir.path().c_str(), 1);

    struct sigaction counting = {};
    counting.sa_handler = count_broken_pipe;
    sigemptyset(&counting.sa_mask);
    struct sigaction original = {};
    sigaction(SIGPIPE, &counting, &original);
    broken_pipe_signals = 0;

    // A stream that the plot code does not flush: should the failed child run the exit handlers
    // and flush its copy of the stdio buffers, the pending text would reach the file twice.
    TempDir files;
    std::FILE *pending = std::fopen(files.file("pending").c_str(), "w");
    ASSERT_NE(pending, nullptr);
    std::fputs("pending output\n", pending);

    const Values large(200000, 1.5);
    const CapturedOutput output =
        capture_output([&] { plot<double>("T", large, {}, {}, {}, {}, {}); });
    std::fclose(pending);

    struct sigaction after = {};
    sigaction(SIGPIPE, &original, &after);
    setenv("PATH", saved_path.c_str(), 1);

    EXPECT_EQ(after.sa_handler, &count_broken_pipe);
    EXPECT_EQ(broken_pipe_signals, 0);
    EXPECT_EQ(read_file(files.file("pending")), "pending output\n")
        << "the child flushed the parent's buffers";
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "gnuplot could not be started: No such file or directory\n");
}

TEST(PlotChecksDeathTest, EmptySeriesListAborts)
{
    GnuplotStandIn gnuplot;
    // The statement runs in a child process whose error output is matched against the pattern. The
    // line number is left open so that edits to the plot code do not break the test.
    EXPECT_DEATH(plotn("S", std::vector<Points>{}, "A"),
                 "Plot/plot\\.cpp:[0-9]+: gnuplot_output: Assertion `nump' failed\\.");
}

TEST(PlotChecksDeathTest, PipeThatCannotBeMadeAborts)
{
    GnuplotStandIn gnuplot;
    // The limit is lowered inside the death test's child, so the test program keeps its own
    // descriptors usable.
    EXPECT_DEATH(
        {
            // Descriptors 0 to 2 are open, so no new descriptor fits under a limit of 3.
            struct rlimit limit = {};
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = 3;
            setrlimit(RLIMIT_NOFILE, &limit);
            plot<double>("T", {1}, {}, {}, {}, {}, {});
        },
        "Plot/plot\\.cpp:[0-9]+: spawn_gnuplot: Assertion `!r' failed\\.");
    // The failed pipe stops the call before any gnuplot is started.
    EXPECT_EQ(gnuplot.processes(), 0);
}

// The fields expected from cutting the text at newlines; both forms of split are checked against
// them.
struct SplitCase {
    const char *name;
    std::string text;
    std::vector<std::string> fields;
};

// A delimiter ends a field instead of separating two: "a\n" gives one field, "\n" gives one empty
// field and an empty text gives none.
TEST(Split, CutsAtEachDelimiterLikeGetline)
{
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"one field", "a", {"a"}},
        {"two fields", "a\nb", {"a", "b"}},
        {"final delimiter", "a\n", {"a"}},
        {"two delimiters in a row", "a\n\nb", {"a", "", "b"}},
        {"leading delimiter", "\na", {"", "a"}},
        {"delimiter alone", "\n", {""}},
        {"blanks are kept", " a \n b", {" a ", " b"}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(c.text, '\n'), c.fields);

        // Starts with an element already in it, to show that this form appends to the caller's
        // vector without clearing it.
        std::vector<std::string> fields = {"kept"};
        std::vector<std::string> &returned = split(c.text, '\n', fields);
        // The addresses are compared because the result must be the caller's vector itself, not an
        // equal copy.
        EXPECT_EQ(&returned, &fields);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(fields, expected);
    }
    // With another delimiter, a newline is ordinary text and stays inside its field.
    EXPECT_EQ(split("a;b\nc;", ';'), (std::vector<std::string>{"a", "b\nc"}));
}

}  // namespace
