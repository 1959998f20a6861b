// Speed and memory of loading and saving a large deck, each beside a
// baseline measured in the same run:
//   load: reading the same file whole into one buffer and counting its
//         line ends with memchr;
//   save: writing the same bytes in one write() and fsync() (SaveToFile
//         syncs too); a baseline without the sync is shown for reference.
//
//   deck_bench             timings, then the ratios
//   deck_bench --memory    peak memory of each step against the file's size
//   deck_bench --write-deck PATH   only writes the deck to PATH
//
// The deck has 1,000,000 cards of mixed Japanese and ASCII text (3,000,003
// lines) and is generated in a temporary folder, removed at the end.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "deck/codec.h"
#include "deck/string_list.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCards = 1000000;

// ------------------------------------------------------------ the deck

std::vector<std::string> Encode(std::initializer_list<const char16_t*> words) {
    std::vector<std::string> out;
    for (const char16_t* w : words) out.push_back(deck::EncodeCp932(w));
    return out;
}

// Writes the deck file piece by piece (so that making it takes little
// memory) and returns its size.
std::size_t WriteDeck(const std::string& path) {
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
    line(std::to_string(kCards));
    line("20");
    for (int k = 1; k <= kCards; ++k) {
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

struct Fixture {
    fs::path dir;
    std::string deckPath;
    std::string outPath;
    std::size_t size = 0;

    Fixture() {
        dir = fs::temp_directory_path() / ("karteva-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        deckPath = (dir / "deck.dat").string();
        outPath = (dir / "out.dat").string();
        size = WriteDeck(deckPath);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture* fixture = nullptr;

// -------------------------------------------------------------- baselines

// The whole file in one buffer, as a plain read(2) loop gives it.
std::unique_ptr<char[]> ReadWhole(const std::string& path, std::size_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) throw std::runtime_error("open");
    size = static_cast<std::size_t>(st.st_size);
    auto buf = std::make_unique_for_overwrite<char[]>(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buf.get() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    size = done;
    return buf;
}

std::size_t CountLineEnds(const char* p, std::size_t n) {
    std::size_t count = 0;
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++count;
        ++p;
    }
    return count;
}

void WriteOnce(const std::string& path, const std::string& bytes, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("open");
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("write");
    if (sync && ::fsync(fd) != 0) throw std::runtime_error("fsync");
    ::close(fd);
}

// ------------------------------------------------------------- benchmarks

void BM_Load_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t size = 0;
        auto buf = ReadWhole(fixture->deckPath, size);
        benchmark::DoNotOptimize(CountLineEnds(buf.get(), size));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture->size));
}

void BM_LoadFromFile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<deck::TStringList>();
        state.ResumeTiming();
        list->LoadFromFile(fixture->deckPath);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        list.reset();
        // Each load starts from a tidy heap, as the first load of a run does;
        // without this the allocator merges the last list's freed lines
        // during the next load.
        ::malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture->size));
}

void BM_Save_Baseline(benchmark::State& state) {
    std::size_t size = 0;
    auto buf = ReadWhole(fixture->deckPath, size);
    const std::string bytes(buf.get(), size);
    buf.reset();
    for (auto _ : state) WriteOnce(fixture->outPath, bytes, true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture->size));
}

void BM_Save_BaselineNoSync(benchmark::State& state) {
    std::size_t size = 0;
    auto buf = ReadWhole(fixture->deckPath, size);
    const std::string bytes(buf.get(), size);
    buf.reset();
    for (auto _ : state) WriteOnce(fixture->outPath, bytes, false);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture->size));
}

void BM_SaveToFile(benchmark::State& state) {
    deck::TStringList list;
    list.LoadFromFile(fixture->deckPath);
    for (auto _ : state) list.SaveToFile(fixture->outPath);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture->size));
}

BENCHMARK(BM_Load_Baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save_Baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save_BaselineNoSync)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the usual table, then each operation against its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            // One time per benchmark: its median when it was repeated.
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration && !medians_.count(name)) times_[name] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times_[name] = r.GetAdjustedRealTime();
                medians_.insert(name);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* op, const char* base) {
            if (!times_.count(op) || !times_.count(base)) return;
            std::printf("%-24s %6.2fx  %s\n", op, times_[op] / times_[base], base);
        };
        std::printf("\nFile: %zu bytes, %d cards\n", fixture->size, kCards);
        ratio("BM_LoadFromFile", "BM_Load_Baseline");
        ratio("BM_SaveToFile", "BM_Save_Baseline");
        ratio("BM_SaveToFile", "BM_Save_BaselineNoSync");
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

// ------------------------------------------------------------ memory mode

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

int MemoryMode() {
    const Memory start = ReadMemory();
    if (!ResetPeak()) {
        std::fprintf(stderr, "cannot reset the peak through /proc/self/clear_refs\n");
        return 1;
    }
    const double size = static_cast<double>(fixture->size);
    auto report = [&](const char* what, const Memory& m, std::size_t base) {
        std::printf("%-34s peak %7.1f MB = %4.2fx file\n", what, static_cast<double>(m.peak - base) / 1e6,
                    static_cast<double>(m.peak - base) / size);
    };
    std::printf("File: %zu bytes, %d cards; resident before: %.1f MB\n", fixture->size, kCards,
                static_cast<double>(start.rss) / 1e6);
    {
        std::size_t n = 0;
        auto buf = ReadWhole(fixture->deckPath, n);
        benchmark::DoNotOptimize(CountLineEnds(buf.get(), n));
    }
    report("baseline (whole file in a buffer)", ReadMemory(), start.rss);
    ResetPeak();
    const Memory beforeLoad = ReadMemory();
    deck::TStringList list;
    list.LoadFromFile(fixture->deckPath);
    const Memory afterLoad = ReadMemory();
    report("LoadFromFile", afterLoad, beforeLoad.rss);
    std::printf("%-34s %d lines\n", "  lines loaded", list.Count());
    std::printf("%-34s      %7.1f MB = %4.2fx file\n", "  of which the loaded list", 
                static_cast<double>(afterLoad.rss - beforeLoad.rss) / 1e6,
                static_cast<double>(afterLoad.rss - beforeLoad.rss) / size);
    ResetPeak();
    list.SaveToFile(fixture->outPath);
    const Memory afterSave = ReadMemory();
    report("SaveToFile (list included)", afterSave, beforeLoad.rss);
    std::printf("%-34s      %7.1f MB\n", "  above the loaded list",
                static_cast<double>(afterSave.peak - afterLoad.rss) / 1e6);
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
            std::printf("%zu bytes\n", WriteDeck(argv[i + 1]));
            return 0;
        } else {
            args.push_back(argv[i]);
        }
    }
    Fixture f;
    fixture = &f;
    if (memory) return MemoryMode();
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
