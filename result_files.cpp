#include "result_files.h"

#include "failure.h"
#include "number_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// What sets one writer apart: its name and the kind of file in its failure messages, and the
// title that starts the header line.
struct WriterText {
    const char *name;
    const char *file_kind;
    const char *title;
};

const WriterText temperatures_text = {"write_temperatures", "text", "Temperatures_(C) ["};
const WriterText wavelengths_text = {"write_wavelengths", "text", "Wavelengths_(nm) ["};
const WriterText eigen_values_text = {"write_eigen_values", "text", "Eigen Values (D) ["};
const WriterText eigen_vectors_text = {"write_eigen_vectors", "text", "Eigen Vectors (E) ["};
const WriterText components_text = {"write_components", "independent components",
                                    "Independent Components ["};
const WriterText mixing_matrix_text = {"write_mixing_matrix", "mixing matrix",
                                       "Mixing Matrix (A) ["};
const WriterText unmixing_matrix_text = {"write_unmixing_matrix", "separating matrix",
                                         "Separating Matrix (W) ["};

// One result file while its writer runs. `temporary` names the file that the text goes to
// until the close puts it at `path`; it is empty when the text goes to `path` itself.
struct ResultFile {
    std::FILE *stream;
    const WriterText &writer;
    const std::string &path;
    std::string temporary;
};

// `failure` is "opened" or "written".
[[noreturn]] void fail(const WriterText &writer, const char *failure, const std::string &path)
{
    fail_run("ERROR in %s!!!\nOutput %s file could not be %s.\n\nFilepath:\t%s\n", writer.name,
             writer.file_kind, failure, path.c_str());
}

// Ends a writer whose write or close failed: the temporary file goes, so that the file at the
// path stays as it was before the writer ran.
[[noreturn]] void fail_written(const ResultFile &file)
{
    if (!file.temporary.empty())
        unlink(file.temporary.c_str());
    fail(file.writer, "written", file.path);
}

// `printed` is what one fprintf on the file returned; a negative count means the write failed
// (a full disk shows here once the stream's buffer is flushed, or only at the close).
void check_write(const ResultFile &file, int printed)
{
    if (printed < 0) {
        std::fclose(file.stream);
        fail_written(file);
    }
}

// Whether the result may go to a temporary file that then replaces `path`: when nothing is at
// the path, or a regular file of this process's owner, with no other hard link, that the
// process may write. `mode` then gets the existing file's permission bits, which the new file
// keeps. Anything else at the path is written in place, as by fopen "w": a symbolic link keeps
// pointing to its file, a device stays a device, a file that may not be written is refused.
bool replaceable(const std::string &path, std::optional<mode_t> &mode)
{
    if (path.empty() || path.back() == '/')
        return false;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != geteuid())
        return false;
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    mode = status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    return true;
}

// Creates a new file next to `path` and opens it for writing, or returns null. Created with
// mode 0666, it gets what the umask (and a default ACL of the folder) leaves, as a file that
// fopen creates does; `mode`, when set, replaces that.
std::FILE *open_temporary(const std::string &path, const std::optional<mode_t> &mode,
                          std::string &temporary)
{
    constexpr int kAttempts = 100;
    static unsigned serial = 0;
    const std::string stem = path + ".tmp-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = stem + std::to_string(serial++);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        std::FILE *stream = nullptr;
        if (!mode || fchmod(fd, *mode) == 0)
            stream = fdopen(fd, "w");
        if (stream != nullptr)
            return stream;
        close(fd);
        unlink(temporary.c_str());
        break;
    }
    temporary.clear();
    return nullptr;
}

// Opens the file that the writer's text goes to and writes the header line
// "<title><size_text>]". The text goes to a temporary file in the same folder when the path
// allows it, so that a write that fails leaves the earlier file whole; where no temporary file
// can be made (a folder that may not be written, a name too long) the path is opened in place.
ResultFile open_result(const WriterText &writer, const std::string &path,
                       const std::string &size_text)
{
    // A write beyond the file size limit would otherwise end the process by SIGXFSZ before the
    // writer could report it; ignored, the write fails with EFBIG and is reported as any other.
    std::signal(SIGXFSZ, SIG_IGN);
    ResultFile file = {nullptr, writer, path, std::string()};
    std::optional<mode_t> mode;
    if (replaceable(path, mode))
        file.stream = open_temporary(path, mode, file.temporary);
    if (file.stream == nullptr)
        file.stream = std::fopen(path.c_str(), "w");
    if (file.stream == nullptr)
        fail(writer, "opened", path);
    check_write(file, std::fprintf(file.stream, "%s%s]\n", writer.title, size_text.c_str()));
    return file;
}

// Gives the finished temporary file the path's name. An earlier file there is exchanged with
// it in one step and then removed under the temporary name, so that the path names a whole
// file at every moment; a rename that replaces a file would do the same, but ext4 then first
// writes the new file's blocks out, which costs a third of a millisecond a file. A new path, or
// a file system without the exchange, takes a plain rename.
bool put_in_place(const ResultFile &file)
{
    const char *temporary = file.temporary.c_str();
    const char *path = file.path.c_str();
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_EXCHANGE) != 0)
        return std::rename(temporary, path) == 0;
    if (unlink(temporary) == 0)
        return true;
    // What came back is nothing the writer may remove (a folder that took the path's place
    // since the writer looked): it goes back to the path.
    renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_EXCHANGE);
    return false;
}

// The close flushes what is still buffered, so a full disk may first show here. Only a file
// written whole takes the path's name.
void close_result(const ResultFile &file)
{
    if (std::fclose(file.stream) != 0)
        fail_written(file);
    if (!file.temporary.empty() && !put_in_place(file))
        fail_written(file);
}

// Every value is written with the number text at precision 6, which is byte for byte the
// "%.6f" of the C library for every double, and takes a fraction of printf's time.
void write_list(const WriterText &writer, const double *values, int count,
                const std::string &path)
{
    ResultFile file = open_result(writer, path, cnvrtNumToStrng(count, 0));
    for (int i = 0; i < count; ++i)
        check_write(file,
                    std::fprintf(file.stream, "%s\n", cnvrtNumToStrng(values[i], 6).c_str()));
    close_result(file);
}

// One matrix row: its values in column order with one blank between them. IT++ turns a matrix
// of no row or no column into 0 x 0, so every row has a last column; a row without columns
// would still be an empty line rather than a read of column -1.
void write_row(const ResultFile &file, const itpp::mat &matrix, int row)
{
    std::string text;
    for (int col = 0; col < matrix.cols(); ++col) {
        if (col > 0)
            text += ' ';
        text += cnvrtNumToStrng(matrix(row, col), 6);
    }
    check_write(file, std::fprintf(file.stream, "%s\n", text.c_str()));
}

void write_matrix(const WriterText &writer, const itpp::mat &matrix, const std::string &path)
{
    const std::string size_text =
        cnvrtNumToStrng(matrix.rows(), 0) + "x" + cnvrtNumToStrng(matrix.cols(), 0);
    ResultFile file = open_result(writer, path, size_text);
    for (int row = 0; row < matrix.rows(); ++row)
        write_row(file, matrix, row);
    close_result(file);
}

}  // namespace

void write_temperatures(double *values, int count, std::string path)
{
    write_list(temperatures_text, values, count, path);
}

void write_wavelengths(double *values, int count, std::string path)
{
    write_list(wavelengths_text, values, count, path);
}

void write_eigen_values(itpp::vec values, std::string path)
{
    write_list(eigen_values_text, values._data(), values.size(), path);
}

void write_eigen_vectors(itpp::mat matrix, std::string path)
{
    write_matrix(eigen_vectors_text, matrix, path);
}

void write_components(itpp::mat matrix, std::string path)
{
    write_matrix(components_text, matrix, path);
}

void write_mixing_matrix(itpp::mat matrix, std::string path)
{
    write_matrix(mixing_matrix_text, matrix, path);
}

void write_unmixing_matrix(itpp::mat matrix, std::string path)
{
    write_matrix(unmixing_matrix_text, matrix, path);
}
