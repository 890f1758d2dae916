/*
 * Runs a program as a child process for the tests and collects its exit status, standard output
 * and standard error, alongside small file and folder helpers. A run creates two capture files,
 * forks, redirects the child's descriptors onto them and executes the program, while the parent
 * waits and then reads and deletes the files. Files rather than pipes hold the output, so the
 * child cannot block on a full pipe while the parent waits. Problems in the parent are reported as
 * test failures and execution continues.
 */
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::string capture_path(const char *stream)
{
    // mkstemp overwrites the X characters in place, so this must be a writable array. The file
    // stays on disk after the close, which is why the child can open it without O_CREAT.
    char name[] = "/tmp/cd_capture_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        ADD_FAILURE() << "cannot create a capture file for " << stream;
    else
        close(fd);
    return name;
}

// In the child before exec: descriptors 1 and 2 on the capture files, descriptor 0 on /dev/null
// or closed, and every other descriptor closed, so that the program's first open or pipe gets
// the lowest free number as it would when started from a shell.
bool redirect_standard_streams(const ToolRun &run, const std::string &out_path,
                               const std::string &err_path)
{
    int out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
    if (run.stdout_reader_gone) {
        int ends[2];
        if (pipe(ends) != 0)
            return false;
        // With no read end left, a write to standard output raises SIGPIPE, or fails with EPIPE if
        // that signal is ignored.
        close(ends[0]);
        out = ends[1];
    }
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
        return false;
    if (run.stdin_closed) {
        close(0);
    } else {
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0)
            return false;
    }
    // Also closes the originals that dup2 copied, so this must come last.
    return close_range(3, ~0U, 0) == 0;
}

}  // namespace

ToolResult run_tool(const ToolRun &run)
{
    const std::string out_path = capture_path("standard output");
    const std::string err_path = capture_path("standard error");

    // The extra entries replace those of the same name.
    std::vector<std::string> env_entries = run.extra_env;
    for (char **entry = environ; *entry; ++entry) {
        const std::string inherited = *entry;
        // The name keeps its '=', so an extra "PATH=/x" replaces "PATH=/bin" but not "PATHS=1".
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const std::string &extra : run.extra_env)
            replaced = replaced || extra.compare(0, name.size(), name) == 0;
        if (!replaced)
            env_entries.push_back(inherited);
    }

    std::vector<char *> argv;
    std::string argv0 = run.argv0.empty() ? run.program : run.argv0;
    argv.push_back(argv0.data());
    std::vector<std::string> args = run.args;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // argv and envp point into argv0, args and env_entries, so those must not change or go out of
    // scope before execve.
    std::vector<char *> envp;
    for (std::string &entry : env_entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and stdio buffers copied from the test process. Status 126
        // means the setup failed, 127 that execve did.
        if (!redirect_standard_streams(run, out_path, err_path))
            _exit(126);
        if (!run.workdir.empty() && chdir(run.workdir.c_str()) != 0)
            _exit(126);
        // No PATH search takes place, and a relative program path is resolved from workdir because
        // chdir came first.
        execve(run.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }

    ToolResult result;
    int wait_status = 0;
    if (child < 0 || waitpid(child, &wait_status, 0) != child)
        ADD_FAILURE() << "cannot run " << run.program;
    else if (WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    else if (WIFSIGNALED(wait_status))
        result.status = 128 + WTERMSIG(wait_status);

    result.out = read_file(out_path);
    result.err = read_file(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return result;
}

ToolResult run_tool(const std::vector<std::string> &args, const std::string &workdir)
{
    ToolRun run;
    run.args = args;
    run.workdir = workdir;
    return run_tool(run);
}

TempDir::TempDir()
{
    char name[] = "/tmp/cd_test_XXXXXX";
    if (mkdtemp(name) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder";
    path_ = name;
}

TempDir::~TempDir()
{
    // The error_code overloads keep the destructor from throwing on filesystem errors. Each folder
    // is made accessible before the iterator advances into it.
    std::error_code ignored;
    // Folders made read-only by a test must be writable again before they can be removed.
    for (auto &entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored))
            chmod(entry.path().c_str(), 0700);
    chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void write_file(const std::string &path, const std::string &content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        ADD_FAILURE() << "cannot write " << path;
}

// Lists one level only, keyed by bare file name. Throws if the folder cannot be opened.
std::map<std::string, std::string> folder_contents(const std::string &folder)
{
    std::map<std::string, std::string> contents;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        contents[entry.path().filename().string()] = read_file(entry.path().string());
    return contents;
}

// True for folders too; stat follows symbolic links, so a dangling link counts as absent.
bool file_exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
