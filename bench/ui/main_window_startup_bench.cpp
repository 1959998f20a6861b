// Start-up to the first painted main window, beside a bare Qt main window of
// the same size, each measured from the start of a fresh process (offscreen
// platform) to the end of the window's first paint.
//
// The benchmark starts itself again as the child to be measured:
//   --child=bare     a QMainWindow of the main window's size, nothing in it
//   --child=text     the same with one line of Japanese in the window's face
//                    (the least a window that shows Japanese text does: the
//                    font database, one face, its glyphs)
//   --child=window   the main window alone (no About box, no key dispatch)
//   --child=program  the program's whole start-up (application set-up, main
//                    window, About box, key dispatch)
// A child writes one line once its window has painted, and ends.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fresh_process.h"
#include "study/dialogs.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "program/program.h"
#include "program/start_environment.h"
#include "support/study_stand_ins.h"

namespace {

std::string g_self;

// --- The child ---

int RunChild(const std::string& kind, int argc, char** argv) {
    // The main window and the program start as the program does; the bare
    // windows in the same environment (no session bus started where none
    // runs).
    std::optional<karteva::BesideApplication> beside;
    if (kind == "bare" || kind == "text") karteva::StartNoSessionBus();
    else beside.emplace();
    QApplication app(argc, argv);
    bench_support::Answering messages{study::Answer::Cancel};
    std::unique_ptr<QMainWindow> bare;
    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<karteva::Program> program;
    QWidget* shown = nullptr;
    if (kind == "bare" || kind == "text") {
        bare = std::make_unique<QMainWindow>();
        bare->move(23, 43);
        bare->resize(526, 360);
        if (kind == "text") {
            auto* line = new QLabel(QStringLiteral(u"日本語の問題と答え"), bare.get());
            line->setFont(ui::WindowFaceFont(12));
            line->setGeometry(8, 8, 300, 20);
        }
        shown = bare.get();
        bare->show();
    } else if (kind == "window") {
        beside->Joined();
        ui::WindowServices services;
        services.Messages = &messages;
        window = std::make_unique<ui::MainWindow>(services);
        shown = window.get();
        window->show();
    } else {
        karteva::SetUpApplication(app);
        beside->Joined();
        program = std::make_unique<karteva::Program>();
        shown = &program->Window();
        program->Show();
    }
    bench_process::ReportWhenPainted(shown);
    return QApplication::exec();
}

// --- The parent ---

double TimeChild(const char* kind) {
    return bench_process::TimeChild(g_self, {std::string("--child=") + kind});
}

const char* const kKinds[] = {"bare", "window", "program", "text"};

void BM_StartupToFirstPaint(benchmark::State& state) {
    const char* kind = kKinds[state.range(0)];
    state.SetLabel(kind);
    for (auto _ : state) {
        const double ms = TimeChild(kind);
        if (ms < 0) {
            state.SkipWithError("the child did not paint");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartupToFirstPaint)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Bare, window, program and text started in turn, so that the machine's
// load falls on all alike; the medians and their ratios as counters.
void BM_StartupRatio(benchmark::State& state) {
    std::vector<double> times[4];
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) times[k].push_back(TimeChild(kKinds[k]));
    }
    const double bare = Median(times[0]);
    const double text = Median(times[3]);
    state.counters["bare_ms"] = bare;
    state.counters["text_ms"] = text;
    state.counters["window_ms"] = Median(times[1]);
    state.counters["program_ms"] = Median(times[2]);
    state.counters["window_ratio"] = Median(times[1]) / bare;
    state.counters["program_ratio"] = Median(times[2]) / bare;
    state.counters["program_to_text"] = Median(times[2]) / text;
}
BENCHMARK(BM_StartupRatio)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0) return RunChild(argv[i] + 8, argc, argv);
    }
    g_self = bench_process::SelfPath(argv[0]);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
