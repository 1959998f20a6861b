#include "unsaved_work_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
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

void Key(karteva::Program& p, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QTest::keyClick(Target(p), key, mods);
}

// Types `text` into box 1, as an input method hands over a character.
void TypeIntoBox1(karteva::Program& p, const QString& text) {
    auto* box = p.Window().findChild<QWidget*>(QStringLiteral("Memo1"));
    box->setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

}  // namespace

std::string DeckFileBytes() {
    std::string bytes;
    for (const char* line : {"単語 1", "5", "14", "apple", "りんご", "a fruit|red", "book", "本", "",
                             "cat", "猫", "animal", "dog", "犬", "", "sea", "海", "blue", "old", "古い", "learned"}) {
        bytes += test::Sj(line) + "\r\n";
    }
    return bytes;
}

std::vector<Command> CommandsOf(unsigned seed) {
    std::mt19937 gen(seed);
    const Command mix[] = {Command::Next, Command::Next, Command::Next, Command::Back, Command::First,
                           Command::Memorised, Command::Memorised, Command::Swap, Command::Add, Command::Change};
    std::vector<Command> commands = {Command::Swap};
    while (commands.size() < static_cast<std::size_t>(kCommands))
        commands.push_back(mix[gen() % (sizeof mix / sizeof mix[0])]);
    return commands;
}

void Give(karteva::Program& p, Command c, int serial) {
    switch (c) {
    case Command::Load: Key(p, Qt::Key_L); break;
    case Command::Save: Key(p, Qt::Key_S); break;
    case Command::Next: Key(p, Qt::Key_D); break;
    case Command::Back: Key(p, Qt::Key_R); break;
    case Command::First: Key(p, Qt::Key_G); break;
    case Command::Memorised: {
        auto* button = p.Window().findChild<QPushButton*>(QStringLiteral("Sakujo"));
        if (button->isEnabled()) QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    case Command::Swap: Key(p, Qt::Key_W); break;
    case Command::Add:
        Key(p, Qt::Key_E);
        TypeIntoBox1(p, QStringLiteral("新%1").arg(serial % 7));
        Key(p, Qt::Key_A);
        break;
    case Command::Change:
        TypeIntoBox1(p, QStringLiteral("改"));
        Key(p, Qt::Key_C);
        break;
    }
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
    ui::QtMessageBoxes::SetNextAnswer([](const ui::MessageBoxRequest&) { return QMessageBox::Yes; });
    ui::QtFileDialog::SetNextAnswer([deck](const ui::FileDialogRequest&) { return std::optional<std::string>(deck); });

    karteva::Program p;
    p.Show();
    if (!QTest::qWaitFor([&] { return p.AboutBox().FormCreateHasRun(); }, 20000)) return 3;
    Give(p, Command::Load);
    for (int i = 0; const Command c : CommandsOf(seed)) {
        Give(p, c, i);
        std::printf("%d\n", ++i);
        std::fflush(stdout);
    }
    if (exitAfter) {
        Key(p, Qt::Key_X);
        return QTest::qWaitFor([&] { return !p.Window().isVisible(); }, 20000) ? 0 : 4;
    }
    for (;;) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace test
