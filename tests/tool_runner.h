#ifndef CD_TESTS_TOOL_RUNNER_H
#define CD_TESTS_TOOL_RUNNER_H

#include <map>
#include <string>
#include <vector>

// What one run of a program printed and how it ended.
struct ToolResult {
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error, byte for byte
    int status = -1;  // exit status, or 128 + signal number when a signal ended it
};

struct ToolRun {
    std::vector<std::string> args;           // arguments after argv[0]
    std::string argv0;                       // invocation name; empty means the program path
    std::string workdir;                     // working folder; empty means the current one
    std::vector<std::string> extra_env;      // "NAME=value" entries set in the environment
    std::string program = CD_TOOL_PATH;      // the program to start
    bool stdin_closed = false;               // descriptor 0 not open at all, not even /dev/null
    bool stdout_reader_gone = false;         // descriptor 1 a pipe whose read end is closed
};

// Starts the program with standard input on /dev/null (or, with stdin_closed, with descriptor 0
// closed) and waits for it to end. Descriptors 1 and 2 go to capture files (with
// stdout_reader_gone, descriptor 1 goes to a pipe that nobody reads, as into a `head` that has
// ended); no other descriptor of the test process is left open in the program.
ToolResult run_tool(const ToolRun &run);

// Shorthand: the built tool with these arguments in the given folder.
ToolResult run_tool(const std::vector<std::string> &args, const std::string &workdir = "");

// A fresh folder under the system's temporary folder, removed with all it holds at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string &path);
// Every entry of a folder, hidden ones included, by name, with the bytes of each file.
std::map<std::string, std::string> folder_contents(const std::string &folder);
void write_file(const std::string &path, const std::string &content);
bool file_exists(const std::string &path);

#endif
