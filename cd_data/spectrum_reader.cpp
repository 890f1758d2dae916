#include "cd_data/cd_data.h"

#include "cd_data/record_fields.h"
#include "cd_data/spectrum_parser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

namespace {

// Gives spectrum `index` of `record` the parsed header values and the parsed columns as its
// nine rows, and sets n_points. Rows the spectrum had before belong to the record and are
// released.
void install_spectrum(ParsedSpectrum &spectrum, cdData &record, int index)
{
    for (int t = 0; t < kHeaderTextCount; ++t)
        (record.*kHeaderTexts[t])[index] = spectrum.header.text[t];
    for (int f = 0; f < kHeaderNumberCount; ++f)
        (record.*kHeaderNumbers[f])[index] = spectrum.header.number[f];
    for (int c = 0; c < kDataColumnCount; ++c) {
        double *&row = (record.*kDataColumns[c])[index];
        delete[] row;
        row = spectrum.columns[c].release();
    }
    record.n_points = spectrum.n_points;
}

// What went wrong with a file: the sentence that says it, and for a file that could not be
// opened the system's reason, so that a missing file, a permission and a loop of symbolic links
// can be told apart.
struct LoadFault {
    std::string what;
    std::string reason;  // empty for a fault of the file's content
};

LoadFault not_opened(int error)
{
    return {"Data file could not be opened.", std::strerror(error)};
}

// Reads `path` into spectrum `index` of `record`, or returns what went wrong and leaves the
// record as it was. All buffers are gone when it returns, so that the caller may end the process.
std::optional<LoadFault> load_spectrum(const std::string &path, cdData &record, int index)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return not_opened(errno);

    ParsedSpectrum spectrum;
    const SpectrumFault fault = read_spectrum(fd, spectrum);
    close(fd);
    if (fault) {
        // A folder opens, and only its first read fails; it is named for what it is only
        // here, so that a good file costs no look at its type.
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            return not_opened(EISDIR);
        return LoadFault{*fault, ""};
    }
    install_spectrum(spectrum, record, index);
    return std::nullopt;
}

}  // namespace

void read_CD_Data(std::string path, cdData &record, int index)
{
    const std::optional<LoadFault> fault = load_spectrum(path, record, index);
    if (!fault)
        return;
    std::cerr << "ERROR!!!\n " << fault->what << "\n" << path << "\n";
    if (!fault->reason.empty())
        std::cerr << fault->reason << "\n";
    std::cerr << std::flush;
    std::exit(1);
}
