// A monkey on the real window: the program as start-up builds it, a deck
// loaded from a real file, then thousands of random key presses (letters,
// digits, Japanese text as typed and as committed by an input method,
// Enter, Space, Tab, Shift+Tab, arrows, Escape, Ctrl and Alt with every
// letter), clicks on the controls, menu items, ticks of Timer1 and changes
// of the seconds box, with every message box, file dialog and font dialog
// answered at random (some with ticks arriving while they wait). Closing the
// window (Ctrl+X, "終了", the close button) starts the program again.
//
// After every event: the error box has shown only the errors the program
// reports for bad decks and files; the cards are those of the last Load, Add
// or Change (the side swap and Memorised only move them); header line 2
// stays between 0 and the number of cards once it is there and changes only
// by Memorised (one less each time); a save that succeeded wrote the deck
// exactly, one that failed left the old file alone; no temporary file is
// left behind; Qt reported no warning.
//
// KARTEVA_MONKEY_SEED repeats a run (the seed is printed with every
// failure); KARTEVA_MONKEY_EVENTS sets its length.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "deck/numbers.h"
#include "hardening_support.h"
#include "keys_support.h"
#include "study/font.h"
#include "study/random.h"
#include "study/form1.h"
#include "support/sjis.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "program/program.h"
#include "ui/qt_dialogs.h"
#include "ui/text_bridge.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using test::Cp932DeckBytes;
using test::TempFolder;

// About 3 s in a debug build, 8 s with the sanitizers.
constexpr unsigned long long kDefaultEvents = 10000;

// Of the events that would close the window, the share that is let through.
constexpr int kClosePercent = 20;

// The last events, for the failure report.
constexpr std::size_t kLogLength = 40;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The window's generator for the random order, drawing from the run's seed
// rather than from the clock that start-up seeds it with, so that a seed
// repeats a run.
class SeededRandom final : public study::IRandom {
public:
    explicit SeededRandom(unsigned seed) : engine_(seed) {}
    void Seed(std::uint32_t) override {}
    std::uint32_t Next() override { return static_cast<std::uint32_t>(engine_()); }

private:
    std::mt19937 engine_;
};

class Monkey {
public:
    explicit Monkey(unsigned seed);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    void Run(unsigned long long events);

    const std::vector<std::string>& Failures() const { return failures_; }
    std::string Report() const;
    int Sessions() const { return sessions_; }
    int ErrorBoxes() const { return errorBoxes_; }
    int Saves() const { return saves_; }
    int Loads() const { return loads_; }
    // How often each kind of thing happened ("confirm 移動 yes", "error box ..."), for the
    // report of a run.
    std::string Counts() const;

private:
    // --- randomness ---
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <class T>
    const T& OneOf(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(Pick(static_cast<int>(v.size())))];
    }

    // --- the program ---
    void WriteFiles();
    void StartSession();
    void EndSession();
    study::TForm1& Form() { return window_->Form(); }

    // --- events ---
    void Event();
    void Key(Qt::Key key, Qt::KeyboardModifiers mods, const char* what);
    void Text(const QString& text);
    void ImeCommit(const QString& text);
    void Click();
    void MenuItem();
    void Seconds();
    void Ticks(int n, const char* where);
    QWidget* KeyTarget() const;

    // --- hooks ---
    QMessageBox::StandardButton OnBox(const ui::MessageBoxRequest& r);
    std::optional<std::string> OnFile(const ui::FileDialogRequest& r);
    std::optional<study::FontSpec> OnFont(const study::FontSpec& initial);
    void MaybeTicksWhileWaiting(const char* where);

    // --- checks ---
    void Baseline();
    void Check();
    void Fail(const std::string& what);
    void Log(const std::string& what);

    std::mt19937 rng_;
    unsigned seed_;
    SeededRandom windowRandom_;
    TempFolder folder_;
    // A disk with room for one small file (as root): saves there fail with
    // the write error now and then.
    std::unique_ptr<Tmpfs> disk_;
    std::vector<std::string> openChoices_;
    std::vector<std::string> saveChoices_;
    std::unique_ptr<karteva::Program> program_;
    ui::MainWindow* window_ = nullptr;
    QtMessageLog qtMessages_;
    QTimer modalGuard_;

    // What the deck must keep.
    Signature expected_;
    bool countInRange_ = false;
    std::string countLine_;
    bool hasCountLine_ = false;

    // What happened during the current event.
    bool rebaseline_ = false;
    bool restored_ = false;  // a deck kept by the run before was taken back
    bool memorised_ = false;
    int errorsInEvent_ = 0;
    int retries_ = 0;
    std::optional<std::string> savedTo_;
    std::optional<std::string> savedOver_;  // the target's bytes before the save
    bool saveFailed_ = false;

    std::deque<std::string> log_;
    std::vector<std::string> failures_;
    unsigned long long event_ = 0;
    std::size_t qtMessagesSeen_ = 0;
    int sessions_ = 0;
    int errorBoxes_ = 0;
    int errorBoxDepth_ = 0;  // error boxes open now, one inside the other
    int saves_ = 0;
    int loads_ = 0;
    std::map<std::string, int> counts_;
};

Monkey::Monkey(unsigned seed) : rng_(seed), seed_(seed), windowRandom_(seed ^ 0x5eed5eedu) {
    WriteFiles();
    ui::QtMessageBoxes::SetNextAnswer([this](const ui::MessageBoxRequest& r) { return OnBox(r); });
    ui::QtFileDialog::SetNextAnswer([this](const ui::FileDialogRequest& r) { return OnFile(r); });
    ui::QtFontDialog::SetNextAnswer([this](const study::FontSpec& f) { return OnFont(f); });
    // No real dialog may open: each would wait for a user.
    modalGuard_.setInterval(100);
    QObject::connect(&modalGuard_, &QTimer::timeout, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            Fail(std::string("a real modal window opened: ") + modal->metaObject()->className() + " " +
                 modal->objectName().toStdString());
            modal->close();
        }
    });
    modalGuard_.start();
}

Monkey::~Monkey() {
    EndSession();
    ui::QtMessageBoxes::SetNextAnswer(nullptr);
    ui::QtFileDialog::SetNextAnswer(nullptr);
    ui::QtFontDialog::SetNextAnswer(nullptr);
}

void Monkey::WriteFiles() {
    using Lines = std::vector<std::string>;
    auto deck = [&](const char* name, const Lines& lines) {
        openChoices_.push_back(folder_.Write(name, Cp932DeckBytes(lines)));
    };
    deck("unit1.dat", {"Unit 1", "2", "12", "apple", "りんご", "a fruit|red or green", "book", "本", "",
                       "cat", "猫", "learned before"});
    Lines words = {"単語 30", "20", "20"};
    const char* const kParts[] = {"ポ|x", "亜|", "|", "a||b", "長い説明の行|二行目|三行目", "x y", "",
                                  "ｶﾀｶﾅ", "７"};
    for (int i = 0; i < 30; ++i) {
        words.push_back("word " + std::to_string(i) + " " + kParts[i % 9]);
        words.push_back(std::string("語") + std::to_string(i));
        words.push_back(kParts[(i * 7) % 9]);
    }
    deck("words.dat", words);
    // The header promises more cards than the file holds.
    deck("short.dat", {"Short", "4", "12", "q", "a", "n"});
    // Two lines after the last complete card.
    deck("loose.dat", {"Loose", "2", "9", "q1", "a1", "n1", "q2", "a2", "n2", "q3", "a3", "n3", "x", "y"});
    deck("zero.dat", {"None left", "0", "28", "q1", "a1", "n1"});
    deck("odd.dat", {"Odd", "abc", "29", "q1", "a1", "n1", "q2", "a2", "n2"});
    deck("huge count.dat", {"Huge", "2147483647", "8", "q1", "a1", "n1"});
    deck("tiny.dat", {"Tiny", "1"});
    openChoices_.push_back(folder_.Write("empty.dat", ""));
    fs::create_directory(folder_.File("adir"));

    saveChoices_ = {folder_.File("saved1.dat"), folder_.File("saved2.dat"), folder_.File("unit1.dat"),
                    folder_.File("adir"), folder_.File("nodir/x.dat"), folder_.File("words.dat")};
    for (const char* name : {"saved1.dat", "saved2.dat", "missing.dat", "adir"}) {
        openChoices_.push_back(folder_.File(name));
    }

    disk_ = std::make_unique<Tmpfs>(folder_.File("disk"), "size=8k");
    if (disk_->Available()) {
        WriteBytes(folder_.File("disk/filler"), std::string(4096, 'f'));
        saveChoices_.push_back(folder_.File("disk/deck.dat"));
        openChoices_.push_back(folder_.File("disk/deck.dat"));
    } else {
        std::printf("monkey: no small disk (%s): no saves that fill a disk\n", disk_->WhyNot().c_str());
    }
}

void Monkey::StartSession() {
    ++sessions_;
    // user.txt: none, one with the marker, one without, one that stops
    // start-up, a folder of that name.
    const std::string userTxt = folder_.File("user.txt");
    std::error_code ec;
    fs::remove_all(userTxt, ec);
    switch (Pick(5)) {
        case 0: break;
        case 1: folder_.Write("user.txt", Cp932DeckBytes({"Caption", "4104", "Hello", "free text"})); break;
        case 2: folder_.Write("user.txt", Cp932DeckBytes({"Caption", "4105", "Hello"})); break;
        case 3: folder_.Write("user.txt", Cp932DeckBytes({"only one line"})); break;
        default: fs::create_directory(userTxt); break;
    }
    Log("start-up " + std::to_string(sessions_));
    program_ = std::make_unique<karteva::Program>(karteva::ProgramOptions{folder_.Path(), &windowRandom_});
    window_ = &program_->Window();
    OnlyExplicitTicks(*window_);
    program_->Show();
    window_->activateWindow();
    QApplication::processEvents();
    Baseline();
}

void Monkey::EndSession() {
    window_ = nullptr;
    program_.reset();
    QApplication::processEvents();
}

void Monkey::Run(unsigned long long events) {
    StartSession();
    // A deck first, as a user would.
    savedTo_.reset();
    rebaseline_ = false;
    ui::QtFileDialog::SetNextAnswer(
        [this](const ui::FileDialogRequest&) { return std::optional<std::string>(openChoices_[1]); });
    ++loads_;
    QTest::mouseClick(window_->findChild<QWidget*>(QStringLiteral("Yomikomi")), Qt::LeftButton);
    ui::QtFileDialog::SetNextAnswer([this](const ui::FileDialogRequest& r) { return OnFile(r); });
    Baseline();

    for (event_ = 1; event_ <= events && failures_.empty(); ++event_) {
        rebaseline_ = false;
        restored_ = false;
        memorised_ = false;
        errorsInEvent_ = 0;
        retries_ = 0;
        savedTo_.reset();
        savedOver_.reset();
        saveFailed_ = false;
        Event();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!window_->isVisible()) {
            Log("the window closed");
            EndSession();
            StartSession();
            continue;
        }
        Check();
    }
}

// ------------------------------------------------------------- events ---

QWidget* Monkey::KeyTarget() const {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    }
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return window_;
}

void Monkey::Key(Qt::Key key, Qt::KeyboardModifiers mods, const char* what) {
    QWidget* target = KeyTarget();
    Log(std::string("key ") + what + " -> " + target->metaObject()->className() + " " +
        target->objectName().toStdString());
    QTest::keyClick(target, key, mods);
}

void Monkey::Text(const QString& text) {
    QWidget* target = KeyTarget();
    Log("text '" + text.toStdString() + "' -> " + target->objectName().toStdString());
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
}

void Monkey::ImeCommit(const QString& text) {
    QWidget* target = KeyTarget();
    Log("input method '" + text.toStdString() + "' -> " + target->objectName().toStdString());
    {
        QInputMethodEvent preedit(text, {});
        QApplication::sendEvent(target, &preedit);
    }
    // The window may have closed or the widget gone meanwhile.
    QWidget* now = KeyTarget();
    QInputMethodEvent commit;
    commit.setCommitString(Chance(80) ? text : text.left(1));
    QApplication::sendEvent(now, &commit);
}

void Monkey::Click() {
    // A click elsewhere closes an open menu or list first.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    static const char* const kMain[] = {"Yomikomi", "Hozon",   "BitBtn1", "Button3", "Sakujo", "Susumeru",
                                        "BitBtn2",  "Button6", "Button1", "Miru",    "Button2", "Memo1",
                                        "Memo2",    "Memo3",   "ComboBox1", "Panel4", "Label4", "nmon"};
    static const char* const kAbout[] = {"OKButton", "Memo1", "URLLabel1"};
    QWidget* target = nullptr;
    ui::TAboutBox& about = program_->AboutBox();
    if (about.isVisible() && Chance(30)) {
        target = about.findChild<QWidget*>(QLatin1String(kAbout[Pick(3)]));
    } else if (Chance(40)) {
        // The buttons of studying: next, answer, explanation, memorised.
        static const char* const kStudy[] = {"Susumeru", "Miru", "Button2", "Sakujo"};
        target = window_->findChild<QWidget*>(QLatin1String(kStudy[Pick(4)]));
    } else {
        target = window_->findChild<QWidget*>(QLatin1String(kMain[Pick(static_cast<int>(std::size(kMain)))]));
    }
    if (target == nullptr || !target->isVisible()) return;
    // Closing ends the session: now and then only, so that sessions get long.
    if (target->objectName() == QStringLiteral("BitBtn1") && !Chance(kClosePercent)) return;
    Log("click " + target->objectName().toStdString() + (target->isEnabled() ? "" : " (disabled)"));
    const QPoint at(1 + Pick(std::max(1, target->width() - 2)), 1 + Pick(std::max(1, target->height() - 2)));
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
}

void Monkey::MenuItem() {
    std::vector<QAction*> items;
    std::function<void(const QWidget&)> collect = [&](const QWidget& menu) {
        for (QAction* a : menu.actions()) {
            if (a->isSeparator()) continue;
            if (QMenu* sub = a->menu()) {
                if (a->isEnabled()) collect(*sub);
            } else if (a->isEnabled()) {
                items.push_back(a);
            }
        }
    };
    collect(*window_->MainMenu1());
    if (items.empty()) return;
    QAction* item = OneOf(items);
    if (item->objectName() == QStringLiteral("Exit1") && !Chance(kClosePercent)) return;
    Log("menu " + item->objectName().toStdString());
    item->trigger();
}

void Monkey::Seconds() {
    static const std::vector<QString> kTexts = {"1", "2", "3", "5", "0", "-1", "abc", " 4", "10", "2147483647"};
    const QString& text = OneOf(kTexts);
    Log("seconds '" + text.toStdString() + "'");
    window_->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(text);
}

void Monkey::Ticks(int n, const char* where) {
    if (window_ == nullptr || !window_->Timer1()->isActive()) return;
    Log(std::to_string(n) + " tick(s) " + where);
    for (int i = 0; i < n; ++i) {
        const int ticksBefore = Form().AutoTicks;
        Tick(*window_);
        if (Form().AutoOn == 1 && Form().AutoTicks == 0 && ticksBefore != 0) {
            ++counts_[std::string("auto-advance step") + (*where != '\0' ? " while waiting" : "")];
        }
    }
}

void Monkey::Event() {
    static const std::vector<QString> kJapanese = {
        U("りんご"), U("日本語"), U("ポ"), U("亜"), U("｜"), U("|"), U("ｱｲｳ"), U("表|示"), U("　"),
        U("😀"),     U("€"),      U("é"),  U("ẞ"),  U("a|b"), U("終了")};
    static const Qt::Key kArrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    const int roll = Pick(100);
    if (roll < 8) {
        const char c = static_cast<char>('a' + Pick(26));
        Key(static_cast<Qt::Key>(Qt::Key_A + (c - 'a')), Chance(20) ? Qt::ShiftModifier : Qt::NoModifier,
            "letter");
    } else if (roll < 11) {
        Key(static_cast<Qt::Key>(Qt::Key_0 + Pick(10)), Qt::NoModifier, "digit");
    } else if (roll < 14) {
        Text(OneOf(kJapanese));
    } else if (roll < 16) {
        ImeCommit(OneOf(kJapanese));
    } else if (roll < 26) {
        Key(Qt::Key_Return, Qt::NoModifier, "Enter");
    } else if (roll < 30) {
        Key(Qt::Key_Space, Qt::NoModifier, "Space");
    } else if (roll < 35) {
        Key(Qt::Key_Tab, Qt::NoModifier, "Tab");
    } else if (roll < 38) {
        Key(Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab");
    } else if (roll < 42) {
        Key(kArrows[Pick(4)], Qt::NoModifier, "arrow");
    } else if (roll < 44) {
        Key(Qt::Key_Escape, Qt::NoModifier, "Escape");
    } else if (roll < 46) {
        Key(Chance(50) ? Qt::Key_Backspace : Qt::Key_Delete, Qt::NoModifier, "delete");
    } else if (roll < 56) {
        int letter = Pick(26);
        if (letter == 'X' - 'A' && !Chance(kClosePercent)) letter = Pick(26);
        const std::string what = std::string("Ctrl+") + static_cast<char>('A' + letter);
        Key(static_cast<Qt::Key>(Qt::Key_A + letter), Qt::ControlModifier, what.c_str());
    } else if (roll < 59) {
        static const char kAlt[] = "FEPQQQ";
        const char c = Chance(80) ? kAlt[Pick(6)] : static_cast<char>('A' + Pick(26));
        const std::string what = std::string("Alt+") + c;
        Key(static_cast<Qt::Key>(Qt::Key_A + (c - 'A')), Qt::AltModifier, what.c_str());
    } else if (roll < 73) {
        Click();
    } else if (roll < 83) {
        MenuItem();
    } else if (roll < 89) {
        Ticks(1, "");
    } else if (roll < 93) {
        Ticks(1 + Pick(12), "");
    } else if (roll < 95) {
        Seconds();
    } else {
        Log("events");
        QApplication::processEvents();
    }
}

// -------------------------------------------------------------- hooks ---

void Monkey::MaybeTicksWhileWaiting(const char* where) {
    if (Chance(30)) Ticks(1 + Pick(6), where);
}

QMessageBox::StandardButton Monkey::OnBox(const ui::MessageBoxRequest& r) {
    if (r.icon == QMessageBox::Critical) {
        ++errorBoxes_;
        ++errorsInEvent_;
        Log("error box: " + r.text.toStdString());
        ++counts_["error box " + r.text.left(12).toStdString()];
        if (!IsKnownErrorText(r.text)) Fail("unexpected error box: " + r.text.toStdString());
        if (IsCreateOrWriteErrorText(r.text)) saveFailed_ = true;
        // Ticks go on while an error box is open (every tick sets
        // AutoSeconds from the seconds box), and never open a second one.
        if (++errorBoxDepth_ > 1) Fail("an error box opened over another");
        if (window_ != nullptr && Chance(30)) {
            study::TForm1& f = Form();
            f.AutoSeconds = -7777;
            Ticks(1 + Pick(3), "in the error box");
            if (f.AutoSeconds == -7777) Fail("no tick ran while the error box was open");
        }
        --errorBoxDepth_;
        return QMessageBox::Ok;
    }
    if (r.buttons.testFlag(QMessageBox::Retry)) {
        Log("retry box: " + r.text.toStdString());
        static const QRegularExpression openError(QStringLiteral("^") + QRegularExpression::escape(U("ﾌｧｲﾙ ")) +
                                                  QStringLiteral(".+") +
                                                  QRegularExpression::escape(U(" は開けません")) +
                                                  QStringLiteral("$"));
        if (!openError.match(r.text).hasMatch() || r.caption != QStringLiteral("ok")) {
            Fail("unexpected retry box: " + r.caption.toStdString() + " / " + r.text.toStdString());
        }
        MaybeTicksWhileWaiting("in the retry box");
        return ++retries_ <= 3 && Chance(50) ? QMessageBox::Retry : QMessageBox::Cancel;
    }
    Log("confirm '" + r.caption.toStdString() + "'");
    MaybeTicksWhileWaiting("in a confirmation");
    static const QMessageBox::StandardButton kAnswers[] = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes,
                                                           QMessageBox::No,  QMessageBox::Cancel,
                                                           QMessageBox::NoButton};
    const QMessageBox::StandardButton answer = kAnswers[Pick(6)];
    ++counts_["confirm " + r.caption.toStdString() + (answer == QMessageBox::Yes ? " yes" : " no")];
    if (answer == QMessageBox::Yes) {
        if (r.caption == U("追 加") || r.caption == U("変 更")) rebaseline_ = true;
        else if (r.caption == U("移動")) memorised_ = true;
        // What the run before left unsaved, taken back: a deck as a Load
        // gives, maybe after a save in the same event.
        else if (r.caption == U("保存していない変更") && r.buttons == (QMessageBox::Yes | QMessageBox::No)) {
            rebaseline_ = true;
            restored_ = true;
        }
        // Characters the deck's code page cannot hold: going on changes
        // nothing yet; Add's or Change's own question follows.
        else if (r.caption == U("保存できない文字") && r.buttons == (QMessageBox::Yes | QMessageBox::No)) {}
        else Fail("a confirmation nobody asks: " + r.caption.toStdString());
    }
    return answer;
}

std::optional<std::string> Monkey::OnFile(const ui::FileDialogRequest& r) {
    MaybeTicksWhileWaiting(r.kind == ui::FileDialogKind::Open ? "in the open dialog" : "in the save dialog");
    if (Chance(20)) {
        Log("file dialog cancelled");
        return std::nullopt;
    }
    if (r.kind == ui::FileDialogKind::Open) {
        // The two well-formed decks half of the time, so that sessions get
        // to study and edit; the odd ones and the failures otherwise.
        const std::string& path = Chance(50) ? openChoices_[static_cast<std::size_t>(Pick(2))] : OneOf(openChoices_);
        Log("open " + path);
        ++loads_;
        rebaseline_ = true;
        return path;
    }
    const std::string& path = OneOf(saveChoices_);
    Log("save " + path);
    ++saves_;
    savedTo_ = path;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) savedOver_ = ReadBytes(path);
    return path;
}

std::optional<study::FontSpec> Monkey::OnFont(const study::FontSpec& initial) {
    MaybeTicksWhileWaiting("in the font dialog");
    if (Chance(25)) return std::nullopt;
    static const std::vector<std::string> kFaces = {study::kDefaultFace, "DejaVu Sans", "Noto Sans CJK JP",
                                                    "no such face"};
    static const std::vector<int> kHeights = {1, 9, 12, 16, 21, 27, 40, 96, 300};
    static const std::vector<std::uint32_t> kColours = {0x000000, 0x800000, 0x008000, 0xFF0000,
                                                        0x0000FF, 0xFFFFFF, 0x808080, 0x00FFFF};
    study::FontSpec f = initial;
    f.face = OneOf(kFaces);
    f.height = OneOf(kHeights);
    f.bold = Chance(50);
    f.italic = Chance(30);
    f.underline = Chance(20);
    f.strikeOut = Chance(20);
    f.color = OneOf(kColours);
    Log("font " + std::to_string(f.height) + " px");
    ++counts_["font chosen"];
    return f;
}

// ------------------------------------------------------------- checks ---

void Monkey::Baseline() {
    const deck::TStringList& d = Form().Deck;
    expected_ = Sign(d);
    countInRange_ = CountInRange(d);
    hasCountLine_ = d.Count() >= 2;
    countLine_ = hasCountLine_ ? d.Get(1) : std::string();
}

void Monkey::Check() {
    const deck::TStringList& d = Form().Deck;

    if (savedTo_ && !restored_) {
        std::error_code ec;
        if (!saveFailed_) {
            if (!fs::is_regular_file(*savedTo_, ec) || ReadBytes(*savedTo_) != d.FileText()) {
                Fail("a save that reported nothing did not write the deck to " + *savedTo_);
            }
        } else if (savedOver_ && ReadBytes(*savedTo_) != *savedOver_) {
            Fail("a failed save changed " + *savedTo_);
        }
    }
    const std::vector<std::string> temporaries = LeftoverTemporaries(folder_.Path());
    if (!temporaries.empty()) Fail("a temporary file was left behind: " + temporaries.front());

    const std::vector<QtMessageLog::Entry> messages = qtMessages_.Entries();
    for (; qtMessagesSeen_ < messages.size(); ++qtMessagesSeen_) {
        const std::string& text = messages[qtMessagesSeen_].text;
        // The offscreen platform's own notice about what it cannot do.
        if (text.rfind("This plugin does not support ", 0) == 0) continue;
        Fail("Qt reported: " + text);
    }

    if (rebaseline_) {
        Baseline();
        return;
    }
    if (Sign(d) != expected_) Fail("the cards changed without Load, Add or Change");
    const bool hasCount = d.Count() >= 2;
    const std::string count = hasCount ? d.Get(1) : std::string();
    if (memorised_ && errorsInEvent_ == 0 && countInRange_) {
        const std::string lowered = deck::IntToStr(deck::ParseCount(countLine_) - 1);
        if (count != lowered) Fail("Memorised made the count '" + count + "', not '" + lowered + "'");
    } else if (!memorised_ && (hasCount != hasCountLine_ || count != countLine_)) {
        Fail("header line 2 changed from '" + countLine_ + "' to '" + count + "' without Memorised");
    }
    if (countInRange_ && !CountInRange(d)) Fail("the unlearned count left the range of the cards: " + count);
    countInRange_ = CountInRange(d);
    hasCountLine_ = hasCount;
    countLine_ = count;
}

void Monkey::Fail(const std::string& what) {
    if (failures_.size() < 10) failures_.push_back("event " + std::to_string(event_) + ": " + what);
}

void Monkey::Log(const std::string& what) {
    log_.push_back(std::to_string(event_) + ": " + what);
    if (log_.size() > kLogLength) log_.pop_front();
}

std::string Monkey::Counts() const {
    std::ostringstream out;
    for (const auto& [what, n] : counts_) out << "  " << what << ": " << n << "\n";
    return out.str();
}

std::string Monkey::Report() const {
    std::ostringstream out;
    out << "seed " << seed_ << " (rerun with KARTEVA_MONKEY_SEED=" << seed_ << ")\n";
    for (const std::string& f : failures_) out << "  " << f << "\n";
    out << "last events:\n";
    for (const std::string& l : log_) out << "  " << l << "\n";
    return out.str();
}

TEST(Monkey, RandomEventsOnTheRealWindowKeepTheDeckAndReportOnlyKnownErrors) {
    const unsigned seed =
        static_cast<unsigned>(EnvNumber("KARTEVA_MONKEY_SEED", std::random_device{}()));
    const unsigned long long events = EnvNumber("KARTEVA_MONKEY_EVENTS", kDefaultEvents);
    std::printf("monkey: seed %u, %llu events\n", seed, events);
    Monkey monkey(seed);
    monkey.Run(events);
    EXPECT_TRUE(monkey.Failures().empty()) << monkey.Report();
    std::printf("monkey: %d start-ups, %d loads, %d saves, %d error boxes\n", monkey.Sessions(),
                monkey.Loads(), monkey.Saves(), monkey.ErrorBoxes());
    std::printf("%s", monkey.Counts().c_str());
    // A run that never got past start-up proves nothing.
    EXPECT_GT(monkey.Loads(), 0) << monkey.Report();
}

}  // namespace
}  // namespace test
