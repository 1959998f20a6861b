// The program's real window, command by command, on generated decks of
// 1,000, 100,000 and 1,000,000 cards and on a deck of huge fields, each
// command timed from its key event to the end of the repaint that follows,
// beside a baseline measured in the same run. Prints Markdown tables.
//
//   window_bench [--sizes=1000,100000,1000000] [--reps=7] [--startup-reps=9]
//                [--no-startup] [--no-huge] [--quick] [--no-journal]
//   window_bench --write-deck=CARDS FILE    a generated deck, then ends
//   window_bench --write-tsv=CARDS FILE     the same cards as UTF-8
//                                           tab-separated lines, then ends
//
// The window is `karteva::Program`, built as start-up builds it (real
// dialogs, About box, key dispatch), with the dialogs' answer hooks saying
// Yes to every confirmation and giving the deck's path to the file dialogs.
// Keys go through QTest to the focused control, so the key dispatcher sees
// them as it sees a person's. A paint is recognised by an application event
// filter that sees every Paint event of the window's widgets; the time is
// taken when the event-loop pass that painted is over. A command that
// schedules no paint at all (Save changes only the window title, which no
// widget paints) is timed to the end of the first event-loop pass after it,
// plus a repaint() of the window forced then; the tables mark such rows.
//
// --no-journal: the deck's changes are not kept in the state folder (the
// program's listener is taken off the deck), the baseline of what keeping
// them costs each command. Either way the state folder is a fresh one of
// the run's own.
//
// Runs under whatever QT_QPA_PLATFORM says, offscreen when unset (the
// offscreen platform paints into an image backing store: Paint events are
// delivered as on a desktop). bench/window_bench_x.sh runs it under Xvfb.
#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench_decks.h"
#include "bench_timing.h"
#include "fresh_process.h"
#include "program/program.h"
#include "program/start_environment.h"
#include "support/read_whole.h"
#include "ui/about_box.h"
#include "ui/detail/text_area.h"
#include "ui/first_paint.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"

namespace {

using bench_timing::Clock;
using bench_timing::Median;
using bench_timing::MsBetween;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The peak resident size of this process so far, in MB.
double PeakMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return -1;
}

// --- Baselines ---

// The floors of a load (bench/support/read_whole.h), timed.
template <class Floor>
double FloorMs(Floor floor, const std::string& path) {
    const auto t0 = Clock::now();
    const std::size_t n = floor(path);
    const auto t1 = Clock::now();
    if (n == 0) std::fprintf(stderr, "could not read %s\n", path.c_str());
    return MsBetween(t0, t1);
}

// `bytes` written in one write() and synced, as a save syncs its file.
double WriteSyncMs(const std::string& path, const std::string& bytes) {
    const auto t0 = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    return MsBetween(t0, Clock::now());
}

// --- Paints ---

// Sees every Paint event of the armed window's widgets.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    void Arm(QWidget* window) {
        window_ = window;
        paints_ = 0;
    }
    int Paints() const { return paints_; }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && window_ != nullptr && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == window_) {
            ++paints_;
        }
        return false;
    }

private:
    QWidget* window_ = nullptr;
    int paints_ = 0;
};

struct Sample {
    double ms = -1;
    bool forced = false;  // no paint came; repaint() was called
};

// How long a command's paint may take to come after the first event-loop
// pass before the window is repainted by force.
constexpr auto kPaintGrace = std::chrono::milliseconds(150);

// The answer of the open dialog's hook: Load is timed from here.
Clock::time_point g_dialogAnswered;
int g_errorBoxes = 0;

// --- Rows of the tables ---

struct Row {
    std::string deck;
    std::string command;
    std::vector<double> ms;
    std::string baseline;
    std::vector<double> base;
    int forced = 0;
    int errors = 0;
};

class Results {
public:
    Row& Get(const std::string& deck, const std::string& command, const std::string& baseline) {
        for (Row& r : rows_) {
            if (r.deck == deck && r.command == command) return r;
        }
        rows_.push_back(Row{deck, command, {}, baseline, {}, 0, 0});
        return rows_.back();
    }
    const std::deque<Row>& Rows() const { return rows_; }

private:
    std::deque<Row> rows_;  // rows stay where they are as others are added
};

std::string Fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string Ms(double v) {
    if (v < 0) return "-";
    return v < 1 ? Fixed(v, 3) + " ms" : v < 100 ? Fixed(v, 2) + " ms" : Fixed(v, 0) + " ms";
}

// --- The window under test ---

struct Options {
    std::vector<int> sizes{1000, 100000, 1000000};
    int reps = 7;
    int startupReps = 9;
    bool startup = true;
    bool huge = true;
    bool journal = true;
};

class Bench {
public:
    Bench(const Options& options, std::string scratch)
        : options_(options), scratch_(std::move(scratch)) {
        noUserFolder_ = scratch_ + "/no-user";
        std::filesystem::create_directories(noUserFolder_);
        savePath_ = scratch_ + "/saved.dat";

        ui::QtMessageBoxes::SetNextAnswer([](const ui::MessageBoxRequest& r) {
            if (r.buttons & QMessageBox::Retry) {
                ++g_errorBoxes;
                std::fprintf(stderr, "retry box: %s\n", r.text.toLocal8Bit().constData());
                return QMessageBox::Cancel;
            }
            if (r.icon == QMessageBox::Critical) {
                ++g_errorBoxes;
                std::fprintf(stderr, "error box: %s\n", r.text.toLocal8Bit().constData());
                return QMessageBox::Ok;
            }
            return QMessageBox::Yes;
        });
        ui::QtFileDialog::SetNextAnswer([this](const ui::FileDialogRequest& r) {
            std::optional<std::string> path =
                r.kind == ui::FileDialogKind::Open ? openPath_ : savePath_;
            g_dialogAnswered = Clock::now();
            return path;
        });

        bare_ = std::make_unique<QWidget>();
        bare_->setWindowTitle(QStringLiteral("bare"));
        bare_->move(560, 43);
        bare_->resize(526, 360);
        bare_->show();
        if (!QTest::qWaitForWindowExposed(bare_.get())) std::fprintf(stderr, "bare window not exposed\n");
    }

    ~Bench() {
        ui::QtMessageBoxes::SetNextAnswer(nullptr);
        ui::QtFileDialog::SetNextAnswer(nullptr);
    }

    void Run() {
        for (int cards : options_.sizes) RunDeck(cards);
        if (options_.huge) RunHuge();
        if (options_.startup) RunStartup();
    }

    void Print() const;

private:
    // A fresh program, shown and active.
    void Start() {
        program_.reset();
        QApplication::processEvents();
        // A state folder of each start's own: what an earlier start kept is
        // not offered back to this one.
        const std::string state = scratch_ + "/state-" + std::to_string(++starts_);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        karteva::ProgramOptions po;
        po.UserTxtFolder = noUserFolder_;
        program_ = std::make_unique<karteva::Program>(po);
        if (!options_.journal) program_->Window().Form().Deck.SetListener(nullptr);
        program_->Show();
        window_ = &program_->Window();
        if (!QTest::qWaitForWindowExposed(window_)) std::fprintf(stderr, "main window not exposed\n");
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_)) std::fprintf(stderr, "main window not active\n");
        QTest::qWait(50);
    }

    template <class T = QWidget>
    T* Control(const char* name) const {
        T* w = window_->findChild<T*>(QLatin1String(name));
        if (w == nullptr) {
            std::fprintf(stderr, "no control %s\n", name);
            std::exit(2);
        }
        return w;
    }

    // A key to the focused control (the window when nothing has the focus).
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != window_) target = window_;
        QTest::keyClick(target, key, mods);
    }

    void FocusSusumeru() {
        auto* s = Control("Susumeru");
        s->setFocus(Qt::OtherFocusReason);
        Settle();
    }

    // Lets pending events (paints among them) run before the next sample.
    void Settle() {
        const auto end = Clock::now() + std::chrono::milliseconds(5);
        while (Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    Sample Measure(QWidget* window, const std::function<void()>& act, bool fromDialogAnswer = false) {
        watch_.Arm(window);
        const auto t0 = Clock::now();
        act();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const auto firstPass = Clock::now();
        const auto deadline = firstPass + kPaintGrace;
        while (watch_.Paints() == 0 && Clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        Sample s;
        const auto start = fromDialogAnswer ? g_dialogAnswered : t0;
        if (watch_.Paints() > 0) {
            s.ms = MsBetween(start, Clock::now());
        } else {
            s.forced = true;
            const auto r0 = Clock::now();
            window->repaint();
            s.ms = MsBetween(start, firstPass) + MsBetween(r0, Clock::now());
        }
        watch_.Arm(nullptr);
        return s;
    }

    void Add(Row& row, const Sample& s, double base) {
        row.ms.push_back(s.ms);
        row.base.push_back(base);
        if (s.forced) ++row.forced;
    }

    double BareRepaint() {
        Settle();
        return Measure(bare_.get(), [this] { bare_->update(); }).ms;
    }

    // A command timed `reps` times, each beside a repaint of the bare window.
    void Command(const std::string& deck, const std::string& name, const std::function<void()>& before,
                 const std::function<void()>& act) {
        Row& row = results_.Get(deck, name, "bare QWidget repaint");
        for (int i = 0; i < options_.reps; ++i) {
            if (before) before();
            const double base = BareRepaint();
            Settle();
            const int errors = g_errorBoxes;
            const Sample s = Measure(window_, act);
            row.errors += g_errorBoxes - errors;
            Add(row, s, base);
        }
    }

    // Load beside its two floors, each measured before each load: one
    // read into a buffer of the file's size, and a mapping with an index of
    // its line starts. The two rows hold the same loads.
    void Load(const std::string& deck, const std::string& path) {
        const std::string command = "Load (dialog's answer to first paint)";
        Row& row = results_.Get(deck, command, "one read into a buffer of its size");
        Row& mapped = results_.Get(deck, command + ", same runs", "a mapping + index of line starts");
        openPath_ = path;
        for (int i = 0; i < options_.reps; ++i) {
            const double read = FloorMs(bench_support::ReadBaseline, path);
            const double map = FloorMs(bench_support::MapIndexBaseline, path);
            Settle();
            const int errors = g_errorBoxes;
            const Sample s = Measure(window_, [this] { Key(Qt::Key_L, Qt::ControlModifier); },
                                     /*fromDialogAnswer=*/true);
            row.errors += g_errorBoxes - errors;
            Add(row, s, read);
            Add(mapped, s, map);
        }
    }

    static std::string DeckName(int cards) {
        if (cards >= 1000000 && cards % 1000000 == 0) return std::to_string(cards / 1000000) + "M";
        if (cards >= 1000 && cards % 1000 == 0) return std::to_string(cards / 1000) + "k";
        return std::to_string(cards);
    }

    void RunDeck(int cards) {
        const std::string deck = DeckName(cards) + " cards";
        std::fprintf(stderr, "deck of %d cards...\n", cards);
        const std::string path = scratch_ + "/deck-" + std::to_string(cards) + ".dat";
        std::string bytes = bench_decks::DeckFile(cards);
        WriteFile(path, bytes);
        Start();

        Load(deck, path);
        Command(deck, "repaint of the whole window (update())", nullptr, [this] { window_->update(); });

        // Next and Back, near the deck's start.
        FocusSusumeru();
        Key(Qt::Key_Return);
        Settle();
        for (int i = 0; i < options_.reps; ++i) {
            Row& next = results_.Get(deck, "Next (Enter on Susumeru)", "bare QWidget repaint");
            FocusSusumeru();
            double base = BareRepaint();
            Settle();
            Add(next, Measure(window_, [this] { Key(Qt::Key_Return); }), base);
            Row& back = results_.Get(deck, "Back (Ctrl+R)", "bare QWidget repaint");
            base = BareRepaint();
            Settle();
            Add(back, Measure(window_, [this] { Key(Qt::Key_R, Qt::ControlModifier); }), base);
        }
        FocusSusumeru();
        Key(Qt::Key_Return);  // card 2
        Settle();

        const auto focus = [this] { FocusSusumeru(); };
        Command(deck, "Swap (Ctrl+W)", focus, [this] { Key(Qt::Key_W, Qt::ControlModifier); });
        Command(deck, "Memorised (Alt+Q, Yes)", focus, [this] { Key(Qt::Key_Q, Qt::AltModifier); });
        Command(deck, "Add (Ctrl+A, Yes)", focus, [this] { Key(Qt::Key_A, Qt::ControlModifier); });
        Command(deck, "Change (Ctrl+C, Yes)", focus, [this] { Key(Qt::Key_C, Qt::ControlModifier); });

        Row& save = results_.Get(deck, "Save (Ctrl+S)", "write + fsync of the file");
        for (int i = 0; i < options_.reps; ++i) {
            FocusSusumeru();
            const double base = WriteSyncMs(scratch_ + "/baseline.dat", bytes);
            Settle();
            const int errors = g_errorBoxes;
            Add(save, Measure(window_, [this] { Key(Qt::Key_S, Qt::ControlModifier); }), base);
            save.errors += g_errorBoxes - errors;
        }
        bytes.clear();
        bytes.shrink_to_fit();
        program_.reset();
        QApplication::processEvents();
        peaks_.emplace_back(deck, PeakMb());
        std::filesystem::remove(path);
        std::filesystem::remove(savePath_);
        std::filesystem::remove(scratch_ + "/baseline.dat");
    }

    void TypeInto(const std::string& deck, const std::string& name) {
        auto* memo = Control<QPlainTextEdit>("Memo1");
        memo->setFocus(Qt::OtherFocusReason);
        QTextCursor c = memo->textCursor();
        c.movePosition(QTextCursor::End);
        memo->setTextCursor(c);
        Settle();
        Row& row = results_.Get(deck, name, "bare QWidget repaint");
        for (int i = 0; i < options_.reps; ++i) {
            const double base = BareRepaint();
            Settle();
            Add(row, Measure(window_, [memo] { QTest::keyClick(memo, Qt::Key_A); }), base);
        }
    }

    void RunHuge() {
        const std::string deck = "huge fields";
        std::fprintf(stderr, "deck of huge fields...\n");
        const std::string path = scratch_ + "/huge.dat";
        WriteFile(path, bench_decks::HugeDeckFile(1000));
        Start();
        Load(deck, path);  // ends at the title position

        for (int i = 0; i < options_.reps; ++i) {
            FocusSusumeru();
            double base = BareRepaint();
            Settle();
            Add(results_.Get(deck, "Next onto a field of 1,000 lines", "bare QWidget repaint"),
                Measure(window_, [this] { Key(Qt::Key_Return); }), base);
            FocusSusumeru();
            base = BareRepaint();
            Settle();
            Add(results_.Get(deck, "Next onto a field of 50,000 characters", "bare QWidget repaint"),
                Measure(window_, [this] { Key(Qt::Key_Return); }), base);
            base = BareRepaint();
            Settle();
            Add(results_.Get(deck, "Back onto a field of 1,000 lines", "bare QWidget repaint"),
                Measure(window_, [this] { Key(Qt::Key_R, Qt::ControlModifier); }), base);
            Key(Qt::Key_R, Qt::ControlModifier);  // the title position
            Settle();
        }
        // Card 3: 100,000 characters in one line; card 4: in 2,000 lines.
        for (int i = 0; i < 3; ++i) {
            FocusSusumeru();
            Key(Qt::Key_Return);
        }
        TypeInto(deck, "Type a key into a box of 100,000 characters (one line)");
        FocusSusumeru();
        Key(Qt::Key_Return);
        TypeInto(deck, "Type a key into a box of 100,000 characters (2,000 lines)");

        // Card 5: 500,000 characters in one line, which box 1 shows in two
        // steps: to the first paint, and until the whole field is in.
        auto* box1 = dynamic_cast<ui::TextArea*>(Control<QPlainTextEdit>("Memo1"));
        Row& first = results_.Get(deck, "Next onto a field of 500,000 characters (0.9 MB), to its paint",
                                  "bare QWidget repaint");
        Row& whole = results_.Get(deck, "... and until the whole field is in box 1", "bare QWidget repaint");
        for (int i = 0; i < options_.reps; ++i) {
            FocusSusumeru();
            const double base = BareRepaint();
            Settle();
            const auto t0 = Clock::now();
            Add(first, Measure(window_, [this] { Key(Qt::Key_Return); }), base);
            while (box1 != nullptr && box1->Finishing()) QCoreApplication::processEvents();
            whole.ms.push_back(MsBetween(t0, Clock::now()));
            whole.base.push_back(base);
            Key(Qt::Key_R, Qt::ControlModifier);  // back to card 4
            Settle();
        }

        program_.reset();
        QApplication::processEvents();
        std::filesystem::remove(path);
    }

    void RunStartup();

    Options options_;
    std::string scratch_;
    std::string noUserFolder_;
    std::string savePath_;
    std::string openPath_;
    PaintWatch watch_;
    std::unique_ptr<QWidget> bare_;
    std::unique_ptr<karteva::Program> program_;
    int starts_ = 0;
    ui::MainWindow* window_ = nullptr;
    Results results_;
    std::vector<std::pair<std::string, double>> peaks_;
};

// --- Start-up in fresh processes ---

std::string g_self;

double TimeChild(const std::vector<std::string>& args) { return bench_process::TimeChild(g_self, args); }

void Bench::RunStartup() {
    // Start-up with nothing kept by an earlier run.
    setenv("XDG_STATE_HOME", (scratch_ + "/state-startup").c_str(), 1);
    std::fprintf(stderr, "start-up...\n");
    const std::string bigFolder = scratch_ + "/big-user";
    std::filesystem::create_directories(bigFolder);
    WriteFile(bigFolder + "/user.txt", bench_decks::UserTxt(1 << 20));
    const std::string deck = "start-up";
    Row& none = results_.Get(deck, "Start-up to first paint, no user.txt", "bare QWidget start-up");
    Row& big = results_.Get(deck, "Start-up to first paint, user.txt of 1 MB greeting",
                            "bare QWidget start-up");
    Row& whole = results_.Get(deck, "Start-up until the whole 1 MB greeting is in box 1",
                              "bare QWidget start-up");
    Row& about = results_.Get(deck, "The row above, then K7 to the About box's first paint",
                              "the row above");
    for (int i = 0; i < options_.startupReps; ++i) {
        const double base = TimeChild({"--child=bare"});
        none.ms.push_back(TimeChild({"--child=program", "--folder=" + noUserFolder_}));
        none.base.push_back(base);
        big.ms.push_back(TimeChild({"--child=program", "--folder=" + bigFolder}));
        big.base.push_back(base);
        whole.ms.push_back(TimeChild({"--child=program-settled", "--folder=" + bigFolder}));
        whole.base.push_back(base);
        about.ms.push_back(TimeChild({"--child=program-about", "--folder=" + bigFolder}));
        about.base.push_back(whole.ms.back());
    }
}

void Bench::Print() const {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("\n## The real window, platform %s: medians of %d runs (start-up: %d fresh processes)\n\n",
                platform ? platform : "default", options_.reps, options_.startupReps);
    std::printf("| Deck | Command | Median | Baseline | Baseline median | Ratio |\n");
    std::printf("|---|---|---|---|---|---|\n");
    bool anyForced = false;
    for (const Row& r : results_.Rows()) {
        const double m = Median(r.ms);
        const double b = Median(r.base);
        std::string command = r.command;
        if (r.forced > 0) {
            command += " *";
            anyForced = true;
        }
        if (r.errors > 0) command += " (" + std::to_string(r.errors) + " error boxes!)";
        std::printf("| %s | %s | %s | %s | %s | %s× |\n", r.deck.c_str(), command.c_str(), Ms(m).c_str(),
                    r.baseline.c_str(), Ms(b).c_str(), b > 0 ? Fixed(m / b, 1).c_str() : "-");
    }
    if (anyForced) {
        std::printf("\n\\* no paint followed the command (it changes only the window title): timed to the "
                    "end of the first event-loop pass after it, plus a forced repaint() of the window.\n");
    }

    // Growth over the deck sizes.
    std::vector<std::string> decks;
    for (int cards : options_.sizes) decks.push_back(DeckName(cards) + " cards");
    if (decks.size() >= 2) {
        std::printf("\n## Growth with the deck's size (medians)\n\n| Command |");
        for (const std::string& d : decks) std::printf(" %s |", d.c_str());
        std::printf(" %s / %s |\n|---|", decks.back().c_str(), decks.front().c_str());
        for (std::size_t i = 0; i <= decks.size(); ++i) std::printf("---|");
        std::printf("\n");
        std::vector<std::string> commands;
        for (const Row& r : results_.Rows()) {
            if (r.deck == decks.front()) commands.push_back(r.command);
        }
        for (const std::string& c : commands) {
            std::printf("| %s |", c.c_str());
            double first = -1, last = -1;
            for (const std::string& d : decks) {
                double m = -1;
                for (const Row& r : results_.Rows()) {
                    if (r.deck == d && r.command == c) m = Median(r.ms);
                }
                if (first < 0) first = m;
                last = m;
                std::printf(" %s |", Ms(m).c_str());
            }
            std::printf(" %s× |\n", first > 0 && last > 0 ? Fixed(last / first, 1).c_str() : "-");
        }
    }
    if (!peaks_.empty()) {
        std::printf("\nPeak resident size of the benchmark process after each deck (cumulative):");
        for (const auto& [deck, mb] : peaks_) std::printf(" %s: %.0f MB;", deck.c_str(), mb);
        std::printf("\n");
    }
}

// --- The start-up child ---

int RunChild(const std::string& kind, const std::string& folder, int argc, char** argv) {
    // Both start as the program does, the bare window in the same
    // environment (no session bus started where none runs).
    std::optional<karteva::BesideApplication> beside;
    if (kind == "bare") karteva::StartNoSessionBus();
    else beside.emplace();
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> bare;
    std::unique_ptr<karteva::Program> program;
    QWidget* shown = nullptr;
    if (kind == "bare") {
        bare = std::make_unique<QWidget>();
        bare->move(23, 43);
        bare->resize(526, 360);
        shown = bare.get();
        bare->show();
    } else {
        karteva::SetUpApplication(app);
        beside->Joined();
        karteva::ProgramOptions po;
        po.UserTxtFolder = folder;
        program = std::make_unique<karteva::Program>(po);
        shown = &program->Window();
        program->Show();
    }
    std::function<bool()> settled;
    if (kind == "program-settled" || kind == "program-about") {
        // Box 1 holds the whole greeting, and the About box has read user.txt.
        auto* box1 = dynamic_cast<ui::TextArea*>(
            shown->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")));
        settled = [box1, &program] {
            return box1 != nullptr && !box1->Finishing() && program->AboutBox().FormCreateHasRun();
        };
    }
    if (kind == "program-about") {
        // Once start-up has settled, K7 opens the About box; what is timed
        // ends with that box's first paint.
        ui::MainWindow* window = &program->Window();
        ui::RunAfterFirstPaint(window, [window, settled = std::exchange(settled, nullptr)] {
            bench_process::WhenSettled(settled, [window] { window->K7Click(); });
        });
        shown = &program->AboutBox();
    }
    bench_process::ReportWhenPainted(shown, std::move(settled));
    return QApplication::exec();
}

std::vector<int> ParseSizes(const char* s) {
    std::vector<int> out;
    while (*s != '\0') {
        char* end = nullptr;
        out.push_back(static_cast<int>(std::strtol(s, &end, 10)));
        s = *end == ',' ? end + 1 : end;
        if (end == s && *s != '\0') break;
    }
    return out;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: window_bench [--sizes=1000,100000,1000000] [--reps=N] [--startup-reps=N]\n"
                 "                    [--no-startup] [--no-huge] [--quick] [--no-journal]\n"
                 "       window_bench --write-deck=CARDS FILE | --write-tsv=CARDS FILE\n"
                 "       window_bench --write-user-txt=GREETING_BYTES FILE\n"
                 "       window_bench --child=program|program-settled|program-about --folder=DIR\n"
                 "                    one start-up, to profile\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string child, folder;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* key) -> const char* {
            const std::size_t n = std::strlen(key);
            return a.compare(0, n, key) == 0 ? argv[i] + n : nullptr;
        };
        if (const char* v = value("--child=")) {
            child = v;
        } else if (const char* v = value("--folder=")) {
            folder = v;
        } else if (const char* v = value("--write-deck=")) {
            if (i + 1 >= argc) return Usage();
            WriteFile(argv[i + 1], bench_decks::DeckFile(std::atoi(v)));
            return 0;
        } else if (const char* v = value("--write-tsv=")) {
            if (i + 1 >= argc) return Usage();
            WriteFile(argv[i + 1], bench_decks::TabSeparatedUtf8(std::atoi(v)));
            return 0;
        } else if (const char* v = value("--write-user-txt=")) {
            if (i + 1 >= argc) return Usage();
            WriteFile(argv[i + 1], bench_decks::UserTxt(static_cast<std::size_t>(std::atol(v))));
            return 0;
        } else if (const char* v = value("--sizes=")) {
            options.sizes = ParseSizes(v);
        } else if (const char* v = value("--reps=")) {
            options.reps = std::max(1, std::atoi(v));
        } else if (const char* v = value("--startup-reps=")) {
            options.startupReps = std::max(1, std::atoi(v));
        } else if (a == "--no-startup") {
            options.startup = false;
        } else if (a == "--no-huge") {
            options.huge = false;
        } else if (a == "--no-journal") {
            options.journal = false;
        } else if (a == "--quick") {
            options.sizes = {1000, 100000};
            options.reps = 3;
            options.startupReps = 3;
        } else {
            return Usage();
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!child.empty()) return RunChild(child, folder, argc, argv);

    g_self = bench_process::SelfPath(argv[0]);

    std::string scratch = (std::filesystem::temp_directory_path() / "karteva_window_bench_XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    {
        QApplication app(argc, argv);
        karteva::SetUpApplication(app);
        Bench bench(options, scratch);
        bench.Run();
        bench.Print();
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
