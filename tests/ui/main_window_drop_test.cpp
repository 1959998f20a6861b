// Deck files dragged from the file manager onto the main window: dropped on
// any control, the first file opens as Load opens the file its dialog gives;
// a folder or a URL that is no local file gets Load's open error and Retry
// box; text dropped on a box is still text; nothing is taken while a modal
// box is open. The drags go to the window's platform window, which hands
// them to the control under the point, as the desktop's drags do.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main_window_support.h"
#include "support/sjis.h"
#include "ui/deck_drop.h"
#include "ui/detail/qt_controls.h"
#include "ui/qt_dialogs.h"

namespace test {
namespace {

using study::Answer;
using test::Sj;

std::string DeckA() {
    return DeckBytes({"Deck A", "2", "12", "apple", Sj("りんご"), "a fruit", "dog", Sj("犬"), ""});
}
std::string DeckB() { return DeckBytes({"Deck B", "1", "14", "cat", Sj("猫"), ""}); }

QUrl FileUrl(const std::string& path) { return QUrl::fromLocalFile(QFile::decodeName(path.c_str())); }

// What the window shows of the deck it holds.
struct Shown {
    std::string title, panel4, memo1, memo2, memo3, seconds;
    bool memo2Visible = false, susumeruEnabled = false;
    int cardIndex = 0, deckLines = 0;
    std::string deckFileName;

    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{title \"" << s.title << "\", Panel4 \"" << s.panel4 << "\", boxes \"" << s.memo1
              << "\" \"" << s.memo2 << "\" \"" << s.memo3 << "\", seconds \"" << s.seconds << "\", box 2 "
              << (s.memo2Visible ? "shown" : "hidden") << ", Next "
              << (s.susumeruEnabled ? "enabled" : "disabled") << ", card index " << s.cardIndex
              << ", " << s.deckLines << " deck lines, file \"" << s.deckFileName << "\"}";
}

bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 3000); }

// What a drag came to: each event's answer, and the action the drop took.
struct DragAnswer {
    bool enter = false, move = false, drop = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

class MainWindowDrop : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        ShowWindow();
    }

    // A fresh window, shown, and nothing asked or answered yet.
    void Rebuild() {
        Build();
        ShowWindow();
        messages.answers.clear();
        messages.boxes.clear();
        openDialog.replies.clear();
        openDialog.offered.clear();
    }

    Shown Now() {
        study::TForm1& f = Window().Form();
        Shown s;
        s.title = Window().windowTitle().toStdString();
        s.panel4 = Find<ui::StatusPanel>("Panel4")->text().toStdString();
        s.memo1 = BoxOf(Memo("Memo1")).Text();
        s.memo2 = BoxOf(Memo("Memo2")).Text();
        s.memo3 = BoxOf(Memo("Memo3")).Text();
        s.seconds = Find<QComboBox>("ComboBox1")->currentText().toStdString();
        s.memo2Visible = Memo("Memo2")->isVisible();
        s.susumeruEnabled = Find("Susumeru")->isEnabled();
        s.cardIndex = f.CardIndex;
        s.deckLines = f.Deck.Count();
        s.deckFileName = f.DeckFileName;
        return s;
    }

    // The window after Load was given `path`, in a window of its own.
    Shown AfterLoad(const std::string& path) {
        Rebuild();
        openDialog.replies.push_back(path);
        Find<QAbstractButton>("Yomikomi")->click();
        Shown s = Now();
        Rebuild();
        return s;
    }

    QPlainTextEdit* Memo(const char* name) { return Find<QPlainTextEdit>(name); }

    // The middle of control `name`, in the window's coordinates; the
    // control (or a part of it) is what is there.
    QPoint PointOn(const char* name) {
        QWidget* control = Find(name);
        if (control == nullptr) return {};
        const QPoint at = control->mapTo(&Window(), control->rect().center());
        QWidget* there = Window().childAt(at);
        EXPECT_TRUE(there == control || control->isAncestorOf(there))
            << name << " is not under its own middle";
        return at;
    }

    // A drag as a file manager makes it: copy, move or link offered, the
    // left button held.
    DragAnswer Drag(const QPoint& at, const QMimeData& data) {
        QWindow* platform = Window().windowHandle();
        EXPECT_NE(platform, nullptr);
        if (platform == nullptr) return {};
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        DragAnswer answer;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(platform, &enter);
        answer.enter = enter.isAccepted();
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(platform, &move);
        answer.move = move.isAccepted();
        QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(platform, &drop);
        answer.drop = drop.isAccepted();
        answer.action = drop.dropAction();
        return answer;
    }

    // Files as a file manager drags them: their URLs, and their paths as
    // text.
    DragAnswer DragFiles(const char* onto, const std::vector<QUrl>& urls) {
        QMimeData data;
        data.setUrls(QList<QUrl>(urls.begin(), urls.end()));
        QStringList paths;
        for (const QUrl& u : urls) paths << u.toString();
        data.setText(paths.join(QLatin1Char('\n')));
        return Drag(PointOn(onto), data);
    }

    // Runs what the event loop has waiting now (a drop's file opens there).
    void RunPending() {
        bool ran = false;
        QTimer::singleShot(0, &Window(), [&ran] { ran = true; });
        EXPECT_TRUE(WaitFor([&ran] { return ran; })) << "the event loop stood still";
    }
};

void ExpectTaken(const DragAnswer& a, const char* name) {
    EXPECT_TRUE(a.enter) << name;
    EXPECT_TRUE(a.move) << name;
    EXPECT_TRUE(a.drop) << name;
    EXPECT_EQ(a.action, Qt::CopyAction) << name << ": a deck is read, never moved";
}

void ExpectRefused(const DragAnswer& a, const char* name) {
    EXPECT_FALSE(a.enter) << name;
    EXPECT_FALSE(a.move) << name;
    EXPECT_FALSE(a.drop) << name;
}

TEST(DroppedDeckPath, TheFirstUrlAsAPathOrAsItsText) {
    struct Case {
        const char* name;
        QList<QUrl> urls;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"nothing", {}, std::nullopt},
        {"one file", {QUrl(QStringLiteral("file:///home/a/deck.dat"))}, "/home/a/deck.dat"},
        {"the first of two",
         {QUrl(QStringLiteral("file:///home/a/one.dat")), QUrl(QStringLiteral("file:///home/a/two.dat"))},
         "/home/a/one.dat"},
        {"escaped characters", {QUrl(QStringLiteral("file:///home/a/my%20deck%231.dat"))},
         "/home/a/my deck#1.dat"},
        {"a name in Japanese", {QUrl(QStringLiteral("file:///tmp/%E5%8D%98%E8%AA%9E%E5%B8%B3.dat"))},
         "/tmp/単語帳.dat"},
        // The bytes of the percent-encoding, as the file manager wrote them:
        // a name in code page 932 from a Windows disk is no UTF-8.
        {"a name that is not UTF-8", {QUrl::fromEncoded("file:///d/bad%83z.dat")}, "/d/bad\x83z.dat"},
        {"a file on another machine", {QUrl(QStringLiteral("file://srv/share/a%20b.dat"))}, "//srv/share/a b.dat"},
        {"a folder", {QUrl(QStringLiteral("file:///home/a/"))}, "/home/a/"},
        {"a web address", {QUrl(QStringLiteral("https://example.com/deck.dat"))},
         "https://example.com/deck.dat"},
        {"a web address with a password", {QUrl(QStringLiteral("ftp://me:secret@example.com/d.dat"))},
         "ftp://me@example.com/d.dat"},
        {"a web address before a file",
         {QUrl(QStringLiteral("https://example.com/deck.dat")), QUrl(QStringLiteral("file:///home/a/deck.dat"))},
         "https://example.com/deck.dat"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::DroppedDeckPath(c.urls), c.path) << c.name;
}

TEST_F(MainWindowDrop, ADroppedFileOpensAsLoadOpensIt) {
    struct Case {
        const char* name;
        const char* onto;
        std::vector<const char*> files;  // the first is the one opened
    };
    const std::vector<Case> cases = {
        {"on box 1", "Memo1", {"a.dat"}},
        {"on box 3", "Memo3", {"a.dat"}},
        {"on the seconds box", "ComboBox1", {"a.dat"}},
        {"on the Load button", "Yomikomi", {"a.dat"}},
        {"on the disabled Next button", "Susumeru", {"a.dat"}},
        {"on the card number", "Label4", {"a.dat"}},
        {"on the title panel", "Panel4", {"a.dat"}},
        {"two files on box 1", "Memo1", {"a.dat", "b.dat"}},
        {"two files on a button", "Yomikomi", {"b.dat", "a.dat"}},
    };
    scratch.Write("a.dat", DeckA());
    scratch.Write("b.dat", DeckB());
    for (const Case& c : cases) {
        const Shown loaded = AfterLoad(scratch.File(c.files.front()));
        ASSERT_EQ(loaded.deckFileName, scratch.File(c.files.front())) << c.name;
        const Shown before = Now();
        ASSERT_NE(before, loaded) << c.name;
        std::vector<QUrl> urls;
        for (const char* f : c.files) urls.push_back(FileUrl(scratch.File(f)));

        ExpectTaken(DragFiles(c.onto, urls), c.name);
        EXPECT_EQ(BoxOf(Memo("Memo1")).Text(), before.memo1) << c.name << ": the path went into box 1";
        EXPECT_EQ(BoxOf(Memo("Memo3")).Text(), before.memo3) << c.name << ": the path went into box 3";
        EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText().toStdString(), before.seconds)
            << c.name << ": the path went into the seconds box";
        EXPECT_TRUE(WaitFor([&] { return Window().Form().DeckFileName == loaded.deckFileName; }))
            << c.name << ": nothing opened";
        EXPECT_EQ(Now(), loaded) << c.name;
        EXPECT_TRUE(openDialog.offered.empty()) << c.name << ": Load's dialog was opened";
        EXPECT_TRUE(messages.boxes.empty()) << c.name;
    }
}

TEST_F(MainWindowDrop, WhatCannotBeOpenedGetsLoadsRetryBox) {
    struct Case {
        const char* name;
        std::function<QUrl(const TempFolder&)> url;
        std::string named;  // what the open error names
        Answer answer;
        bool dialogGivesDeckB;  // after Retry, Load's dialog gives b.dat
    };
    std::filesystem::create_directory(scratch.Path() / "folder");
    const std::string folder = scratch.File("folder");
    const std::vector<Case> cases = {
        {"a folder, cancelled", [](const TempFolder& s) { return FileUrl(s.File("folder")); }, folder,
         Answer::Cancel, false},
        {"a missing file, cancelled", [](const TempFolder& s) { return FileUrl(s.File("gone.dat")); },
         scratch.File("gone.dat"), Answer::Cancel, false},
        {"a web address, cancelled",
         [](const TempFolder&) { return QUrl(QStringLiteral("https://example.com/deck.dat")); },
         "https://example.com/deck.dat", Answer::Cancel, false},
        {"a folder, retried", [](const TempFolder& s) { return FileUrl(s.File("folder")); }, folder,
         Answer::Retry, true},
    };
    scratch.Write("a.dat", DeckA());
    scratch.Write("b.dat", DeckB());
    for (const Case& c : cases) {
        // Load's own box for the same path, with Deck A held.
        Rebuild();
        LoadDeck("a.dat", DeckA());
        openDialog.replies.push_back(c.named);
        messages.answers.push_back(Answer::Cancel);
        Find<QAbstractButton>("Yomikomi")->click();
        ASSERT_EQ(messages.boxes.size(), 1u) << c.name;
        const test::Box loadsBox = messages.boxes.front();
        ASSERT_EQ(loadsBox.kind, test::Box::RetryCancel) << c.name;

        Rebuild();
        LoadDeck("a.dat", DeckA());
        const Shown before = Now();
        const std::size_t dialogsBefore = openDialog.offered.size();
        messages.boxes.clear();
        messages.answers.push_back(c.answer);
        if (c.dialogGivesDeckB) openDialog.replies.push_back(scratch.File("b.dat"));
        ExpectTaken(DragFiles("Memo1", {c.url(scratch)}), c.name);
        ASSERT_TRUE(WaitFor([&] { return !messages.boxes.empty(); })) << c.name << ": no box";
        ASSERT_EQ(messages.boxes.size(), 1u) << c.name;
        EXPECT_EQ(messages.boxes.front().kind, loadsBox.kind) << c.name;
        EXPECT_EQ(messages.boxes.front().caption, loadsBox.caption) << c.name;
        EXPECT_EQ(messages.boxes.front().text, loadsBox.text) << c.name;
        RunPending();
        EXPECT_EQ(openDialog.offered.size(), dialogsBefore + (c.answer == Answer::Retry ? 1 : 0))
            << c.name << ": Retry goes on with Load's dialog, Cancel ends";
        if (c.dialogGivesDeckB) {
            const Shown retried = Now();
            EXPECT_EQ(retried, AfterLoad(scratch.File("b.dat"))) << c.name;
        } else {
            Shown kept = Now();
            // As after Load's Cancel, the name is the one that failed.
            EXPECT_EQ(kept.deckFileName, c.named) << c.name;
            kept.deckFileName = before.deckFileName;
            EXPECT_EQ(kept, before) << c.name << ": the old deck went";
        }
    }
}

TEST_F(MainWindowDrop, TextDroppedOnABoxIsStillText) {
    const Shown before = Now();
    QMimeData text;
    text.setText(QStringLiteral("dropped"));
    const DragAnswer onBox = Drag(PointOn("Memo3"), text);
    EXPECT_TRUE(onBox.enter);
    EXPECT_TRUE(onBox.drop);
    EXPECT_NE(BoxOf(Memo("Memo3")).Text().find("dropped"), std::string::npos) << BoxOf(Memo("Memo3")).Text();

    // Text is nothing to open: elsewhere it is refused.
    ExpectRefused(Drag(PointOn("Yomikomi"), text), "text on a button");
    RunPending();
    Shown after = Now();
    after.memo3 = before.memo3;
    EXPECT_EQ(after, before);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(MainWindowDrop, NothingIsTakenWhileAMessageBoxIsOpen) {
    scratch.Write("a.dat", DeckA());
    const Shown before = Now();
    ui::MessageBoxRequest request;
    request.icon = QMessageBox::Critical;
    request.text = QStringLiteral("open");
    request.buttons = QMessageBox::Ok;
    request.owner = &Window();
    std::unique_ptr<QMessageBox> box = ui::QtMessageBoxes::MakeBox(request);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == box.get(); }));

    const std::vector<QUrl> deck = {FileUrl(scratch.File("a.dat"))};
    for (const char* onto : {"Memo1", "Yomikomi", "Panel4", "ComboBox1"}) {
        ExpectRefused(DragFiles(onto, deck), onto);
    }
    RunPending();
    box.reset();
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    RunPending();
    EXPECT_EQ(Now(), before) << "a drop made while the box was open was taken";
    EXPECT_TRUE(messages.boxes.empty());

    // With the box gone, the same drop opens the deck.
    ExpectTaken(DragFiles("Memo1", deck), "after the box");
    EXPECT_TRUE(WaitFor([&] { return Window().Form().DeckFileName == scratch.File("a.dat"); }));
    EXPECT_EQ(Find<ui::StatusPanel>("Panel4")->text(), QStringLiteral("Deck A"));
}

}  // namespace
}  // namespace test
