// Speed and memory of the deck's line list at 1,000, 100,000 and 1,000,000
// cards, each beside a baseline measured in the same run:
//   load:     the floors: one read into a buffer of the file's size, from
//             the heap, and mapped with the hint for large pages that the
//             list's own buffer takes (where pages cost a fault each, as in
//             a virtual machine, that hint is most of the difference); a
//             mapping of the file, and a mapping with an index of its line
//             starts (bench/support/read_whole.h); and reading the file
//             whole and counting its line ends; the counter list_x_file is
//             the memory the loaded list holds, as a multiple of the file's
//             size;
//   load again: a second load into a list that holds a deck, with the peak
//             memory of the load (peak_x_file) against the file's size;
//   commands: Memorised on card 1, the question/answer swap of every card
//             and the first Add after a load, run through the study window
//             on plain controls, against a baseline of showing card 1;
//   exchange: the list's ExchangePairs over every card, against a plain
//             pass that exchanges the same pairs in an array of entries;
//   save:     writing the same bytes in one write() and fsync() (SaveToFile
//             syncs too).
//
//   deck_bench             timings, then the ratios
//   deck_bench --memory    peak memory of each step against the file's size
//   deck_bench --write-deck PATH   only writes the 1,000,000-card deck to PATH
//
// The decks are cards of mixed Japanese and ASCII text, generated in a
// temporary folder, removed at the end.
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "deck/codec.h"
#include "deck/string_list.h"
#include "study/form1.h"
#include "study/plain_controls.h"
#include "support/deck_folder.h"
#include "support/read_whole.h"
#include "support/study_stand_ins.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLargeDeck = 1000000;
constexpr int kDeckSizes[] = {1000, 100000, kLargeDeck};

// ------------------------------------------------------------ the decks

std::vector<std::string> Encode(std::initializer_list<const char16_t*> words) {
    std::vector<std::string> out;
    for (const char16_t* w : words) out.push_back(deck::EncodeCp932(w));
    return out;
}

// Writes a deck of `cards` cards piece by piece (so that making it takes
// little memory) and returns its size.
std::size_t WriteDeck(const std::string& path, int cards) {
    const std::vector<std::string> english = {
        "apple", "book", "cat", "river", "mountain", "station", "library", "to study", "beautiful", "quickly",
        "weather", "umbrella", "breakfast", "dictionary", "to remember", "neighbour", "festival", "village",
        "question", "answer"};
    const std::vector<std::string> japanese =
        Encode({u"りんご", u"本", u"猫", u"川", u"山", u"駅", u"図書館", u"勉強する", u"美しい", u"速く", u"天気",
                u"傘", u"朝ご飯", u"辞書", u"覚える", u"隣人", u"お祭り", u"村", u"質問", u"答え"});
    const std::vector<std::string> notes =
        Encode({u"例文：", u"名詞", u"動詞", u"形容詞", u"副詞", u"よく使う", u"ポイント", u"表現"});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string buf;
    auto line = [&](const std::string& s) {
        buf += s;
        buf += "\r\n";
        if (buf.size() > (1 << 20)) {
            out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
            buf.clear();
        }
    };
    line("Benchmark deck");
    line(std::to_string(cards));
    line("20");
    for (int k = 1; k <= cards; ++k) {
        const auto w = static_cast<std::size_t>(k % 20);
        const auto j = static_cast<std::size_t>((k * 7) % 20);
        line(english[w] + " " + std::to_string(k));
        line(japanese[j]);
        line(notes[static_cast<std::size_t>(k % 8)] + " " + english[w] + " = " + japanese[w] + "|" +
             notes[static_cast<std::size_t>((k / 8) % 8)] + " No." + std::to_string(k % 1000));
    }
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    return static_cast<std::size_t>(fs::file_size(path));
}

using bench_support::DeckFile;
using Fixture = bench_support::DeckFolder;

Fixture* fixture = nullptr;

int Cards(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// ------------------------------------------------------------ memory

// Resident and peak resident memory in bytes, from /proc/self/status.
struct Memory {
    std::size_t rss = 0;
    std::size_t peak = 0;
};

Memory ReadMemory() {
    Memory m;
    std::ifstream in("/proc/self/status");
    std::string key;
    std::size_t kb = 0;
    std::string unit;
    while (in >> key) {
        if (key == "VmRSS:" && in >> kb >> unit) m.rss = kb << 10;
        else if (key == "VmHWM:" && in >> kb >> unit) m.peak = kb << 10;
    }
    return m;
}

// Starts a new peak measurement (Linux 4.0 and later).
bool ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.close();
    return static_cast<bool>(out);
}

double Ratio(std::size_t part, std::size_t whole) {
    return static_cast<double>(part) / static_cast<double>(whole);
}

// -------------------------------------------------------------- baselines

using bench_support::MapBaseline;
using bench_support::MapIndexBaseline;
using bench_support::ReadBaseline;
using bench_support::ReadWhole;

void WriteOnce(const std::string& path, const std::string& bytes, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("open");
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("write");
    if (sync && ::fsync(fd) != 0) throw std::runtime_error("fsync");
    ::close(fd);
}

// ------------------------------------------------------------ the window

using bench_support::Answering;
using bench_support::Counting;

// The study window on plain controls with a deck loaded, at card 1 with
// the question shown, as Load and Next leave it.
struct Window {
    study::PlainControls ctl;
    Answering messages;
    Counting random;
    study::TForm1 form{ctl.Binder(), messages, random};

    explicit Window(const DeckFile& file) {
        form.Deck.LoadFromFile(file.path);
        form.DisplayMode = study::ModeQuestion;
        form.CardIndex = 3;
        form.QuestionNo = 1;
        form.QuestionNoText = "1";
        form.ShowCard();
    }
};

// ------------------------------------------------------------- benchmarks

void BM_Load_Baseline(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    for (auto _ : state) benchmark::DoNotOptimize(ReadBaseline(file.path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void BM_Load_Map(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    for (auto _ : state) benchmark::DoNotOptimize(MapBaseline(file.path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void BM_Load_MapIndex(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    for (auto _ : state) benchmark::DoNotOptimize(MapIndexBaseline(file.path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

// One read into a buffer of the file's size, nothing else.
void BM_Load_Read(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    for (auto _ : state) {
        std::size_t size = 0;
        benchmark::DoNotOptimize(ReadWhole(file.path, size));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

// The same read into a mapping of the file's size with large pages asked for.
void BM_Load_ReadLargePages(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    for (auto _ : state) benchmark::DoNotOptimize(bench_support::ReadLargePages(file.path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void BM_LoadFromFile(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    std::size_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<deck::TStringList>();
        // Each load starts from a tidy heap, as the first load of a run does.
        ::malloc_trim(0);
        const std::size_t before = ReadMemory().rss;
        state.ResumeTiming();
        list->LoadFromFile(file.path);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        held = ReadMemory().rss - before;
        list.reset();
        state.ResumeTiming();
    }
    state.counters["list_x_file"] = Ratio(held, file.size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

// A load into a list that already holds a deck of the same size, as a
// second Load in the window does.
void BM_LoadAgain(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    std::size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<deck::TStringList>();
        list->LoadFromFile(file.path);
        ::malloc_trim(0);
        ResetPeak();
        const std::size_t before = ReadMemory().rss;
        state.ResumeTiming();
        list->LoadFromFile(file.path);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        peak = ReadMemory().peak - before;
        list.reset();
        state.ResumeTiming();
    }
    state.counters["peak_x_file"] = Ratio(peak, file.size);
}

// What every command costs at least: the card shown again.
void BM_Command_Baseline(benchmark::State& state) {
    Window w(fixture->Deck(Cards(state)));
    for (auto _ : state) w.form.ShowCard();
}

// Card 1 memorised: it moves behind every other card.
void BM_Memorised(benchmark::State& state) {
    Window w(fixture->Deck(Cards(state)));
    for (auto _ : state) {
        w.form.SakujoClick();
        if (w.form.UnlearnedCount < Cards(state) / 2) {
            // Every card unlearned again, so that card 1 can always be memorised.
            state.PauseTiming();
            w.form.Deck.Put(1, std::to_string(Cards(state)));
            w.form.ShowCard();
            state.ResumeTiming();
        }
    }
}

// Question and answer swapped on every card.
void BM_SwapAll(benchmark::State& state) {
    Window w(fixture->Deck(Cards(state)));
    for (auto _ : state) w.form.Button6Click();
}

// The entries of a deck's lines, as many as the list holds, exchanged in
// pairs by a plain loop: the floor of ExchangePairs.
void BM_Exchange_Baseline(benchmark::State& state) {
    deck::TStringList list;
    list.LoadFromFile(fixture->Deck(Cards(state)).path);
    std::vector<std::uint32_t> entries(static_cast<std::size_t>(list.Count()));
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<std::uint32_t>(i);
    for (auto _ : state) {
        for (std::size_t i = 3; i + 1 < entries.size(); i += 3) std::swap(entries[i], entries[i + 1]);
        benchmark::DoNotOptimize(entries.data());
        benchmark::ClobberMemory();
    }
}

// The list's own exchange of the question and answer lines of every card.
void BM_ExchangePairs(benchmark::State& state) {
    deck::TStringList list;
    list.LoadFromFile(fixture->Deck(Cards(state)).path);
    for (auto _ : state) list.ExchangePairs(3, 3);
}

// The first Add after a load: a new card in front of every other.
void BM_FirstAdd(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Window>(file);
        w->ctl.Memo1.SetText("typed question\r\nsecond line");
        w->ctl.Memo2.SetText("typed answer");
        w->ctl.Memo3.SetText("typed explanation");
        state.ResumeTiming();
        w->form.Add1Click();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void BM_Save_Baseline(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    std::size_t size = 0;
    auto buf = ReadWhole(file.path, size);
    const std::string bytes(buf.get(), size);
    buf.reset();
    for (auto _ : state) WriteOnce(fixture->File("out.dat"), bytes, true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void BM_SaveToFile(benchmark::State& state) {
    const DeckFile& file = fixture->Deck(Cards(state));
    deck::TStringList list;
    list.LoadFromFile(file.path);
    for (auto _ : state) list.SaveToFile(fixture->File("out.dat"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void AllSizes(benchmark::internal::Benchmark* b) {
    for (int cards : kDeckSizes) b->Arg(cards);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Load_Read)->Apply(AllSizes)->MinTime(1.0);
BENCHMARK(BM_Load_ReadLargePages)->Apply(AllSizes)->MinTime(1.0);
BENCHMARK(BM_Load_Baseline)->Apply(AllSizes)->MinTime(1.0);
BENCHMARK(BM_Load_Map)->Apply(AllSizes)->MinTime(1.0);
BENCHMARK(BM_Load_MapIndex)->Apply(AllSizes)->MinTime(1.0);
BENCHMARK(BM_LoadFromFile)->Apply(AllSizes)->MinTime(1.0);
BENCHMARK(BM_LoadAgain)->Arg(kLargeDeck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Command_Baseline)->Apply(AllSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memorised)->Apply(AllSizes)->MinTime(0.5);
BENCHMARK(BM_SwapAll)->Apply(AllSizes)->MinTime(0.5);
BENCHMARK(BM_Exchange_Baseline)->Apply(AllSizes)->MinTime(0.5);
BENCHMARK(BM_ExchangePairs)->Apply(AllSizes)->MinTime(0.5);
BENCHMARK(BM_FirstAdd)->Apply(AllSizes)->Iterations(5);
BENCHMARK(BM_Save_Baseline)->Apply(AllSizes)->MinTime(1.0);
BENCHMARK(BM_SaveToFile)->Apply(AllSizes)->MinTime(1.0);

// Prints the usual table, then each operation against its baseline at the
// same deck size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            // One time per benchmark and size: its median when it was repeated.
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            // In seconds: the benchmarks report in different units.
            const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (r.run_type == Run::RT_Iteration && !medians_.count(name)) times_[name] = seconds;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times_[name] = seconds;
                medians_.insert(name);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* op, const char* base, int cards) {
            const std::string o = std::string(op) + "/" + std::to_string(cards);
            const std::string b = std::string(base) + "/" + std::to_string(cards);
            if (!times_.count(o) || !times_.count(b)) return;
            std::printf("%-28s %9.2fx  %s\n", o.c_str(), times_[o] / times_[b], base);
        };
        std::printf("\n");
        for (int cards : kDeckSizes) {
            std::printf("%d cards: %zu bytes\n", cards, fixture->Deck(cards).size);
            ratio("BM_LoadFromFile", "BM_Load_Baseline", cards);
            ratio("BM_LoadFromFile", "BM_Load_MapIndex", cards);
            ratio("BM_LoadFromFile", "BM_Load_Read", cards);
            ratio("BM_LoadFromFile", "BM_Load_ReadLargePages", cards);
            ratio("BM_LoadAgain", "BM_Load_Baseline", cards);
            ratio("BM_Memorised", "BM_Command_Baseline", cards);
            ratio("BM_SwapAll", "BM_Command_Baseline", cards);
            ratio("BM_ExchangePairs", "BM_Exchange_Baseline", cards);
            ratio("BM_SwapAll", "BM_Exchange_Baseline", cards);
            ratio("BM_FirstAdd", "BM_Command_Baseline", cards);
            ratio("BM_SaveToFile", "BM_Save_Baseline", cards);
        }
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

// ------------------------------------------------------------ memory mode

int MemoryMode() {
    const DeckFile& file = fixture->Deck(kLargeDeck);
    const Memory start = ReadMemory();
    if (!ResetPeak()) {
        std::fprintf(stderr, "cannot reset the peak through /proc/self/clear_refs\n");
        return 1;
    }
    auto report = [&](const char* what, const Memory& m, std::size_t base) {
        std::printf("%-34s peak %7.1f MB = %4.2fx file\n", what, static_cast<double>(m.peak - base) / 1e6,
                    Ratio(m.peak - base, file.size));
    };
    std::printf("File: %zu bytes, %d cards; resident before: %.1f MB\n", file.size, kLargeDeck,
                static_cast<double>(start.rss) / 1e6);
    benchmark::DoNotOptimize(ReadBaseline(file.path));
    report("baseline (whole file in a buffer)", ReadMemory(), start.rss);
    ResetPeak();
    const Memory beforeLoad = ReadMemory();
    deck::TStringList list;
    list.LoadFromFile(file.path);
    const Memory afterLoad = ReadMemory();
    report("LoadFromFile", afterLoad, beforeLoad.rss);
    std::printf("%-34s %d lines\n", "  lines loaded", list.Count());
    std::printf("%-34s      %7.1f MB = %4.2fx file\n", "  of which the loaded list",
                static_cast<double>(afterLoad.rss - beforeLoad.rss) / 1e6, Ratio(afterLoad.rss - beforeLoad.rss, file.size));
    ResetPeak();
    list.LoadFromFile(file.path);
    report("LoadFromFile again (list included)", ReadMemory(), beforeLoad.rss);
    ResetPeak();
    const Memory beforeSave = ReadMemory();
    list.SaveToFile(fixture->File("out.dat"));
    const Memory afterSave = ReadMemory();
    report("SaveToFile (list included)", afterSave, beforeLoad.rss);
    std::printf("%-34s      %7.1f MB\n", "  above the loaded list",
                static_cast<double>(afterSave.peak - beforeSave.rss) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool memory = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--memory") == 0) {
            memory = true;
        } else if (std::strcmp(argv[i], "--write-deck") == 0 && i + 1 < argc) {
            std::printf("%zu bytes\n", WriteDeck(argv[i + 1], kLargeDeck));
            return 0;
        } else {
            args.push_back(argv[i]);
        }
    }
    Fixture f("karteva-bench", WriteDeck);
    fixture = &f;
    if (memory) return MemoryMode();
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
