#include "result_files.h"

#include "tool_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fiemap.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

using Writer = std::function<void(const std::string &path)>;
using MatrixWriter = void (*)(itpp::mat, std::string);

std::vector<double> sample_list = {4.25, -0.0, 37.5};
const std::string sample_list_body = "4.250000\n-0.000000\n37.500000\n";

itpp::mat sample_matrix()
{
    itpp::mat m(2, 3);
    m(0, 0) = 1.5;
    m(0, 1) = -0.0;
    m(0, 2) = 2;
    m(1, 0) = -3.25;
    m(1, 1) = 1e-7;
    m(1, 2) = 1234.5;
    return m;
}
const std::string sample_matrix_body =
    "1.500000 -0.000000 2.000000\n-3.250000 0.000000 1234.500000\n";

// Every writer with a small input, the whole file it must give, and the start of its messages.
struct WriterCase {
    const char *name;
    Writer write;
    std::string file;
    std::string message_head;  // up to "could not be "
};

std::vector<WriterCase> all_writers()
{
    return {
        {"write_temperatures",
         [](const std::string &p) { write_temperatures(sample_list.data(), 3, p); },
         "Temperatures_(C) [3]\n" + sample_list_body,
         "ERROR in write_temperatures!!!\nOutput text file could not be "},
        {"write_wavelengths",
         [](const std::string &p) { write_wavelengths(sample_list.data(), 3, p); },
         "Wavelengths_(nm) [3]\n" + sample_list_body,
         "ERROR in write_wavelengths!!!\nOutput text file could not be "},
        {"write_eigen_values",
         [](const std::string &p) { write_eigen_values(itpp::vec(sample_list.data(), 3), p); },
         "Eigen Values (D) [3]\n" + sample_list_body,
         "ERROR in write_eigen_values!!!\nOutput text file could not be "},
        {"write_eigen_vectors",
         [](const std::string &p) { write_eigen_vectors(sample_matrix(), p); },
         "Eigen Vectors (E) [2x3]\n" + sample_matrix_body,
         "ERROR in write_eigen_vectors!!!\nOutput text file could not be "},
        {"write_components",
         [](const std::string &p) { write_components(sample_matrix(), p); },
         "Independent Components [2x3]\n" + sample_matrix_body,
         "ERROR in write_components!!!\nOutput independent components file could not be "},
        {"write_mixing_matrix",
         [](const std::string &p) { write_mixing_matrix(sample_matrix(), p); },
         "Mixing Matrix (A) [2x3]\n" + sample_matrix_body,
         "ERROR in write_mixing_matrix!!!\nOutput mixing matrix file could not be "},
        {"write_unmixing_matrix",
         [](const std::string &p) { write_unmixing_matrix(sample_matrix(), p); },
         "Separating Matrix (W) [2x3]\n" + sample_matrix_body,
         "ERROR in write_unmixing_matrix!!!\nOutput separating matrix file could not be "},
    };
}

std::string failure_message(const WriterCase &c, const char *failure, const std::string &path)
{
    return c.message_head + failure + ".\n\nFilepath:\t" + path + "\n";
}

class ResultFiles : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("result.txt");

    std::string written_by(const Writer &write)
    {
        write(path);
        return read_file(path);
    }
};

TEST_F(ResultFiles, EachWriterGivesItsHeaderAndBody)
{
    for (const WriterCase &c : all_writers()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written_by(c.write), c.file);
    }
}

TEST_F(ResultFiles, AnExistingLongerFileIsReplacedWhole)
{
    for (const WriterCase &c : all_writers()) {
        SCOPED_TRACE(c.name);
        write_file(path, std::string(5000, 'z') + "\n");
        EXPECT_EQ(written_by(c.write), c.file);
    }
}

TEST_F(ResultFiles, ListsWithNoValueGiveTheHeaderAlone)
{
    double never_read = 1.0;
    const struct {
        const char *name;
        Writer write;
        std::string file;
    } cases[] = {
        {"count 0", [&](const std::string &p) { write_temperatures(&never_read, 0, p); },
         "Temperatures_(C) [0]\n"},
        {"negative count keeps its sign",
         [&](const std::string &p) { write_wavelengths(&never_read, -3, p); },
         "Wavelengths_(nm) [-3]\n"},
        {"empty vector", [](const std::string &p) { write_eigen_values(itpp::vec(), p); },
         "Eigen Values (D) [0]\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written_by(c.write), c.file);
    }
}

// The matrix writers differ only in their title; the body of a matrix is the same for all four.
TEST_F(ResultFiles, MatrixShapesGiveTheSameBodyThroughEveryMatrixWriter)
{
    const struct {
        MatrixWriter write;
        const char *title;
    } writers[] = {
        {write_eigen_vectors, "Eigen Vectors (E) ["},
        {write_components, "Independent Components ["},
        {write_mixing_matrix, "Mixing Matrix (A) ["},
        {write_unmixing_matrix, "Separating Matrix (W) ["},
    };
    itpp::mat column(3, 1);
    column(0, 0) = 1;
    column(1, 0) = -2.5;
    column(2, 0) = 0.125;
    const struct {
        const char *name;
        itpp::mat matrix;
        std::string size_and_body;
    } shapes[] = {
        // IT++ stores a matrix with no row or no column as 0 x 0.
        {"no rows", itpp::zeros(0, 3), "0x0]\n"},
        {"rows and no column", itpp::zeros(2, 0), "0x0]\n"},
        {"one column: no blank", column, "3x1]\n1.000000\n-2.500000\n0.125000\n"},
        {"one row", itpp::ones(1, 2), "1x2]\n1.000000 1.000000\n"},
    };
    for (const auto &w : writers) {
        for (const auto &s : shapes) {
            SCOPED_TRACE(std::string(w.title) + " / " + s.name);
            w.write(s.matrix, path);
            EXPECT_EQ(read_file(path), w.title + s.size_and_body);
        }
    }
}

// Values whose text is easy to get wrong, checked against the C library's "%.6f" and against
// the text that a user must see.
TEST_F(ResultFiles, ValuesAreWrittenAsPrintfSixDecimalsByEveryWriter)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values = {-0.0,    -4e-7,   1e300,   0.0000005, 2.5e-6, 0.1 + 0.2,
                                        -123.45, inf,     -inf,    nan,       -nan,   1e-300};
    itpp::mat row(1, static_cast<int>(values.size()));
    std::string expected_line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        row(0, static_cast<int>(i)) = values[i];
        char text[400];
        std::snprintf(text, sizeof text, "%.6f", values[i]);
        expected_line += (i > 0 ? " " : "") + std::string(text);
    }
    const std::string size = "[1x" + std::to_string(values.size()) + "]\n";

    write_eigen_vectors(row, path);
    const std::string by_value = read_file(path);
    write_components(row, path);
    const std::string by_text = read_file(path);

    EXPECT_EQ(by_value, "Eigen Vectors (E) " + size + expected_line + "\n");
    EXPECT_EQ(by_text, "Independent Components " + size + expected_line + "\n");
    EXPECT_EQ(by_value.substr(by_value.find('\n')), by_text.substr(by_text.find('\n')));
    EXPECT_EQ(expected_line.substr(0, 20), "-0.000000 -0.000000 ")
        << "negative zero and a tiny negative keep their minus sign";
}

TEST_F(ResultFiles, AHugeValueHasAllItsIntegerDigits)
{
    std::vector<double> huge = {1e300};
    write_temperatures(huge.data(), 1, path);
    const std::string file = read_file(path);
    const std::string header = "Temperatures_(C) [1]\n";
    ASSERT_EQ(file.compare(0, header.size(), header), 0);
    const std::string value = file.substr(header.size());
    ASSERT_EQ(value.size(), 301u + 8u) << value;  // digits, point, six zeros, line end
    EXPECT_EQ(value.find_first_not_of("0123456789"), 301u);
    EXPECT_EQ(value.substr(0, 17), "10000000000000000") << "1e300 starts with 1 and 16 zeros";
    EXPECT_EQ(value.substr(301), ".000000\n");
}

// The death tests fork the test program: a failing writer must print its message and end the
// process with status 1.
using ResultFilesDeathTest = ResultFiles;

TEST_F(ResultFilesDeathTest, APathInAMissingFolderCannotBeOpened)
{
    const std::string missing = dir.file("no such folder/result.txt");
    for (const WriterCase &c : all_writers()) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(c.write(missing), ::testing::ExitedWithCode(1),
                    ::testing::Eq(failure_message(c, "opened", missing)));
        EXPECT_FALSE(file_exists(missing));
    }
}

TEST_F(ResultFilesDeathTest, OtherPathsThatCannotBeOpened)
{
    write_file(path, "a regular file\n");
    const WriterCase c = all_writers().front();
    const std::string paths[] = {dir.path(), path + "/result.txt", ""};
    for (const std::string &bad : paths) {
        SCOPED_TRACE("path '" + bad + "'");
        EXPECT_EXIT(c.write(bad), ::testing::ExitedWithCode(1),
                    ::testing::Eq(failure_message(c, "opened", bad)));
    }
    EXPECT_EQ(read_file(path), "a regular file\n");
}

// /dev/full takes the open and refuses every write with "no space left on device". A small
// file fails only when the close flushes it.
TEST_F(ResultFilesDeathTest, AFullDiskAtTheCloseIsReported)
{
    for (const WriterCase &c : all_writers()) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(c.write("/dev/full"), ::testing::ExitedWithCode(1),
                    ::testing::Eq(failure_message(c, "written", "/dev/full")));
    }
}

// Bodies far larger than the stream's buffer: the first refused write comes in the middle of
// the body, for a list and for two matrix writers.
TEST_F(ResultFilesDeathTest, AFullDiskWhileWritingIsReported)
{
    std::vector<double> long_list(100000, 1.0);
    const itpp::mat tall = itpp::ones(20000, 3);
    const struct {
        const char *name;
        Writer write;
        std::string message_head;
    } cases[] = {
        {"list", [&](const std::string &p) { write_wavelengths(long_list.data(), 100000, p); },
         "ERROR in write_wavelengths!!!\nOutput text file could not be "},
        {"eigenvectors", [&](const std::string &p) { write_eigen_vectors(tall, p); },
         "ERROR in write_eigen_vectors!!!\nOutput text file could not be "},
        {"mixing matrix", [&](const std::string &p) { write_mixing_matrix(tall, p); },
         "ERROR in write_mixing_matrix!!!\nOutput mixing matrix file could not be "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(c.write("/dev/full"), ::testing::ExitedWithCode(1),
                    ::testing::Eq(c.message_head + "written.\n\nFilepath:\t/dev/full\n"));
    }
}

// A file size limit refuses the write past it: the writer reports it instead of being killed.
TEST_F(ResultFilesDeathTest, AFileSizeLimitIsReported)
{
    std::vector<double> long_list(100000, 1.0);
    const std::string limited = dir.file("limited.txt");
    auto write_under_limit = [&] {
        const rlimit one_block = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &one_block);
        write_temperatures(long_list.data(), 100000, limited);
    };
    EXPECT_EXIT(write_under_limit(), ::testing::ExitedWithCode(1),
                ::testing::Eq("ERROR in write_temperatures!!!\nOutput text file could not be "
                              "written.\n\nFilepath:\t" + limited + "\n"));
}

// ---- Written whole or not at all ---------------------------------------------------------

// The names in a folder, sorted.
std::vector<std::string> folder_entries(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t permission_bits(const std::string &path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return static_cast<mode_t>(-1);
    return status.st_mode & 07777;
}

const std::string earlier_text = "an earlier result\n";

// A writer that a file size limit stops: either in the middle of a body far larger than the
// stream's buffer, or, for a small file, at the close that flushes it.
struct LimitedWrite {
    const char *name;
    Writer write;
    rlim_t limit;
    std::string message_head;
};

std::vector<LimitedWrite> limited_writes()
{
    static std::vector<double> long_list(100000, 1.0);
    static const itpp::mat tall = itpp::ones(20000, 3);
    return {
        {"list, in the body",
         [](const std::string &p) { write_temperatures(long_list.data(), 100000, p); }, 4096,
         "ERROR in write_temperatures!!!\nOutput text file could not be "},
        {"eigenvectors, in the body", [](const std::string &p) { write_eigen_vectors(tall, p); },
         4096, "ERROR in write_eigen_vectors!!!\nOutput text file could not be "},
        {"mixing matrix, in the body", [](const std::string &p) { write_mixing_matrix(tall, p); },
         4096, "ERROR in write_mixing_matrix!!!\nOutput mixing matrix file could not be "},
        // 2,727 bytes stay in the stream's buffer until the close; the limit is above the
        // length of the message, which the death test takes through a file too.
        {"small file, at the close",
         [](const std::string &p) { write_components(itpp::ones(100, 3), p); }, 1024,
         "ERROR in write_components!!!\nOutput independent components file could not be "},
    };
}

void write_under_limit(const LimitedWrite &c, const std::string &path)
{
    const rlimit limit = {c.limit, c.limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    c.write(path);
}

// A result name of 250 characters leaves no room, in the 255 that a name may have, for a
// temporary name made from it.
TEST_F(ResultFilesDeathTest, AFailedWriteLeavesTheEarlierFileAndNoTemporaryFile)
{
    for (const std::string &name : {std::string("result.txt"), std::string(250, 'r')}) {
        const std::string earlier_path = dir.file(name);
        for (const LimitedWrite &c : limited_writes()) {
            SCOPED_TRACE(std::string(c.name) + ", a name of " + std::to_string(name.size()) +
                         " characters");
            write_file(earlier_path, earlier_text);
            EXPECT_EXIT(
                write_under_limit(c, earlier_path), ::testing::ExitedWithCode(1),
                ::testing::Eq(c.message_head + "written.\n\nFilepath:\t" + earlier_path + "\n"));
            EXPECT_EQ(read_file(earlier_path), earlier_text);
            EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{name});
        }
        std::remove(earlier_path.c_str());
    }
}

TEST_F(ResultFilesDeathTest, AFailedWriteOfANewFileLeavesNothing)
{
    for (const LimitedWrite &c : limited_writes()) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(write_under_limit(c, path), ::testing::ExitedWithCode(1),
                    ::testing::Eq(c.message_head + "written.\n\nFilepath:\t" + path + "\n"));
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{});
    }
}

// Sets a umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
    ~ScopedUmask() { umask(saved_); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t saved_;
};

TEST_F(ResultFiles, ANewFileGetsTheModeThatTheUmaskLeaves)
{
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0644}, {027, 0640}, {0, 0666}, {077, 0600}, {0222, 0444}};
    for (const auto &c : cases) {
        for (const WriterCase &w : all_writers()) {
            SCOPED_TRACE(std::string(w.name) + ", umask 0" + std::to_string(c.umask));
            std::remove(path.c_str());
            {
                ScopedUmask mask(c.umask);
                w.write(path);
            }
            EXPECT_EQ(permission_bits(path), c.mode);
            EXPECT_EQ(read_file(path), w.file);
        }
    }
}

TEST_F(ResultFiles, AReplacedFileKeepsItsMode)
{
    const WriterCase w = all_writers().back();
    for (mode_t mode : {0604, 0640, 0660, 0600}) {
        SCOPED_TRACE("mode 0" + std::to_string(mode));
        write_file(path, earlier_text);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ScopedUmask mask(077);
        w.write(path);
        EXPECT_EQ(permission_bits(path), mode);
        EXPECT_EQ(read_file(path), w.file);
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"result.txt"});
    }
}

// A symbolic or a hard link at the path was made by the user: it stays, and the file that it
// shares gets the new text.
TEST_F(ResultFiles, ALinkAtThePathIsWrittenThrough)
{
    const std::string target = dir.file("target.txt");
    const WriterCase w = all_writers().front();

    write_file(target, earlier_text);
    ASSERT_EQ(symlink("target.txt", path.c_str()), 0);
    w.write(path);
    struct stat status;
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the symbolic link was replaced";
    EXPECT_EQ(read_file(target), w.file);

    ASSERT_EQ(std::remove(path.c_str()), 0);
    write_file(target, earlier_text);
    ASSERT_EQ(link(target.c_str(), path.c_str()), 0);
    w.write(path);
    EXPECT_EQ(read_file(target), w.file) << "the hard link was broken";
    EXPECT_EQ(read_file(path), w.file);
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"result.txt", "target.txt"}));
}

// The refusals below would not happen to root, which may write any file: the writer runs
// in the death test's child as an ordinary user.
constexpr uid_t kOrdinaryUser = 65534;  // nobody
constexpr gid_t kOrdinaryGroup = 65534;

void as_ordinary_user(const Writer &write, const std::string &path)
{
    if (geteuid() == 0 && (setgid(kOrdinaryGroup) != 0 || setuid(kOrdinaryUser) != 0))
        _exit(99);
    write(path);
}

// A folder of the ordinary user (the one of the test run, or nobody under root) inside the
// test's folder, with the given mode.
std::string user_folder(const TempDir &dir, mode_t mode)
{
    const std::string folder = dir.file("user");
    mkdir(folder.c_str(), 0700);
    if (geteuid() == 0) {
        chmod(dir.path().c_str(), 0711);
        EXPECT_EQ(chown(folder.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
    }
    EXPECT_EQ(chmod(folder.c_str(), mode), 0);
    return folder;
}

TEST_F(ResultFilesDeathTest, AFileThatMayNotBeWrittenIsRefusedAndKept)
{
    const std::string folder = user_folder(dir, 0700);
    const std::string protected_file = folder + "/result.txt";
    write_file(protected_file, earlier_text);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(protected_file.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
    }
    ASSERT_EQ(chmod(protected_file.c_str(), 0444), 0);
    for (const WriterCase &c : all_writers()) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(as_ordinary_user(c.write, protected_file), ::testing::ExitedWithCode(1),
                    ::testing::Eq(failure_message(c, "opened", protected_file)));
        EXPECT_EQ(read_file(protected_file), earlier_text);
        EXPECT_EQ(permission_bits(protected_file), 0444u);
        EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"result.txt"});
    }
}

TEST_F(ResultFilesDeathTest, AFolderThatMayNotBeWrittenRefusesANewFile)
{
    const std::string folder = user_folder(dir, 0555);
    const std::string new_file = folder + "/result.txt";
    for (const WriterCase &c : all_writers()) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(as_ordinary_user(c.write, new_file), ::testing::ExitedWithCode(1),
                    ::testing::Eq(failure_message(c, "opened", new_file)));
        EXPECT_EQ(folder_entries(folder), std::vector<std::string>{});
    }
}

// A folder whose permissions refuse a new file need not refuse a writable file in it, which
// fopen "w" then writes: so does the writer, in place.
TEST_F(ResultFilesDeathTest, AWritableFileInAFolderThatMayNotBeWrittenIsWrittenInPlace)
{
    const std::string folder = user_folder(dir, 0700);
    const std::string file = folder + "/result.txt";
    write_file(file, earlier_text);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    for (const WriterCase &c : all_writers()) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                as_ordinary_user(c.write, file);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), ::testing::Eq(""));
        EXPECT_EQ(read_file(file), c.file);
    }
}

// ---- Group, mode bits and extended attributes --------------------------------------------

struct stat status_of(const std::string &path)
{
    struct stat status = {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// The value of an extended attribute of the file, or "(none: <reason>)".
std::string attribute_of(const std::string &path, const char *name)
{
    char value[1024];
    const ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
    if (size < 0)
        return std::string("(none: ") + std::strerror(errno) + ")";
    return std::string(value, static_cast<std::size_t>(size));
}

std::vector<std::string> attribute_names_of(const std::string &path)
{
    char list[1024];
    const ssize_t size = llistxattr(path.c_str(), list, sizeof list);
    EXPECT_GE(size, 0) << path;
    std::vector<std::string> names;
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(names.back().size()) + 1)
        names.emplace_back(list + at);
    return names;
}

// An ACL as the kernel keeps it in system.posix_acl_access or system.posix_acl_default: the
// rwx bits of the owner, of the ordinary user by name, of the owning group and of the others,
// with the mask that lets the named user and the group have theirs.
std::string acl_value(unsigned owner, unsigned named_user, unsigned group, unsigned other)
{
    const auto entry = [](unsigned tag, unsigned perm, unsigned id) {
        return posix_acl_xattr_entry{static_cast<__le16>(tag), static_cast<__le16>(perm),
                                     static_cast<__le32>(id)};
    };
    const unsigned none = static_cast<unsigned>(ACL_UNDEFINED_ID);
    const posix_acl_xattr_header header = {POSIX_ACL_XATTR_VERSION};
    const posix_acl_xattr_entry entries[] = {
        entry(ACL_USER_OBJ, owner, none),  entry(ACL_USER, named_user, kOrdinaryUser),
        entry(ACL_GROUP_OBJ, group, none), entry(ACL_MASK, named_user | group, none),
        entry(ACL_OTHER, other, none),
    };
    std::string value(reinterpret_cast<const char *>(&header), sizeof header);
    value.append(reinterpret_cast<const char *>(entries), sizeof entries);
    return value;
}

// A file capability as the kernel keeps it in security.capability, granting nothing: only a
// process that may set file capabilities may give it to a file.
std::string empty_capability_value()
{
    vfs_cap_data data = {};
    data.magic_etc = VFS_CAP_REVISION_2;
    return std::string(reinterpret_cast<const char *>(&data), sizeof data);
}

constexpr gid_t kOtherGroup = 100;  // users: neither root's group nor the ordinary user's

// As root, whose writes keep a set-user-ID bit (the kernel drops it at an ordinary user's first
// write to a file, in place or not).
TEST_F(ResultFiles, AReplacedFileKeepsItsGroupEveryModeBitAndItsAttributes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give the earlier file a group of its choice and keep a "
                        "set-user-ID bit through a write";
    const struct {
        const char *name;
        mode_t mode;
        const char *attribute;
        std::string value;
    } cases[] = {
        {"set-group-ID", 02664, "user.origin", std::string("run 7\0binary", 12)},
        {"set-user-ID, an empty value", 04755, "user.origin", ""},
        {"sticky, a long value", 01644, "user.note", std::string(300, 'n')},
        {"group may read", 0640, "user.origin", "x"},
        {"an ACL that lets the ordinary user read", 0640, "system.posix_acl_access",
         acl_value(6, 4, 4, 0)},
    };
    const WriterCase w = all_writers()[3];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path.c_str());
        write_file(path, earlier_text);
        ASSERT_EQ(chown(path.c_str(), static_cast<uid_t>(-1), kOtherGroup), 0);
        ASSERT_EQ(setxattr(path.c_str(), c.attribute, c.value.data(), c.value.size(), 0), 0)
            << std::strerror(errno);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        ASSERT_EQ(attribute_of(path, c.attribute), c.value);
        const struct stat earlier = status_of(path);

        w.write(path);
        const struct stat after = status_of(path);
        EXPECT_NE(after.st_ino, earlier.st_ino) << "written in place, not replaced";
        EXPECT_EQ(after.st_gid, kOtherGroup);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(attribute_of(path, c.attribute), c.value);
        EXPECT_EQ(read_file(path), w.file);
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"result.txt"});
    }
}

// A folder's default ACL gives a file new to the folder an access ACL and a mode, as it does to
// a file that fopen creates; a replaced file that had no ACL gets none.
TEST_F(ResultFiles, AFoldersDefaultACLGoesToANewFileOnly)
{
    const std::string folder = dir.file("shared");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string acl = acl_value(7, 7, 5, 5);
    if (setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs on the test's file system: " << std::strerror(errno);
    ScopedUmask mask(077);
    const std::string by_fopen = folder + "/by_fopen.txt";
    std::FILE *stream = std::fopen(by_fopen.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    const std::string replaced = folder + "/replaced.txt";
    write_file(replaced, earlier_text);
    ASSERT_EQ(removexattr(replaced.c_str(), "system.posix_acl_access"), 0);
    ASSERT_EQ(chmod(replaced.c_str(), 0640), 0);
    const ino_t earlier_inode = status_of(replaced).st_ino;
    const std::string fresh = folder + "/new.txt";

    const WriterCase w = all_writers().front();
    w.write(fresh);
    w.write(replaced);
    EXPECT_EQ(attribute_of(fresh, "system.posix_acl_access"),
              attribute_of(by_fopen, "system.posix_acl_access"));
    EXPECT_EQ(permission_bits(fresh), permission_bits(by_fopen));
    EXPECT_NE(status_of(replaced).st_ino, earlier_inode) << "written in place, not replaced";
    EXPECT_EQ(attribute_names_of(replaced), std::vector<std::string>{});
    EXPECT_EQ(permission_bits(replaced), 0640u);
}

// Ends the process, as a kill would, at its first call that changes the group, mode or
// attributes of a file: what it was writing stays as it was made. No core file is left.
void end_at_first_attribute_change()
{
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const unsigned call : {SYS_fchown, SYS_fchmod, SYS_fsetxattr, SYS_fremovexattr}) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(98);
}

// Until it has the earlier file's group and mode, the temporary file that replaces it lets no
// other user open it, whatever the umask: a file opened then would stay open to them after the
// rename. Nor does it take the earlier file's mode early, while its group is still the
// process's own.
TEST_F(ResultFilesDeathTest, AReplacementIsMadeOpenToItsOwnerAlone)
{
    if (prctl(PR_GET_SECCOMP) < 0)
        GTEST_SKIP() << "no seccomp filter to end the writer with";
    const WriterCase w = all_writers().front();
    for (const mode_t mode : {0600, 0640}) {
        char octal[16];
        std::snprintf(octal, sizeof octal, "%#o", static_cast<unsigned>(mode));
        SCOPED_TRACE(std::string("earlier mode ") + octal);
        write_file(path, earlier_text);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_EXIT(
            {
                umask(0);
                end_at_first_attribute_change();
                w.write(path);
            },
            ::testing::KilledBySignal(SIGSYS), "");
        std::vector<std::string> entries = folder_entries(dir.path());
        ASSERT_EQ(entries.size(), 2u) << "no temporary file was left";
        const std::string temporary = entries[0] == "result.txt" ? entries[1] : entries[0];
        EXPECT_TRUE(std::regex_match(temporary, std::regex(R"(\.[0-9]+-[0-9]+\.tmp)")))
            << temporary;
        EXPECT_EQ(permission_bits(dir.file(temporary)), 0600u);
        EXPECT_EQ(read_file(path), earlier_text);
        std::remove(dir.file(temporary).c_str());
    }
}

// Where the temporary file cannot be given the earlier file's group, mode or attributes, the
// text goes in place, as fopen "w" writes it, and the file keeps them as fopen "w" keeps them.
TEST_F(ResultFilesDeathTest, WhatATemporaryFileCannotBeGivenIsKeptByWritingInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give the ordinary user's file a group that the user is "
                        "not in, or a file capability";
    const struct {
        const char *name;
        mode_t folder_mode;
        gid_t group;  // of the folder and the file
        mode_t mode;
        const char *attribute;
        std::string value;
    } cases[] = {
        {"a group the user is not in", 0700, kOtherGroup, 0664, nullptr, ""},
        // The folder gives the temporary file its group, but a set-group-ID bit for a group
        // the user is not in is dropped by the kernel without a failure.
        {"a set-group-ID bit the user may not set", 02700, kOtherGroup, 02664, nullptr, ""},
        {"a file capability the user may not set", 0700, kOrdinaryGroup, 0664,
         "security.capability", empty_capability_value()},
    };
    const WriterCase w = all_writers().front();
    const std::string folder = user_folder(dir, 0700);
    const std::string file = folder + "/result.txt";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chown(folder.c_str(), kOrdinaryUser, c.group), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folder_mode), 0);
        std::remove(file.c_str());
        write_file(file, earlier_text);
        ASSERT_EQ(chown(file.c_str(), kOrdinaryUser, c.group), 0);
        if (c.attribute != nullptr) {
            ASSERT_EQ(setxattr(file.c_str(), c.attribute, c.value.data(), c.value.size(), 0), 0)
                << std::strerror(errno);
        }
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        const struct stat earlier = status_of(file);

        EXPECT_EXIT(
            {
                as_ordinary_user(w.write, file);
                _exit(0);
            },
            ::testing::ExitedWithCode(0), ::testing::Eq(""));
        const struct stat after = status_of(file);
        EXPECT_EQ(after.st_ino, earlier.st_ino) << "replaced, not written in place";
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 0777, c.mode & 0777);
        EXPECT_EQ(read_file(file), w.file);
        EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"result.txt"});
    }
}

// ---- A full disk -------------------------------------------------------------------------

// A small tmpfs on a folder of the test's folder, mounted in a mount namespace of the test
// process's own: each test runs in a process of its own, whose death tests fork and share it.
class ResultFilesOnAFullDiskDeathTest : public ResultFilesDeathTest {
protected:
    std::string disk = dir.file("disk");
    bool mounted = false;

    void SetUp() override
    {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no mount namespace of the test's own: " << std::strerror(errno);
        ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
        ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,nr_inodes=16"), 0)
            << std::strerror(errno);
        mounted = true;
    }

    void TearDown() override
    {
        if (mounted) {
            EXPECT_EQ(umount(disk.c_str()), 0) << std::strerror(errno);
        }
    }

    // Takes every inode and then every block that is left.
    void fill()
    {
        const int filler = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(filler, 0) << std::strerror(errno);
        for (int n = 0;; ++n) {
            const std::string empty = disk + "/empty-" + std::to_string(n);
            const int fd = open(empty.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) {
                EXPECT_EQ(errno, ENOSPC);
                break;
            }
            close(fd);
        }
        const std::string block(4096, 'f');
        while (write(filler, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(filler);
    }
};

// The new result (9 KB) is larger than the block that emptying the earlier file would give
// back, so that a write in place would fail part-way.
TEST_F(ResultFilesOnAFullDiskDeathTest, ANewResultThatFindsNoRoomKeepsTheEarlierFile)
{
    const std::string names[] = {"result.txt", std::string(250, 'r')};
    for (const std::string &name : names)
        write_file(disk + "/" + name, earlier_text);
    ASSERT_NO_FATAL_FAILURE(fill());
    const std::vector<std::string> entries = folder_entries(disk);
    std::vector<double> values(1000, 1.0);
    for (const std::string &name : names) {
        SCOPED_TRACE("a name of " + std::to_string(name.size()) + " characters");
        const std::string result = disk + "/" + name;
        EXPECT_EXIT(write_temperatures(values.data(), 1000, result), ::testing::ExitedWithCode(1),
                    ::testing::Eq("ERROR in write_temperatures!!!\nOutput text file could not "
                                  "be opened.\n\nFilepath:\t" + result + "\n"));
        EXPECT_EQ(read_file(result), earlier_text);
    }
    EXPECT_EQ(folder_entries(disk), entries);
}

// ---- A power loss ------------------------------------------------------------------------

// The extents of a file as the file system maps them now, without first writing it out.
std::vector<fiemap_extent> extents_of(const std::string &path)
{
    constexpr unsigned kMaxExtents = 64;
    std::vector<char> buffer(sizeof(fiemap) + kMaxExtents * sizeof(fiemap_extent));
    auto *map = reinterpret_cast<fiemap *>(buffer.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_extent_count = kMaxExtents;
    const int fd = open(path.c_str(), O_RDONLY);
    const bool mapped = fd >= 0 && ioctl(fd, FS_IOC_FIEMAP, map) == 0;
    EXPECT_TRUE(mapped) << path << ": " << std::strerror(errno);
    if (fd >= 0)
        close(fd);
    if (!mapped)
        return {};
    return std::vector<fiemap_extent>(map->fm_extents, map->fm_extents + map->fm_mapped_extents);
}

// Whether blocks of the file still wait to be given a place on the disk.
bool allocation_delayed(const std::vector<fiemap_extent> &extents)
{
    return std::any_of(extents.begin(), extents.end(), [](const fiemap_extent &extent) {
        return (extent.fe_flags & FIEMAP_EXTENT_DELALLOC) != 0;
    });
}

// ext4 gives the blocks of a file that a rename puts over another file their place before the
// rename, so that a power loss cannot leave the path naming a file without its data.
TEST_F(ResultFiles, AReplacedFileHasItsBlocksPlacedWhenTheWriterReturns)
{
    struct statfs file_system;
    ASSERT_EQ(statfs(dir.path().c_str(), &file_system), 0);
    if (file_system.f_type != EXT4_SUPER_MAGIC)
        GTEST_SKIP() << "the test folder is not on ext4";
    const std::string control = dir.file("control.txt");
    write_file(control, std::string(8192, 'c'));
    if (!allocation_delayed(extents_of(control)))
        GTEST_SKIP() << "the file system does not delay the allocation of a file just written";

    std::vector<double> values(1000, 1.0);
    write_file(path, earlier_text);
    write_temperatures(values.data(), 1000, path);
    const std::vector<fiemap_extent> extents = extents_of(path);
    ASSERT_FALSE(extents.empty());
    EXPECT_FALSE(allocation_delayed(extents));
}

// ---- The whole tool --------------------------------------------------------------------------

const std::string example_data = std::string(CD_SOURCE_DIR) + "/examples/data/";
const char *const result_names[] = {"EigenVectors_(E).txt",    "Independent_Components.txt",
                                    "Mixing_matrix_(A).txt",   "Temperatures.txt",
                                    "Unmixing_matrix_(W).txt", "Wavelengths.txt"};

// The tool on the example cell through a shell that first runs `limits` (ulimit, umask).
ToolResult run_example_under(const std::string &limits, const std::string &out_prefix)
{
    ToolRun run;
    run.program = "/bin/sh";
    run.args = {"-c", limits + "; exec \"$0\" \"$@\"", CD_TOOL_PATH, "-i", example_data, "-c",
                "0",  "-o",  out_prefix, "-g", "POW3", "-j", "SYMM", "-l", "2"};
    return run_tool(run);
}

// A file size limit of 1024 bytes passes the temperature (622 bytes) and wavelength (418)
// files of the example run and stops the eigenvector file (1491): the two first files are the
// new ones, the eigenvector file and the three that were never reached keep their earlier text.
TEST(ResultFilesOfARun, AFailedWriteKeepsEveryEarlierFileAsItWas)
{
    TempDir fresh;
    ASSERT_EQ(run_example_under("true", fresh.path() + "/").status, 0);
    TempDir dir;
    for (const char *name : result_names)
        write_file(dir.file(name), earlier_text);

    const ToolResult run = run_example_under("ulimit -f 2", dir.path() + "/");
    EXPECT_EQ(run.status, 1);
    const std::string failed = dir.path() + "/EigenVectors_(E).txt";
    EXPECT_EQ(run.err, "ERROR in write_eigen_vectors!!!\nOutput text file could not be "
                       "written.\n\nFilepath:\t" + failed + "\n");
    for (const char *name : result_names) {
        SCOPED_TRACE(name);
        const bool written = name == std::string("Temperatures.txt") ||
                             name == std::string("Wavelengths.txt");
        EXPECT_EQ(read_file(dir.file(name)),
                  written ? read_file(fresh.file(name)) : earlier_text);
    }
    EXPECT_EQ(folder_entries(dir.path()),
              std::vector<std::string>(std::begin(result_names), std::end(result_names)));
}

TEST(ResultFilesOfARun, ResultFilesGetTheModeThatTheUmaskLeaves)
{
    TempDir dir;
    ASSERT_EQ(run_example_under("umask 027", dir.path() + "/").status, 0);
    for (const char *name : result_names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(permission_bits(dir.file(name)), 0640u);
    }
}

}  // namespace
