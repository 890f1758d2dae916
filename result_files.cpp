#include "result_files.h"

#include "failure.h"
#include "number_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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
// process may write. `earlier` then gets the status of the file at the path, if there is one,
// so that its group and mode can be kept. Anything else at the path is written in place, as by
// fopen "w": a symbolic link keeps pointing to its file, a device stays a device, a file that
// may not be written is refused.
bool replaceable(const std::string &path, std::optional<struct stat> &earlier)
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
    earlier = status;
    return true;
}

// Creates a new hidden file in the folder of `path` and returns its descriptor, or -1 with
// errno set. Its name holds the process id and a counter alone, so that it is short whatever
// the length of the path's name.
int create_temporary(const std::string &path, mode_t mode, std::string &temporary)
{
    constexpr int kAttempts = 100;
    static unsigned serial = 0;
    // Up to the last '/', or nothing for a name in the current folder.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const std::string stem = folder + "." + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = stem + std::to_string(serial++) + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A list or a value of extended attributes, read by `read(buffer, size)` as llistxattr and its
// kin do: a size of 0 asks for the size.
template <typename Read>
std::optional<std::string> read_attribute_text(Read read)
{
    const ssize_t size = read(nullptr, 0);
    if (size < 0)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    const ssize_t got = size > 0 ? read(text.data(), text.size()) : 0;
    if (got < 0)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(got));
    return text;
}

// The names in a list of llistxattr, each ended by a '\0'.
std::vector<std::string> attribute_names(const std::string &list)
{
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size(); at += names.back().size() + 1)
        names.emplace_back(list.c_str() + at);
    return names;
}

// Gives the temporary file `fd` the extended attributes of the file at `path` (an ACL among
// them), and only those: one that the temporary file got from its folder, as an access ACL
// made from the folder's default ACL, would give the replaced file a reader it did not have.
bool copy_attributes(const char *path, int fd)
{
    const auto earlier_list = read_attribute_text(
        [&](char *buffer, std::size_t size) { return llistxattr(path, buffer, size); });
    if (!earlier_list)
        return errno == ENOTSUP;  // a file system without extended attributes
    const auto own_list = read_attribute_text(
        [&](char *buffer, std::size_t size) { return flistxattr(fd, buffer, size); });
    if (!own_list)
        return false;
    const std::vector<std::string> earlier_names = attribute_names(*earlier_list);
    for (const std::string &name : attribute_names(*own_list)) {
        const bool kept =
            std::find(earlier_names.begin(), earlier_names.end(), name) != earlier_names.end();
        if (!kept && fremovexattr(fd, name.c_str()) != 0)
            return false;
    }
    for (const std::string &name : earlier_names) {
        const auto value = read_attribute_text([&](char *buffer, std::size_t size) {
            return lgetxattr(path, name.c_str(), buffer, size);
        });
        if (!value || fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the temporary file `fd` the group, the extended attributes and every mode bit of the
// earlier file at `path`, before any result byte is in it. The group goes first, since a change
// of group clears the set-user-ID and set-group-ID bits and a file capability, and the mode
// last, since an ACL sets the group bits. The kernel may drop a set-group-ID bit without a
// failure (for a group that the process is not in), hence the look at what came out.
bool keep_attributes(int fd, const std::string &path, const struct stat &earlier)
{
    const mode_t mode = earlier.st_mode & 07777;
    if (fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) != 0 ||
        !copy_attributes(path.c_str(), fd) || fchmod(fd, mode) != 0)
        return false;
    struct stat status;
    return fstat(fd, &status) == 0 && status.st_gid == earlier.st_gid &&
           (status.st_mode & 07777) == mode;
}

// Opens a temporary file for the text that is to take the place of `file.path`. Returns false
// when the temporary file cannot be made for another reason than the folder's permissions (a
// full disk, a read-only file system): writing in place would then first empty the earlier
// file and most likely fail as well. Where the folder's permissions refuse a new file (a
// writable file in it may still be written, as fopen "w" writes it), or where the earlier
// file's group, mode or attributes cannot be given to the temporary file, `file.stream` stays
// null: the text goes in place.
// A replacement is created with mode 0600, so that no other user may open it before it has
// the earlier file's mode; a new file is created with 0666, so that it gets what the umask
// (and a default ACL of the folder) leaves, as a file that fopen creates does.
bool open_temporary(ResultFile &file, const std::optional<struct stat> &earlier)
{
    const int fd = create_temporary(file.path, earlier ? 0600 : 0666, file.temporary);
    if (fd < 0) {
        const int error = errno;
        file.temporary.clear();
        return error == EACCES || error == EPERM;
    }
    if (!earlier || keep_attributes(fd, file.path, *earlier))
        file.stream = fdopen(fd, "w");
    if (file.stream == nullptr) {
        close(fd);
        unlink(file.temporary.c_str());
        file.temporary.clear();
    }
    return true;
}

// Opens the file that the writer's text goes to and writes the header line
// "<title><size_text>]". The text goes to a temporary file in the same folder when the path
// allows it, so that a write that fails leaves the earlier file whole.
ResultFile open_result(const WriterText &writer, const std::string &path,
                       const std::string &size_text)
{
    // A write beyond the file size limit would otherwise end the process by SIGXFSZ before the
    // writer could report it; ignored, the write fails with EFBIG and is reported as any other.
    std::signal(SIGXFSZ, SIG_IGN);
    ResultFile file = {nullptr, writer, path, std::string()};
    std::optional<struct stat> earlier;
    if (replaceable(path, earlier) && !open_temporary(file, earlier))
        fail(writer, "opened", path);
    if (file.stream == nullptr)
        file.stream = std::fopen(path.c_str(), "w");
    if (file.stream == nullptr)
        fail(writer, "opened", path);
    check_write(file, std::fprintf(file.stream, "%s%s]\n", writer.title, size_text.c_str()));
    return file;
}

// The close flushes what is still buffered, so a full disk may first show here. Only a file
// written whole takes the path's name, by one rename: a file system that orders a rename that
// replaces a file after that file's data (ext4 by default) then keeps the old or the new
// result through a power loss.
void close_result(const ResultFile &file)
{
    if (std::fclose(file.stream) != 0)
        fail_written(file);
    if (!file.temporary.empty() && std::rename(file.temporary.c_str(), file.path.c_str()) != 0)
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
