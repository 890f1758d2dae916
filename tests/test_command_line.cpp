// The option phase through the built tool: the echo on standard output, the help text on
// standard error and the exit status. No input files exist in the working folder, so a run
// that gets past the option phase is also covered by these checks only up to the hyphen line.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

const std::string kHyphens = "------------------------------\n";

std::string help_text_for(const std::string &program_name)
{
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
    while (std::getline(lines, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, option_line)) << line;
        letters += match[1].str();
    }
    EXPECT_EQ(help.back(), '\n');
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
    const CommandLineCase cases[] = {
        {"no option", {}, "Input:\n" + kHyphens, false, ""},
        {"numbers with six decimals and epsilon in exponent form",
         {"-a", "2", "-b", "0.5", "-d", "-3", "-e", "0.0001"},
         "Input:\na1:\t\t\t2.000000\na2:\t\t\t0.500000\nmu:\t\t\t-3.000000\n"
         "epsilon:\t\t1.000000e-04\n" +
             kHyphens,
         false,
         ""},
        {"flags on and off, text without digits is off",
         {"-f", "2", "-k", "1", "-p", "0", "-f", "x", "-k", "0", "-p", "7"},
         "Input:\nFine Tuning:\t\tON\nStabilization Mode:\tON\nPCA Only:\t\tFALSE\n"
         "Fine Tuning:\t\tOFF\nStabilization Mode:\tOFF\nPCA Only:\t\tTRUE\n" +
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
         {"-i", "in/", "-o", "out/", "-l", "-1", "-m", "abc", "-n", "250", "-q", "1", "-t", "5",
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
        ASSERT_GE(result.err.size(), help.size());
        const std::string before_help = result.err.substr(0, result.err.size() - help.size());
        EXPECT_EQ(result.err.substr(before_help.size()), help);
        if (c.diagnostic.empty()) {
            EXPECT_EQ(before_help, "");
        } else {
            EXPECT_NE(before_help.find(c.diagnostic), std::string::npos) << before_help;
            EXPECT_EQ(before_help.back(), '\n');
        }
    }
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
        EXPECT_NE(help.find("\nUsage: " + c.shown + " [options]\n\n"), std::string::npos) << help;
    }
}

}  // namespace
