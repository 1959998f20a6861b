// Change, Add and Memorised on a card of three 250,000-character fields, in
// the program's real window, each timed from its key to the first paint of
// its confirmation box, and then from Yes to the window's repaint (Yes
// pressed at once, and after a person's reading of the question); and
// JoinBox over a box holding such a field. Beside them, baselines of the
// same run: an empty confirmation shown through the same message boxes, and
// the card's bytes converted to Qt's text and back once. Prints a Markdown
// table.
//
//   long_card_bench [--reps=5] [--chars=250000]
//
// The window is `karteva::Program`, as start-up builds it. The confirmation
// is the real message box: an application event filter sees its first
// paint, takes the time and presses Yes. The deck comes in by Load, with the
// file dialog's answer hook giving its path. Runs under whatever
// QT_QPA_PLATFORM says, offscreen when unset.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_decks.h"
#include "bench_timing.h"
#include "deck/card_text.h"
#include "program/program.h"
#include "ui/detail/memo_box.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/text_bridge.h"

namespace {

using bench_timing::Clock;
using bench_timing::Median;
using bench_timing::MsBetween;

// How long a person takes to read a confirmation and press Yes, at the
// quickest.
constexpr int kReadingMs = 700;

std::string Ms(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, v < 10 ? "%.2f ms" : "%.0f ms", v);
    return buf;
}

// The three fields of the long card: a line of `chars` characters, the same
// in lines of 50, and a line again.
struct LongCard {
    std::string fields[3];
};

LongCard MakeCard(std::size_t chars) {
    return {{bench_decks::JapaneseText(chars), bench_decks::JapaneseText(chars, 50),
             bench_decks::JapaneseText(chars)}};
}

// A deck of `cards` copies of the long card, all unlearned.
std::string DeckFile(const LongCard& card, int cards) {
    std::string file = bench_decks::Title(cards) + "\r\n" + std::to_string(cards) + "\r\n12\r\n";
    for (int k = 0; k < cards; ++k) {
        for (const std::string& f : card.fields) file += f + "\r\n";
    }
    return file;
}

// Sees the first paint of a message box, takes the time and presses Yes
// (OK on a box without Yes) once the paint is over; and the paints of the
// main window after that.
class BoxWatch : public QObject {
public:
    BoxWatch() { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

    // Yes is pressed `readingMs` after the box's first paint.
    void Arm(QWidget* window, int readingMs = 0) {
        window_ = window;
        readingMs_ = readingMs;
        shown_.reset();
        answered_.reset();
        windowPaints_ = 0;
        boxes_ = 0;
    }
    std::optional<Clock::time_point> Shown() const { return shown_; }
    std::optional<Clock::time_point> Answered() const { return answered_; }
    int WindowPaints() const { return windowPaints_; }
    int Boxes() const { return boxes_; }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        QWidget* top = static_cast<QWidget*>(o)->window();
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            if (!pressing_.contains(box)) {
                pressing_.append(box);
                ++boxes_;
                if (!shown_) shown_ = Clock::now();
                QTimer::singleShot(readingMs_, box, [this, box] {
                    QAbstractButton* yes = box->button(QMessageBox::Yes);
                    if (yes == nullptr) yes = box->button(QMessageBox::Ok);
                    answered_ = Clock::now();
                    pressing_.removeAll(box);
                    if (yes != nullptr) yes->click();
                });
            }
        } else if (top == window_ && answered_) {
            ++windowPaints_;
        }
        return false;
    }

private:
    QWidget* window_ = nullptr;
    int readingMs_ = 0;
    QList<QMessageBox*> pressing_;
    std::optional<Clock::time_point> shown_;
    std::optional<Clock::time_point> answered_;
    int windowPaints_ = 0;
    int boxes_ = 0;
};

struct Row {
    std::string what;
    std::vector<double> ms;
};

class Bench {
public:
    Bench(int reps, std::size_t chars, std::string scratch)
        : reps_(reps), card_(MakeCard(chars)), scratch_(std::move(scratch)) {
        deckPath_ = scratch_ + "/long.dat";
        {
            std::ofstream out(deckPath_, std::ios::binary | std::ios::trunc);
            const std::string bytes = DeckFile(card_, 2 * reps_ + 2);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        ui::QtFileDialog::SetNextAnswer(
            [this](const ui::FileDialogRequest&) -> std::optional<std::string> { return deckPath_; });
        setenv("XDG_STATE_HOME", (scratch_ + "/state").c_str(), 1);
        std::filesystem::create_directories(scratch_ + "/no-user");
        karteva::ProgramOptions po;
        po.UserTxtFolder = scratch_ + "/no-user";
        program_ = std::make_unique<karteva::Program>(po);
        program_->Show();
        window_ = &program_->Window();
        if (!QTest::qWaitForWindowExposed(window_)) std::fprintf(stderr, "main window not exposed\n");
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_)) std::fprintf(stderr, "main window not active\n");
        boxes_.SetOwner(window_);
    }
    ~Bench() { ui::QtFileDialog::SetNextAnswer(nullptr); }

    void Run() {
        Key(Qt::Key_L, Qt::ControlModifier);  // Load
        Settle();
        Key(Qt::Key_E, Qt::ControlModifier);  // Edit: all three boxes show
        Next();                               // card 1

        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        } commands[] = {{"Change (Ctrl+C)", Qt::Key_C, Qt::ControlModifier},
                        {"Add (Ctrl+A)", Qt::Key_A, Qt::ControlModifier},
                        {"Memorised (Alt+Q)", Qt::Key_Q, Qt::AltModifier}};
        for (int i = 0; i < reps_; ++i) {
            for (const auto& c : commands) {
                const auto press = [this, &c] { Key(c.key, c.mods); };
                // A person's pause on the card: the boxes have read ahead.
                Baselines();
                WaitForReadAhead();
                Confirmation(std::string(c.name) + " after a pause", press);
                // The key at once, as the card shows; Yes at once, and after
                // a person's reading of the question.
                for (int reading : {0, kReadingMs}) {
                    Baselines();
                    Key(Qt::Key_R, Qt::ControlModifier);
                    Next(/*settle=*/false);
                    Confirmation(std::string(c.name) + " at once", press, reading);
                }
            }
            JoinBoxes();
        }
    }

    void Print() const {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        std::printf("\n## A card of three fields of %zu characters (%zu bytes), platform %s: medians of %d runs\n\n",
                    bench_decks::CharCount(card_.fields[0]),
                    card_.fields[0].size() + card_.fields[1].size() + card_.fields[2].size(),
                    platform ? platform : "default", reps_);
        const double empty = Median(Get("an empty confirmation, to its paint").ms);
        const double convert = Median(Get("the card's bytes to Qt's text and back").ms);
        std::printf("| What | Median | / empty confirmation | / conversion of the card |\n|---|---|---|---|\n");
        for (const Row& r : rows_) {
            const double m = Median(r.ms);
            std::printf("| %s | %s | %.2f× | %.2f× |\n", r.what.c_str(), Ms(m).c_str(), m / empty, m / convert);
        }
        if (errors_ > 0) std::printf("\n%d runs went wrong (see the messages above).\n", errors_);
    }

private:
    Row& Get(const std::string& what) {
        for (Row& r : rows_) {
            if (r.what == what) return r;
        }
        rows_.push_back({what, {}});
        return rows_.back();
    }
    const Row& Get(const std::string& what) const { return const_cast<Bench*>(this)->Get(what); }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != window_) target = window_;
        QTest::keyClick(target, key, mods);
    }

    ui::MemoBox* Box(const char* name) const {
        auto* box = window_->findChild<ui::MemoBox*>(QLatin1String(name));
        if (box == nullptr) {
            std::fprintf(stderr, "no box %s\n", name);
            std::exit(2);
        }
        return box;
    }

    // Lets pending events run and every box take in the whole of its text
    // (a shown box as it does by itself, a hidden one at once).
    void Settle() {
        for (const char* name : {"Memo1", "Memo2", "Memo3"}) {
            ui::MemoBox* box = Box(name);
            while (box->Finishing() && box->isVisible()) QCoreApplication::processEvents();
            box->Finish();
        }
        const auto end = Clock::now() + std::chrono::milliseconds(20);
        while (Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // Next; and, unless told otherwise, the pause after it.
    void Next(bool settle = true) {
        window_->findChild<QWidget*>(QStringLiteral("Susumeru"))->setFocus(Qt::OtherFocusReason);
        Key(Qt::Key_Return);
        if (settle) Settle();
    }

    void WaitForReadAhead() {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        for (const char* name : {"Memo1", "Memo2", "Memo3"}) {
            ui::MemoBox* box = Box(name);
            while (box->isVisible() && !box->LinesRead() && Clock::now() < deadline) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
        }
    }

    // From `act` to the first paint of the box it opens; then from Yes,
    // pressed `readingMs` after that paint, to the end of the window's
    // repaint.
    void Confirmation(const std::string& name, const std::function<void()>& act, int readingMs = 0) {
        watch_.Arm(window_, readingMs);
        const auto t0 = Clock::now();
        act();
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (watch_.WindowPaints() == 0 && Clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        const auto done = Clock::now();
        if (!watch_.Shown() || !watch_.Answered() || watch_.Boxes() != 1) {
            std::fprintf(stderr, "%s: %d boxes, %s\n", name.c_str(), watch_.Boxes(),
                         watch_.Shown() ? "no repaint after Yes" : "no box shown");
            ++errors_;
            Settle();
            return;
        }
        if (readingMs == 0) {
            Get(name + ", key to its confirmation's paint").ms.push_back(MsBetween(t0, *watch_.Shown()));
            Get(name + ", Yes to the window's repaint").ms.push_back(MsBetween(*watch_.Answered(), done));
        } else {
            Get(name + ", Yes " + std::to_string(readingMs) + " ms after the question, to the window's repaint")
                .ms.push_back(MsBetween(*watch_.Answered(), done));
        }
        watch_.Arm(nullptr);
        Settle();
    }

    void Baselines() {
        watch_.Arm(window_);
        const auto t0 = Clock::now();
        boxes_.Confirm("", "");
        if (watch_.Shown()) Get("an empty confirmation, to its paint").ms.push_back(MsBetween(t0, *watch_.Shown()));
        watch_.Arm(nullptr);

        const auto c0 = Clock::now();
        std::size_t bytes = 0;
        for (const std::string& f : card_.fields) bytes += ui::ToCp932(ui::FromCp932(f)).size();
        Get("the card's bytes to Qt's text and back").ms.push_back(MsBetween(c0, Clock::now()));
        if (bytes == 0) {
            std::fprintf(stderr, "the card converted to nothing\n");
            ++errors_;
        }
        Settle();
    }

    // JoinBox over box 1 and box 2 as the card's display left them (the
    // question in one line, the answer in lines of 50 characters).
    void JoinBoxes() {
        const struct {
            const char* box;
            int field;
            const char* what;
        } boxes[] = {{"Memo1", 0, "JoinBox over box 1 (one line)"},
                     {"Memo2", 1, "JoinBox over box 2 (lines of 50)"}};
        for (const auto& b : boxes) {
            ui::MemoBox* memo = Box(b.box);
            ui::BoxControl control(memo);
            // A fresh display of the card: what the box read before is gone,
            // and nothing is read ahead yet.
            Key(Qt::Key_R, Qt::ControlModifier);
            Next(/*settle=*/false);
            memo->Finish();
            const auto t0 = Clock::now();
            const std::string joined = deck::JoinBox(control);
            Get(b.what).ms.push_back(MsBetween(t0, Clock::now()));
            if (joined.size() < card_.fields[b.field].size()) {
                std::fprintf(stderr, "%s: JoinBox gave %zu bytes\n", b.box, joined.size());
                ++errors_;
            }
        }
    }

    int reps_;
    LongCard card_;
    std::string scratch_;
    std::string deckPath_;
    BoxWatch watch_;
    ui::QtMessageBoxes boxes_;
    std::unique_ptr<karteva::Program> program_;
    ui::MainWindow* window_ = nullptr;
    std::vector<Row> rows_;
    int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int reps = 5;
    std::size_t chars = 250000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--reps=", 7) == 0) {
            reps = std::max(1, std::atoi(argv[i] + 7));
        } else if (std::strncmp(argv[i], "--chars=", 8) == 0) {
            chars = static_cast<std::size_t>(std::max(1L, std::atol(argv[i] + 8)));
        } else {
            std::fprintf(stderr, "usage: long_card_bench [--reps=N] [--chars=N]\n");
            return 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string scratch = (std::filesystem::temp_directory_path() / "karteva_long_card_XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    {
        QApplication app(argc, argv);
        karteva::SetUpApplication(app);
        Bench bench(reps, chars, scratch);
        bench.Run();
        bench.Print();
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
