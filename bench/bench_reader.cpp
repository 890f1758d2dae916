// Speed of read_CD_Data: its throughput, and that of the data-line parser alone, in bytes of
// data lines per second on a generated spectrum file of 1,000,000 data lines; and the time it
// takes for the sixty-one files of 36 points that one run reads, where the cost of each file
// (opening it, its buffer, its rows) weighs more than its lines.

#include "cd_data/cd_data.h"
#include "cd_data/spectrum_parser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

constexpr int kDataLines = 1000000;
constexpr int kRunFiles = 61;
constexpr int kRunPoints = 36;

std::string header_line(const std::string &label, const std::string &value)
{
    std::string line = label;
    line.resize(kHeaderValueOffset, ' ');
    return line + value + "\n";
}

// A scan of `points` points from 0 to points - 1 in steps of 1.
std::string header(int points)
{
    std::string text = "CD spectrum text export\n";
    text += header_line("Sample:", "collagen 4 #249");
    text += header_line("Cell:", "Cell1");
    text += header_line("Comment:", "benchmark");
    text += "\nScan parameters\n";
    text += header_line("Bandwidth:", "1.000 nm");
    text += header_line("Averaging time:", "3.000  secs");
    text += header_line("Start:", "0.000 nm");
    text += header_line("End:", std::to_string(points - 1) + ".000 nm");
    text += header_line("Step:", "1.000 nm");
    text += header_line("Temperature:", "4.500  deg. C");
    text += header_line("Pressure:", "1.250     atm");
    text += header_line("Dynode limit:", "0.750   units");
    for (int line = 15; line <= kHeaderLineCount; ++line)
        text += "\n";
    return text;
}

// Data lines of the spectrometer's form: wavelength, signal, error, dynode voltage, absorbance,
// its error, temperature, time, a flag; values varied so that no two lines are alike.
std::vector<std::string> data_lines(int count)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    std::uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24);
    };
    char line[160];
    for (int p = 0; p < count; ++p) {
        std::snprintf(line, sizeof line, "%.3f  %.4f  %.4f  %.2f  %.4f  %.4f  %.2f  %.1f  %d",
                      260.0 - 2.0 * (p % 36), 40.0 * next() - 20.0, 0.05 * next(),
                      300.0 + 200.0 * next(), 2.0 * next(), 0.01 * next(), 4.0 + 60.0 * next(),
                      1.0 * p, 1);
        lines.emplace_back(line);
    }
    return lines;
}

struct BenchFile {
    std::string path;
    std::int64_t data_bytes = 0;
    std::vector<std::string> lines;
};

std::string bench_path(const std::string &name)
{
    return (std::filesystem::temp_directory_path() /
            ("cd_bench_reader_" + std::to_string(getpid()) + "_" + name + ".dat"))
        .string();
}

BenchFile write_bench_file(const std::string &name, int points)
{
    BenchFile file;
    file.path = bench_path(name);
    file.lines = data_lines(points);
    std::ofstream out(file.path, std::ios::binary);
    out << header(points);
    for (const std::string &line : file.lines) {
        out << line << '\n';
        file.data_bytes += static_cast<std::int64_t>(line.size()) + 1;
    }
    return file;
}

// The files of one run: a buffer and sixty samples, of 36 points each.
std::vector<BenchFile> write_run_files()
{
    std::vector<BenchFile> files;
    for (int f = 0; f < kRunFiles; ++f)
        files.push_back(write_bench_file("run_" + std::to_string(f), kRunPoints));
    return files;
}

void read_whole_file(benchmark::State &state, const BenchFile *file)
{
    for (auto _ : state) {
        cdData record = initialize_cdData(1);
        read_CD_Data(file->path, record, 0);
        benchmark::DoNotOptimize(record.signal[0][kDataLines - 1]);
        delete_cdData(record);
    }
    state.SetBytesProcessed(state.iterations() * file->data_bytes);
}

// Reads the run's files into one record, as the run reads its sixty samples.
void read_run_files(benchmark::State &state, const std::vector<BenchFile> *files)
{
    std::int64_t bytes = 0;
    for (const BenchFile &file : *files)
        bytes += file.data_bytes;
    for (auto _ : state) {
        cdData record = initialize_cdData(kRunFiles);
        for (int f = 0; f < kRunFiles; ++f)
            read_CD_Data((*files)[f].path, record, f);
        benchmark::DoNotOptimize(record.signal[kRunFiles - 1][kRunPoints - 1]);
        delete_cdData(record);
    }
    state.SetItemsProcessed(state.iterations() * kRunFiles);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void parse_lines_only(benchmark::State &state, const BenchFile *file)
{
    double values[kValuesPerDataLine];
    for (auto _ : state) {
        long line_number = kHeaderLineCount;
        for (const std::string &line : file->lines) {
            SpectrumFault fault = parse_data_line(line, ++line_number, values);
            benchmark::DoNotOptimize(fault);
            benchmark::DoNotOptimize(values);
        }
    }
    state.SetBytesProcessed(state.iterations() * file->data_bytes);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const BenchFile file = write_bench_file("large", kDataLines);
    const std::vector<BenchFile> run_files = write_run_files();
    benchmark::RegisterBenchmark("read_CD_Data/1000000_lines", read_whole_file, &file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("parse_data_line/1000000_lines", parse_lines_only, &file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("read_CD_Data/61_files_of_36_points", read_run_files, &run_files)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(file.path);
    for (const BenchFile &run_file : run_files)
        std::filesystem::remove(run_file.path);
    return 0;
}
