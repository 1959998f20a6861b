// Start-up to the first painted main window, beside a bare Qt main window of
// the same size, each measured from the start of a fresh process (offscreen
// platform) to the end of the window's first paint.
//
// The benchmark starts itself again as the child to be measured:
//   --child=bare     a QMainWindow of the main window's size, nothing in it
//   --child=window   the main window alone (no About box, no key dispatch)
//   --child=program  the program's whole start-up (application set-up, main
//                    window, About box, key dispatch)
// A child writes one line once its window has painted, and ends.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "study/dialogs.h"
#include "ui/main_window.h"
#include "program/program.h"

extern char** environ;

namespace {

std::string g_self;

// --- The child ---

class SilentMessages : public study::IMessageBoxes {
public:
    study::Answer Confirm(const std::string&, const std::string&) override {
        return study::Answer::Cancel;
    }
    study::Answer RetryCancel(const std::string&, const std::string&) override {
        return study::Answer::Cancel;
    }
    void ErrorBox(const std::string&) override {}
};

// Reports once the first paint of `window` (and of all its children, which
// paint in the same pass) is over.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (!done_ && e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == window_) {
            done_ = true;
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QWidget* window_;
    bool done_ = false;
};

int RunChild(const std::string& kind, int argc, char** argv) {
    QApplication app(argc, argv);
    SilentMessages messages;
    std::unique_ptr<QMainWindow> bare;
    std::unique_ptr<ui::Form1Window> window;
    std::unique_ptr<karteva::Program> program;
    QWidget* shown = nullptr;
    if (kind == "bare") {
        bare = std::make_unique<QMainWindow>();
        bare->move(23, 43);
        bare->resize(526, 360);
        shown = bare.get();
        bare->show();
    } else if (kind == "window") {
        ui::WindowServices services;
        services.Messages = &messages;
        window = std::make_unique<ui::Form1Window>(services);
        shown = window.get();
        window->show();
    } else {
        karteva::SetUpApplication(app);
        program = std::make_unique<karteva::Program>();
        shown = &program->Window();
        program->Show();
    }
    FirstPaint watch(shown);
    return QApplication::exec();
}

// --- The parent ---

// Milliseconds from starting the child to reading its line.
double TimeChild(const char* kind) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string arg = std::string("--child=") + kind;
    char* args[] = {const_cast<char*>(g_self.c_str()), const_cast<char*>(arg.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, g_self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    double ms = -1;
    if (rc == 0) {
        char buf[64];
        if (read(fds[0], buf, sizeof buf) > 0) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return ms;
}

const char* const kKinds[] = {"bare", "window", "program"};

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
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Bare, window and program started in turn, so that the machine's load
// falls on all alike; the medians and their ratios as counters.
void BM_StartupRatio(benchmark::State& state) {
    std::vector<double> times[3];
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) times[k].push_back(TimeChild(kKinds[k]));
    }
    const double bare = Median(times[0]);
    state.counters["bare_ms"] = bare;
    state.counters["window_ms"] = Median(times[1]);
    state.counters["program_ms"] = Median(times[2]);
    state.counters["window_ratio"] = Median(times[1]) / bare;
    state.counters["program_ratio"] = Median(times[2]) / bare;
}
BENCHMARK(BM_StartupRatio)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0) return RunChild(argv[i] + 8, argc, argv);
    }
    g_self = argv[0];
    if (g_self.find('/') == std::string::npos) g_self = "./" + g_self;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
