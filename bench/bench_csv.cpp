// CSV splitting and parsing: the linear splitter beside the two regular expressions under PCRE2,
// on the same generated tables (quoted cells with commas and line feeds, CRLF line ends).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "RegexOracle.h"
#include "engine/core/Log.h"
#include "game/data/CSVLoader.h"
#include "game/data/ColumnPlan.h"
#include "game/data/CsvSplitter.h"

namespace {

// A table of about `bytes` bytes: a header and rows of eight cells, one in five quoted.
std::string MakeCsv(size_t bytes, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::string text = "Id,Name,Speed,TurnRate,Colour,Arena,Note,Weight\r\n";
    const char* words[] = {"alpha", "dunes", "meadow", "stone", "glacier", "9.5", "240", "#E0484F"};
    for (int id = 1; text.size() < bytes; ++id) {
        text += std::to_string(id);
        for (int c = 1; c < 8; ++c) {
            text += ',';
            if (rng() % 5 == 0)
                text += std::string("\"") + words[rng() % 8] + (rng() % 2 ? ", " : "\n") + words[rng() % 8] + "\"";
            else
                text += words[rng() % 8];
        }
        text += "\r\n";
    }
    return text;
}

// Different tables of the size, 4 MB in all: the same small text parsed over and over would let
// the branch predictor learn it by heart, which a table loaded once never allows.
std::vector<std::string> MakeTables(size_t bytes) {
    std::vector<std::string> tables;
    for (uint64_t seed = 0; tables.size() * bytes < (size_t(4) << 20); ++seed) tables.push_back(MakeCsv(bytes, seed));
    return tables;
}

// The rows the loader builds, with the regular expressions doing the splitting.
std::vector<CSVData> ParseWithRegex(const RegexOracle& oracle, std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    std::vector<std::string_view> lines = oracle.SplitLines(text);
    std::vector<CSVData> rows;
    if (lines.size() < 2) return rows;
    ColumnPlan plan(oracle.SplitCells(lines[0]), false);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string_view> cells = oracle.SplitCells(lines[i]);
        if (cells.empty() || cells[0].empty()) continue;
        CSVData row = plan.NewRow(cells.size());
        for (size_t j = 0; j < plan.width() && j < cells.size(); ++j) plan.Put(row, j, std::string(csv::TrimCell(cells[j])));
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_ParseCsv(benchmark::State& state) {
    std::vector<std::string> tables = MakeTables(size_t(state.range(0)));
    size_t next = 0, rows = 0;
    for (auto _ : state) {
        std::vector<CSVData> table = CSVLoader::ParseCsv(tables[next++ % tables.size()]);
        rows = table.size();
        benchmark::DoNotOptimize(table.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["rows"] = double(rows);
}

void BM_SplitOnly(benchmark::State& state) {
    std::vector<std::string> tables = MakeTables(size_t(state.range(0)));
    std::vector<std::string_view> cells;
    size_t next = 0;
    for (auto _ : state) {
        size_t n = 0;
        csv::ForEachLine(tables[next++ % tables.size()], [&](std::string_view line, bool lineOdd) {
            csv::SplitCells(line, lineOdd, cells);
            n += cells.size();
        });
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_ParseCsvRegex(benchmark::State& state) {
    std::vector<std::string> tables = MakeTables(size_t(state.range(0)));
    RegexOracle oracle;
    // Same rows as the loader's own parse, or the comparison means nothing.
    if (ParseWithRegex(oracle, tables[0]) != CSVLoader::ParseCsv(tables[0])) state.SkipWithError("the two parses differ");
    size_t next = 0;
    for (auto _ : state) {
        std::vector<CSVData> table = ParseWithRegex(oracle, tables[next++ % tables.size()]);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// On a shared machine the fastest of several repetitions is the one least disturbed by others.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

// Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true for paired figures.
BENCHMARK(BM_ParseCsv)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SplitOnly)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
// Quadratic: 1 MB would take minutes; 16 KB and 64 KB show the growth.
BENCHMARK(BM_ParseCsvRegex)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

int main(int argc, char** argv) {
    // Between iterations glibc hands the freed rows of a megabyte table back to the system and
    // faults them in again, a cost a small table escapes by staying under the trim threshold. Kept
    // memory makes both sizes measure the parse itself (BENCH_CSV_DEFAULT_MALLOC=1 to see the other).
    if (!std::getenv("BENCH_CSV_DEFAULT_MALLOC")) {
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
