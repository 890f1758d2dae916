// Time of the result writers for the six files of one ICA run with two components (60
// temperatures, 36 wavelengths, 60 x 2 eigenvectors and mixing matrix, 2 x 60 separating
// matrix, 2 x 36 components): written over the files of an earlier run, as every run after the
// first does, and into an empty folder.

#include "result_files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct RunResults {
    std::vector<double> temperatures = std::vector<double>(60);
    std::vector<double> wavelengths = std::vector<double>(36);
    itpp::mat eigen_vectors = itpp::randn(60, 2);
    itpp::mat mixing = itpp::randn(60, 2);
    itpp::mat unmixing = itpp::randn(2, 60);
    itpp::mat components = itpp::randn(2, 36);
};

void write_all(RunResults &r, const std::string &prefix)
{
    write_temperatures(r.temperatures.data(), 60, prefix + "Temperatures.txt");
    write_wavelengths(r.wavelengths.data(), 36, prefix + "Wavelengths.txt");
    write_eigen_vectors(r.eigen_vectors, prefix + "EigenVectors_(E).txt");
    write_mixing_matrix(r.mixing, prefix + "Mixing_matrix_(A).txt");
    write_unmixing_matrix(r.unmixing, prefix + "Unmixing_matrix_(W).txt");
    write_components(r.components, prefix + "Independent_Components.txt");
}

std::string bench_folder()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("cd_bench_results_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

void over_earlier_files(benchmark::State &state)
{
    RunResults results;
    const std::string prefix = bench_folder();
    write_all(results, prefix);
    for (auto _ : state)
        write_all(results, prefix);
    state.SetItemsProcessed(state.iterations() * 6);
    std::filesystem::remove_all(prefix);
}

void into_an_empty_folder(benchmark::State &state)
{
    RunResults results;
    const std::string prefix = bench_folder();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(prefix);
        std::filesystem::create_directories(prefix);
        state.ResumeTiming();
        write_all(results, prefix);
    }
    state.SetItemsProcessed(state.iterations() * 6);
    std::filesystem::remove_all(prefix);
}

}  // namespace

BENCHMARK(over_earlier_files)->Unit(benchmark::kMicrosecond);
BENCHMARK(into_an_empty_folder)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
