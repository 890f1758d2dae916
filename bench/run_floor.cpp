// The floor of a whole run: a program that loads the same shared libraries as cd_components
// (IT++, FFTW, and through them LAPACK, BLAS and libgfortran), reads the cell's buffer file
// and its sixty sample files whole, and exits. No run of the tool can be faster than this.
//   run_floor INPUT_PREFIX CELL     (the tool's -i and -c; status 1 if a file cannot be read)

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFirstRun = 249;
constexpr int kLastRun = 308;

// Reads the whole file at `path` into `buffer`; false if it cannot be opened or read.
bool read_whole(const std::string &path, std::vector<char> &buffer)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    bool ok = true;
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got <= 0) {
            ok = got == 0;
            break;
        }
    }
    close(fd);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: run_floor INPUT_PREFIX CELL\n");
        return 1;
    }
    const std::string prefix = argv[1];
    const std::string cell = argv[2];
    std::vector<std::string> paths = {prefix + "buffers/buffers #245 Cell" + cell + ".dat"};
    for (int run = kFirstRun; run <= kLastRun; ++run)
        paths.push_back(prefix + "Cell " + cell + "/collagen samples 4 #" + std::to_string(run) +
                        " Cell" + cell + ".dat");

    std::vector<char> buffer(1 << 16);
    for (const std::string &path : paths) {
        if (!read_whole(path, buffer)) {
            std::fprintf(stderr, "run_floor: cannot read %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
