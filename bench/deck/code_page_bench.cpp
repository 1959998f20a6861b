// What telling a deck's code page adds to its load, on 1,000,000-card decks:
// the Japanese deck of the window benchmarks (bench/ui/bench_decks.h) in
// code page 932, the same deck in UTF-8, and a deck of the same shape in
// ASCII alone. For each:
//   read:    the file read whole into one buffer and its line ends counted
//            with memchr, the deck benchmark's baseline;
//   detect:  deck::DetectCodePage on the file's bytes, already in memory;
//   load:    TStringList::LoadFromFile, which detects as part of it.
// Printed after the table: detect and read as a share of load.
//
// The decks are written to a temporary folder, removed at the end.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "deck/code_page.h"
#include "deck/codec.h"
#include "deck/string_list.h"
#include "support/deck_folder.h"
#include "support/read_whole.h"
#include "ui/bench_decks.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCards = 1000000;

enum DeckKind { kCp932, kUtf8, kAscii, kKinds };
const char* const kKindNames[] = {"cp932", "utf8", "ascii"};

// The ASCII deck: the shape of bench_decks::DeckFile, English words only.
std::string AsciiDeckFile(int cards) {
    const char* const words[] = {"apple", "fruit", "school", "teacher", "study", "English", "language",
                                 "train", "library", "weather", "Tokyo", "season", "film", "music",
                                 "cooking", "family", "friend", "time", "question", "answer"};
    constexpr int n = sizeof words / sizeof words[0];
    auto line = [](std::string& file, const std::string& s) {
        file += s;
        file += "\r\n";
    };
    std::string file;
    file.reserve(static_cast<std::size_t>(cards) * 80 + 64);
    line(file, "Benchmark " + std::to_string(cards));
    line(file, std::to_string(cards));
    line(file, "12");
    for (int k = 1; k <= cards; ++k) {
        line(file, std::string(words[k % n]) + words[(k / n + 5) % n] + " " + std::to_string(k));
        line(file, std::string(words[(7LL * k + 3) % n]) + " meaning (answer " + std::to_string(k) + ")");
        line(file, std::string("e.g. ") + words[(13LL * k + 5) % n] + " " + words[(k + 11) % n] +
                       " is a plain example.|note " + std::to_string(k) + ": " + words[(3LL * k + 1) % n]);
    }
    return file;
}

// Writes deck `kind` of kCards cards to `path`; returns its size.
std::size_t WriteKind(const std::string& path, int kind) {
    std::string bytes;
    switch (kind) {
        case kCp932: bytes = bench_decks::DeckFile(kCards); break;
        case kUtf8:
            bytes = deck::Transcode(bench_decks::DeckFile(kCards), deck::CodePage::Cp932, deck::CodePage::Utf8);
            break;
        default: bytes = AsciiDeckFile(kCards); break;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    return bytes.size();
}

using bench_support::DeckFile;
using Fixture = bench_support::DeckFolder;

Fixture* fixture = nullptr;

using bench_support::ReadBaseline;
using bench_support::ReadWhole;

int Kind(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_Read(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Kind(state));
    for (auto _ : state) benchmark::DoNotOptimize(ReadBaseline(file.path));
    state.SetLabel(kKindNames[Kind(state)]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void BM_Detect(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Kind(state));
    std::size_t size = 0;
    const auto buf = ReadWhole(file.path, size);
    const std::string_view text(buf.get(), size);
    const deck::CodePage expected = Kind(state) == kUtf8 ? deck::CodePage::Utf8 : deck::CodePage::Cp932;
    if (deck::DetectCodePage(text) != expected) {
        state.SkipWithError("the deck's code page was not told right");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(deck::DetectCodePage(text));
    state.SetLabel(kKindNames[Kind(state)]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_Load(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Kind(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<deck::TStringList>();
        state.ResumeTiming();
        list->LoadFromFile(file.path);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetLabel(kKindNames[Kind(state)]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void AllKinds(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < kKinds; ++kind) b->Arg(kind);
    b->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_Read)->Apply(AllKinds);
BENCHMARK(BM_Detect)->Apply(AllKinds);
BENCHMARK(BM_Load)->Apply(AllKinds);

// Prints the usual table, then detection and reading against the load of
// the same deck.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // In seconds: the benchmarks report in different units.
            times_[r.run_name.function_name + "/" + r.run_name.args] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::string arg = "/" + std::to_string(kind);
            const auto load = times_.find("BM_Load" + arg);
            if (load == times_.end()) continue;
            std::printf("%-6s %zu bytes: load %.1f ms", kKindNames[kind], fixture->Deck(kind).size,
                        load->second * 1e3);
            for (const char* op : {"BM_Detect", "BM_Read"}) {
                const auto t = times_.find(op + arg);
                if (t != times_.end()) std::printf(", %s %.3fx load", op + 3, t->second / load->second);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    Fixture f("karteva-code-page-bench", WriteKind);
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
