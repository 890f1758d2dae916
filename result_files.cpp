#include "result_files.h"

#include "failure.h"
#include "number_text.h"

#include <csignal>
#include <cstdio>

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

// One result file while its writer runs.
struct ResultFile {
    std::FILE *stream;
    const WriterText &writer;
    const std::string &path;
};

// `failure` is "opened" or "written".
[[noreturn]] void fail(const WriterText &writer, const char *failure, const std::string &path)
{
    fail_run("ERROR in %s!!!\nOutput %s file could not be %s.\n\nFilepath:\t%s\n", writer.name,
             writer.file_kind, failure, path.c_str());
}

// `printed` is what one fprintf on the file returned; a negative count means the write failed
// (a full disk shows here once the stream's buffer is flushed, or only at the close).
void check_write(const ResultFile &file, int printed)
{
    if (printed < 0) {
        std::fclose(file.stream);
        fail(file.writer, "written", file.path);
    }
}

// Creates or truncates the file and writes the header line "<title><size_text>]".
ResultFile open_result(const WriterText &writer, const std::string &path,
                       const std::string &size_text)
{
    // A write beyond the file size limit would otherwise end the process by SIGXFSZ before the
    // writer could report it; ignored, the write fails with EFBIG and is reported as any other.
    std::signal(SIGXFSZ, SIG_IGN);
    std::FILE *stream = std::fopen(path.c_str(), "w");
    if (stream == nullptr)
        fail(writer, "opened", path);
    ResultFile file = {stream, writer, path};
    check_write(file, std::fprintf(stream, "%s%s]\n", writer.title, size_text.c_str()));
    return file;
}

// The close flushes what is still buffered, so a full disk may first show here.
void close_result(const ResultFile &file)
{
    if (std::fclose(file.stream) != 0)
        fail(file.writer, "written", file.path);
}

void write_list(const WriterText &writer, const double *values, int count,
                const std::string &path)
{
    ResultFile file = open_result(writer, path, cnvrtNumToStrng(count, 0));
    for (int i = 0; i < count; ++i)
        check_write(file, std::fprintf(file.stream, "%.6f\n", values[i]));
    close_result(file);
}

// The two ways of writing a matrix row give the same bytes, as "%.6f" and the number text at
// precision 6 are the same characters for every double.
enum class RowStyle { value_by_value, row_text };

void write_row_value_by_value(const ResultFile &file, const itpp::mat &matrix, int row)
{
    const int cols = matrix.cols();
    for (int col = 0; col + 1 < cols; ++col)
        check_write(file, std::fprintf(file.stream, "%.6f ", matrix(row, col)));
    if (cols > 0)
        check_write(file, std::fprintf(file.stream, "%.6f\n", matrix(row, cols - 1)));
    else
        check_write(file, std::fprintf(file.stream, "\n"));
}

void write_row_text(const ResultFile &file, const itpp::mat &matrix, int row)
{
    std::string text;
    for (int col = 0; col < matrix.cols(); ++col) {
        if (col > 0)
            text += ' ';
        text += cnvrtNumToStrng(matrix(row, col), 6);
    }
    check_write(file, std::fprintf(file.stream, "%s\n", text.c_str()));
}

// IT++ turns a matrix of no row or no column into 0 x 0, so every row has a last column; the
// row writers still write an empty line for a row without columns rather than read column -1.
void write_matrix(const WriterText &writer, const itpp::mat &matrix, RowStyle style,
                  const std::string &path)
{
    const std::string size_text =
        cnvrtNumToStrng(matrix.rows(), 0) + "x" + cnvrtNumToStrng(matrix.cols(), 0);
    ResultFile file = open_result(writer, path, size_text);
    for (int row = 0; row < matrix.rows(); ++row) {
        if (style == RowStyle::value_by_value)
            write_row_value_by_value(file, matrix, row);
        else
            write_row_text(file, matrix, row);
    }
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
    write_matrix(eigen_vectors_text, matrix, RowStyle::value_by_value, path);
}

void write_components(itpp::mat matrix, std::string path)
{
    write_matrix(components_text, matrix, RowStyle::row_text, path);
}

void write_mixing_matrix(itpp::mat matrix, std::string path)
{
    write_matrix(mixing_matrix_text, matrix, RowStyle::row_text, path);
}

void write_unmixing_matrix(itpp::mat matrix, std::string path)
{
    write_matrix(unmixing_matrix_text, matrix, RowStyle::row_text, path);
}
