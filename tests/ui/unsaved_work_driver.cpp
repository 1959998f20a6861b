/*
 * Drives the real main window through a seeded run of commands, in a test or in a child process
 * that can be killed part-way. Give turns a command into keys or clicks through Press, which looks
 * up the design table, and then has the pending changes written. ChildMain prints a command's
 * number only after Give returns, so a number read from its output means that command's write step
 * has run.
 */
#include "unsaved_work_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/unsaved_work.h"
#include "program/program.h"
#include "support/sjis.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"

namespace test {
namespace {

QWidget* Target(karteva::Program& p) {
    QWidget* w = QApplication::focusWidget();
    return w != nullptr ? w : &p.Window();
}

// Presses the key of the first menu item that runs `h`, or clicks its
// button when it has no such item.
void Press(karteva::Program& p, Handler h) {
    // Only a fallback: the search goes on past a button, since a later menu item with a key takes
    // precedence.
    const study::design::Control* button = nullptr;
    for (const study::design::Control& row : study::design::ControlsOf(study::design::Window::Form1)) {
        if (row.handler != h) continue;
        const char* key = study::design::KeyThatRuns(row);
        if (row.kind == study::design::Kind::MenuItem && key != nullptr) {
            // PortableText keeps the parsing independent of the interface language; [0] takes the
            // first chord, so "Ctrl+X" gives Key_X with ControlModifier.
            const QKeyCombination k = QKeySequence::fromString(QLatin1String(key), QKeySequence::PortableText)[0];
            QTest::keyClick(Target(p), k.key(), k.keyboardModifiers());
            return;
        }
        if (row.kind == study::design::Kind::Button && button == nullptr) button = &row;
    }
    ASSERT_NE(button, nullptr) << "no menu key or button gives this command";
    auto* b = p.Window().findChild<QPushButton*>(QLatin1String(button->name));
    ASSERT_NE(b, nullptr) << button->name;
    // A disabled button is left alone, yet the command still counts in the run.
    if (b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
}

// Types `text` into box 1, as an input method hands over a character.
void TypeIntoBox1(karteva::Program& p, const QString& text) {
    auto* box = p.Window().findChild<QWidget*>(QStringLiteral("Memo1"));
    box->setFocus(Qt::OtherFocusReason);
    // The character travels in the event's text, as no key code stands for it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

}  // namespace

std::string DeckFileBytes() {
    std::string bytes;
    // Three heading lines, then six cards of three lines each; an empty third line must stay, or
    // the cards after it would shift.
    for (const char* line : {"単語 1", "5", "14", "apple", "りんご", "a fruit|red", "book", "本", "",
                             "cat", "猫", "animal", "dog", "犬", "", "sea", "海", "blue", "old", "古い", "learned"}) {
        bytes += test::Sj(line) + "\r\n";
    }
    return bytes;
}

std::vector<Handler> CommandsOf(unsigned seed) {
    // The standard fixes mt19937's sequence, and a plain remainder avoids library-dependent
    // distributions, so a seed gives the same commands in both processes.
    std::mt19937 gen(seed);
    // Repeats act as weights: Susumeru is 3 of 10 entries, Sakujo 2.
    const Handler mix[] = {Handler::SusumeruClick, Handler::SusumeruClick, Handler::SusumeruClick,
                           Handler::ModoruClick,   Handler::K5Click,       Handler::SakujoClick,
                           Handler::SakujoClick,   Handler::Button6Click,  Handler::Add1Click,
                           Handler::Change1Click};
    std::vector<Handler> commands = {Handler::Button6Click};
    while (commands.size() < static_cast<std::size_t>(kCommands))
        commands.push_back(mix[gen() % (sizeof mix / sizeof mix[0])]);
    return commands;
}

void Give(karteva::Program& p, Handler h, int serial) {
    if (h == Handler::Add1Click) {
        Press(p, Handler::K3Click);
        // Names recur: serials 0 and 7 both type 新0.
        TypeIntoBox1(p, QStringLiteral("新%1").arg(serial % 7));
    } else if (h == Handler::Change1Click) {
        TypeIntoBox1(p, QStringLiteral("改"));
    }
    Press(p, h);
    // Events queued by the command run before the write, so their changes are included.
    QApplication::processEvents();
    p.Unsaved().WritePending();
}

int ChildMain(int argc, char** argv) {
    if (argc < 6) return 2;
    // The test's state folder, not the fresh one every test process starts with.
    ::setenv("XDG_STATE_HOME", argv[5], 1);
    const unsigned seed = static_cast<unsigned>(std::stoul(argv[2]));
    const std::string deck = argv[3];
    const bool exitAfter = std::string(argv[4]) == "exit";
    // Both hooks are set before the first command, as loading the deck already asks for a file.
    ui::QtMessageBoxes::SetNextAnswer([](const ui::MessageBoxRequest&) { return QMessageBox::Yes; });
    ui::QtFileDialog::SetNextAnswer([deck](const ui::FileDialogRequest&) { return std::optional<std::string>(deck); });

    karteva::Program p;
    p.Show();
    if (!QTest::qWaitFor([&] { return p.AboutBox().FormCreateHasRun(); }, 20000)) return 3;
    Give(p, Handler::YomikomiClick);
    for (int i = 0; const Handler h : CommandsOf(seed)) {
        Give(p, h, i);
        std::printf("%d\n", ++i);
        // Without the flush, numbers still buffered would be lost when the process is killed.
        std::fflush(stdout);
    }
    if (exitAfter) {
        Press(p, Handler::TojiruClick);
        return QTest::qWaitFor([&] { return !p.Window().isVisible(); }, 20000) ? 0 : 4;
    }
    for (;;) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace test
