// The option phase through the built tool: the echo on standard output, the help text on
// standard error and the exit status. No input files exist in the working folder, so a run
// that gets past the option phase is also covered by these checks only up to the hyphen line.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// This line closes the option phase on standard output; a run stopped by its options must not
// print it.
const std::string kHyphens = "------------------------------\n";

std::string help_text_for(const std::string &program_name)
{
    // argv0 is set apart from the program being run, so the tool can be shown any name for its
    // Usage line.
    ToolRun run;
    run.args = {"-h"};
    run.argv0 = program_name;
    return run_tool(run).err;
}

TEST(CommandLine, HelpTextListsEveryOption)
{
    const std::string help = help_text_for("cd_components");
    std::istringstream lines(help);
    std::string line;

    // The first lines are read one by one because their order is fixed; ASSERT stops the test if
    // the text ends early, instead of checking a stale line.
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("Description: ", 0), 0u) << line;
    EXPECT_GT(line.size(), std::string("Description: ").size());
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "Usage: cd_components [options]");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "Options:");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "  -h \t show this message and exit");

    std::string letters;
    const std::regex option_line("  -([a-z]) \t \\S.*");
    // Every remaining line has to be an option line with a description, so a stray or wrapped line
    // fails here.
    while (std::getline(lines, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, option_line)) << line;
        letters += match[1].str();
    }
    EXPECT_EQ(help.back(), '\n');
    // Sorting makes the check independent of the listing order, yet a letter listed twice still
    // fails because the string grows longer. The h is absent since its line was read above.
    std::string sorted = letters;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "abcdefgijklmnopqtu");
    EXPECT_LT(letters.find('i'), letters.find('t')) << "-i is listed before -t";
}

struct CommandLineCase {
    const char *name;
    std::vector<std::string> args;
    std::string out;
    bool help_follows;       // the help text ends standard error and the status is 1
    std::string diagnostic;  // what getopt writes before the help text (a part of its line)
};

TEST(CommandLine, EchoHelpAndStatus)
{
    // Options are echoed as they are met, so the expected text follows the command line and
    // repeats an option given twice. Values starting with a hyphen, such as the -3 after -d, are
    // taken as arguments and not as options.
    const CommandLineCase cases[] = {
        {"no option", {}, "Input:\n" + kHyphens, false, ""},
        {"numbers with six decimals and epsilon in exponent form",
         {"-a", "2", "-b", "0.5", "-d", "-3", "-e", "0.0001"},
         "Input:\na1:\t\t\t2.000000\na2:\t\t\t0.500000\nmu:\t\t\t-3.000000\n"
         "epsilon:\t\t1.000000e-04\n" +
             kHyphens,
         false,
         ""},
        {"flags on and off, a negative value is on",
         {"-f", "2", "-k", "1", "-p", "0", "-f", "0", "-k", "0", "-p", "7", "-f", "-1", "-k",
          "+3"},
         "Input:\nFine Tuning:\t\tON\nStabilization Mode:\tON\nPCA Only:\t\tFALSE\n"
         "Fine Tuning:\t\tOFF\nStabilization Mode:\tOFF\nPCA Only:\t\tTRUE\n"
         "Fine Tuning:\t\tON\nStabilization Mode:\tON\n" +
             kHyphens,
         false,
         ""},
        {"texts, attached arguments, an option twice in command-line order",
         {"-j", "SYMM", "-cA", "-a", "1", "-gPOW3", "-c", "2"},
         "Input:\nICA Approach:\t\tSYMM\nCell Number:\t\tA\na1:\t\t\t1.000000\n"
         "Contrast Function:\tPOW3\nCell Number:\t\t2\n" +
             kHyphens,
         false,
         ""},
        {"silent options, -l takes -1 as its argument",
         {"-i", "in/", "-o", "out/", "-l", "-1", "-m", "200", "-n", "250", "-q", "1", "-t", "+5",
          "-u", "6"},
         "Input:\n" + kHyphens,
         false,
         ""},
        {"-h after the echoed options ends before the hyphens",
         {"-a", "2", "-e", "0.0001", "-f", "0", "-j", "SYMM", "-c", "3", "-h"},
         "Input:\na1:\t\t\t2.000000\nepsilon:\t\t1.000000e-04\nFine Tuning:\t\tOFF\n"
         "ICA Approach:\t\tSYMM\nCell Number:\t\t3\n",
         true,
         ""},
        {"-h after -c", {"-c", "1", "-h", "-a", "3"}, "Input:\nCell Number:\t\t1\n", true, ""},
        {"unknown option",
         {"-a", "1", "-x"},
         "Input:\na1:\t\t\t1.000000\n",
         true,
         "invalid option -- 'x'"},
        {"missing argument", {"-c"}, "Input:\n", true, "option requires an argument -- 'c'"},
    };

    // The Usage line depends on the program name, so the reference help comes from the same path
    // as the runs it is compared with.
    const std::string help = help_text_for(CD_TOOL_PATH);
    TempDir empty_folder;
    for (const CommandLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult result = run_tool(c.args, empty_folder.path());
        EXPECT_EQ(result.out, c.out);
        if (!c.help_follows) {
            // Past the option phase the run may stop later, but never before the hyphen line.
            EXPECT_EQ(result.out.substr(result.out.size() - kHyphens.size()), kHyphens);
            continue;
        }
        EXPECT_EQ(result.status, 1);
        // Sizes are unsigned, so an error text shorter than the help would make the subtraction
        // below wrap around; ASSERT stops first.
        ASSERT_GE(result.err.size(), help.size());
        const std::string before_help = result.err.substr(0, result.err.size() - help.size());
        EXPECT_EQ(result.err.substr(before_help.size()), help);
        if (c.diagnostic.empty()) {
            EXPECT_EQ(before_help, "");
        } else {
            // Only part of the line is compared, because getopt puts the program name in front of
            // its message.
            EXPECT_NE(before_help.find(c.diagnostic), std::string::npos) << before_help;
            EXPECT_EQ(before_help.back(), '\n');
        }
    }
}

// A number option takes the number typed or stops the run: read as far as it goes, each of these
// would run with another number and end with status 0.
TEST(CommandLine, ValuesThatAreNotNumbersStopTheOptionPhase)
{
    const std::string whole = "a whole number from -2147483648 to 2147483647";
    const std::string real = "a finite number within the range of double";
    // The message for the last option of the command line, which the run refuses.
    auto refused = [](const std::vector<std::string> &args, const std::string &accepted) {
        // The refused option and its value must be the last two arguments of a case: for -c 1 -p
        // yes these are -p and yes.
        const std::string &option = args[args.size() - 2];
        return "ERROR in command line!!!\nThe value of " + option + " (" + args.back() +
               ") is not an option.\nInput must be " + accepted + ".\n";
    };
    // Each value is one that a lenient reader would accept. 4294967300 is 2^32 + 4 and would
    // become 4 when cut to 32 bits, "200nm" would read as 200 and "2.5e2" as 2. For reals, 1e999
    // overflows to infinity and 1e-400 underflows to zero.
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string out;
        std::string accepted;
    } cases[] = {
        {"a step beyond int", {"-t", "4294967300"}, "Input:\n", whole},
        {"a count beyond int", {"-l", "4294967298"}, "Input:\n", whole},
        {"a word as a flag, after an echoed option", {"-c", "1", "-p", "yes"},
         "Input:\nCell Number:\t\t1\n", whole},
        {"a unit after the digits", {"-m", "200nm"}, "Input:\n", whole},
        {"a real number for a whole one", {"-n", "2.5e2"}, "Input:\n", whole},
        {"two signs", {"-u", "+-6"}, "Input:\n", whole},
        {"an empty flag", {"-q", ""}, "Input:\n", whole},
        {"a decimal comma", {"-a", "1,5"}, "Input:\n", real},
        {"a real beyond double", {"-b", "1e999"}, "Input:\n", real},
        {"not a number", {"-d", "nan"}, "Input:\n", real},
        {"a tolerance below the range of double", {"-e", "1e-400"}, "Input:\n", real},
    };
    TempDir empty_folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult result = run_tool(c.args, empty_folder.path());
        EXPECT_EQ(result.status, 1);
        // The output ends without the hyphen line, which shows that the run stopped while still
        // reading options.
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, refused(c.args, c.accepted));
    }
}

// A word that is neither an option nor an option's value stops the run before any input is
// read (no input exists here, so a run that went on would fail on the buffer file instead).
// getopt moves such words behind the options, so options after one are still read and echoed.
TEST(CommandLine, WordsThatAreNotOptionsStopTheOptionPhase)
{
    auto refused = [](const std::string &word) {
        return "ERROR in command line!!!\nThe word (" + word + ") is neither an option nor the "
               "value of one.\nInput must be options and their values only (see -h).\n";
    };
    const std::vector<std::string> run = {"-c", "0", "-g", "POW3", "-j", "SYMM", "-l", "2"};
    auto with = [&run](std::vector<std::string> words) {
        std::vector<std::string> args = run;
        args.insert(args.end(), words.begin(), words.end());
        return args;
    };
    const std::string echo =
        "Input:\nCell Number:\t\t0\nContrast Function:\tPOW3\nICA Approach:\t\tSYMM\n";
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {"a word at the end", with({"extra"}), echo, refused("extra")},
        {"options after --", with({"--", "-q", "1"}), echo, refused("-q")},
        {"a word between options, the later ones still read",
         {"-c", "0", "plot", "-p", "1"},
         "Input:\nCell Number:\t\t0\nPCA Only:\t\tTRUE\n",
         refused("plot")},
        {"an empty word", with({""}), echo, refused("")},
    };
    TempDir empty_folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult result = run_tool(c.args, empty_folder.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_TRUE(folder_contents(empty_folder.path()).empty());
}

// The tool started through the shell, so that its standard output can be sent elsewhere.
ToolResult run_redirected(const std::string &redirection, const std::vector<std::string> &args,
                          const std::string &workdir)
{
    ToolRun run;
    run.program = "/bin/sh";
    // The shell takes the argument after the script as $0 and the rest as "$@", so quoting keeps
    // each argument whole, even with blanks. The redirection is pasted into the script unquoted
    // because the shell has to interpret it. With exec the tool replaces the shell, so the status
    // returned is the tool's own.
    run.args = {"-c", "exec \"$0\" \"$@\" " + redirection, CD_TOOL_PATH};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.workdir = workdir;
    return run_tool(run);
}

std::vector<std::string> example_run(const std::string &output_folder)
{
    // The trailing slash is added here, so callers pass a folder without one.
    return {"-i", std::string(CD_SOURCE_DIR) + "/examples/data/", "-c", "0", "-o",
            output_folder + "/", "-g", "POW3", "-j", "SYMM", "-l", "2"};
}

// In one log of both streams, everything the run printed comes before the error that ended it.
TEST(CommandLine, CombinedLogKeepsTheOrderOfTheRun)
{
    TempDir folder;
    // This folder is never created, so the run gets through its input and computation and fails
    // only when it writes results.
    std::vector<std::string> late_failure = example_run(folder.file("missing"));
    // The cases stop at different stages, from option parsing to writing results, since each stage
    // has its own way of ending the run.
    const struct {
        const char *name;
        std::vector<std::string> args;
    } cases[] = {
        {"getopt's own diagnostic", {"-c", "0", "-x"}},
        {"the help text", {"-a", "2", "-h"}},
        {"a value that is not a number", {"-c", "0", "-t", "x"}},
        {"a window check", {"-c", "0", "-t", "3"}},
        {"an input file that is missing", {"-c", "0", "-g", "POW3"}},
        {"a result file that cannot be written", late_failure},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult apart = run_tool(c.args, folder.path());
        ASSERT_EQ(apart.status, 1);
        // Both streams must hold something, or the comparison of their order below would prove
        // nothing.
        ASSERT_NE(apart.out, "");
        ASSERT_NE(apart.err, "");
        // The order of the redirections matters: standard output goes to the file first, then
        // standard error joins it at the same file position. Standard output to a file is normally
        // buffered while standard error is not, so without a flush before the error is written,
        // the error would land first in the log.
        const ToolResult together = run_redirected("> log 2>&1", c.args, folder.path());
        EXPECT_EQ(together.status, 1);
        EXPECT_EQ(read_file(folder.file("log")), apart.out + apart.err);
    }
}

// A settings echo that never reached standard output is a failed run, not a complete one.
TEST(CommandLine, StandardOutputThatCannotBeWrittenFailsTheRun)
{
    const std::string message = "ERROR in standard output!!!\nThe settings and messages of the "
                                "run could not be written on standard output.\n";
    TempDir folder;
    // On Linux /dev/full opens normally but refuses every write for lack of space. With buffered
    // output that may surface only at a flush, so the tool has to check the stream before it
    // reports success.
    const ToolResult complete = run_redirected("> /dev/full", example_run(folder.path()), "");
    EXPECT_EQ(complete.status, 1);
    EXPECT_EQ(complete.err, message);
    // The results are written all the same; only the status and the message tell that the echo was
    // lost.
    EXPECT_TRUE(file_exists(folder.file("Independent_Components.txt")));

    const ToolResult help = run_redirected("> /dev/full", {"-h"}, "");
    EXPECT_EQ(help.status, 1);
    // Standard error carries both texts here: the help at its start and the failure message at its
    // very end.
    EXPECT_EQ(help.err.substr(help.err.size() - message.size()), message);
    EXPECT_EQ(help.err.rfind("Description: ", 0), 0u);
}

// A reader of standard output that has gone (a pipe into head) does not end the run between
// two result files: every file is written as by a run that nobody watches, earlier results are
// all replaced, and the run ends with status 1 for the output that was lost.
TEST(CommandLine, StandardOutputWithoutReaderFailsTheRunAfterEveryFile)
{
    const std::vector<std::string> wider = {"-l", "3", "-m", "200"};
    TempDir expected;
    std::vector<std::string> args = example_run(expected.path());
    args.insert(args.end(), wider.begin(), wider.end());
    ASSERT_EQ(run_tool(args).status, 0);

    TempDir folder;
    ASSERT_EQ(run_tool(example_run(folder.path())).status, 0);
    ToolRun unread;
    unread.args = example_run(folder.path());
    unread.args.insert(unread.args.end(), wider.begin(), wider.end());
    unread.stdout_reader_gone = true;
    const ToolResult result = run_tool(unread);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ERROR in standard output!!!\nThe settings and messages of the run "
                          "could not be written on standard output.\n");
    EXPECT_EQ(folder_contents(folder.path()), folder_contents(expected.path()));
}

TEST(CommandLine, ProgramNameInTheHelpText)
{
    struct NameCase {
        std::string invocation;
        std::string shown;
    } cases[] = {
        {"/usr/local/bin/cd_components", "cd_components"},
        {"build/.libs/lt-cd_components", "cd_components"},
        {"lt-tool", "tool"},
        {"plain_name", "plain_name"},
        {"dir/lt-", ""},
        {"a/lt-b/c", "c"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.invocation);
        const std::string help = help_text_for(c.invocation);
        // The line breaks around the searched text pin the whole line, so a remaining folder or
        // prefix before the name would fail.
        EXPECT_NE(help.find("\nUsage: " + c.shown + " [options]\n\n"), std::string::npos) << help;
    }
}

}  // namespace
