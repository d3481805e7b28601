// volutrak-microbench NAMES [Google Benchmark options]
//
// MatchText over every name of a listing (one name per line, as the paths of a tree's entries),
// each name zero-terminated in one buffer as the file lists keep them. Prints the time per
// byte of names scanned for each case.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "search/TextMatcher.h"

namespace {

std::string g_names;               // every name followed by a zero byte
std::vector<std::size_t> g_starts; // where each name starts

void LoadNames(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t slash = line.find_last_of('/');
        g_starts.push_back(g_names.size());
        g_names += slash == std::string::npos ? line : line.substr(slash + 1);
        g_names += '\0';
    }
}

void MatchAll(benchmark::State& state, const char* term, bool wholeWord, bool matchCase) {
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const std::size_t start : g_starts)
            hits += MatchText(g_names.data() + start, term, wholeWord, matchCase) >= 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g_names.size()));
    state.counters["hits"] =
        static_cast<double>(hits / static_cast<std::int64_t>(state.iterations()));
}

// Prints one summary line per case behind the usual console table.
class PerByteReporter : public benchmark::ConsoleReporter {
public:
    PerByteReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double perByte = run.real_accumulated_time / static_cast<double>(run.iterations) /
                                   static_cast<double>(g_names.size()) * 1e9;
            char line[160];
            // 1 ns per byte is 1 ms per MB.
            std::snprintf(line, sizeof line, "%s: %.3f ns/byte = %.3f ms per MB of names",
                          run.benchmark_name().c_str(), perByte, perByte);
            m_lines.push_back(line);
        }
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

} // namespace

BENCHMARK_CAPTURE(MatchAll, nocase_nohit, "qqxzq", false, false);
BENCHMARK_CAPTURE(MatchAll, nocase_frequent, "report", false, false);
BENCHMARK_CAPTURE(MatchAll, case_nohit, "qqxzq", false, true);
BENCHMARK_CAPTURE(MatchAll, word_frequent, "report", true, false);
BENCHMARK_CAPTURE(MatchAll, nocase_umlaut, "grüße", false, false);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: volutrak-microbench NAMES [benchmark options]\n");
        return 2;
    }
    LoadNames(argv[1]);
    argv[1] = argv[0];
    --argc;
    ++argv;
    benchmark::Initialize(&argc, argv);
    PerByteReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("MatchText over %zu names, %zu bytes:\n", g_starts.size(), g_names.size());
    for (const std::string& line : reporter.Lines())
        std::printf("  %s\n", line.c_str());
    return 0;
}
