#include "result_files.h"

#include "tool_runner.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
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

// The matrix writers differ only in their title; the body of a matrix is the same for all
// four, whichever row style writes it.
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
TEST_F(ResultFiles, ValuesAreWrittenAsPrintfSixDecimalsInBothRowStyles)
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
// the body, for the list style and for both matrix row styles.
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
        {"value by value", [&](const std::string &p) { write_eigen_vectors(tall, p); },
         "ERROR in write_eigen_vectors!!!\nOutput text file could not be "},
        {"row text", [&](const std::string &p) { write_mixing_matrix(tall, p); },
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

}  // namespace
