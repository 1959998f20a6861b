/*
 * Drives the program's window and dialogs from a test without a person at the desktop. A test
 * queues replies in a `Script`, whose hooks take them from the front as the program asks, then
 * builds `Started` and sends keys to whichever widget has the focus. A dialog that really opens
 * blocks its caller, so the action on it must be scheduled before the call that opens it. Failures
 * are reported through gtest from inside the helpers; an ASSERT there leaves only the helper, and
 * the test itself goes on.
 */
#include "keys_support.h"

#include <stdlib.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "support/sjis.h"
#include "study/controls.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/text_bridge.h"

namespace test {

// The break is added after conversion and after the last line too, so {"a", ""} gives "a\r\n\r\n";
// an empty list gives no bytes.
std::string Cp932DeckBytes(const std::vector<std::string>& utf8Lines) {
    std::string bytes;
    for (const std::string& line : utf8Lines) bytes += test::Sj(line) + "\r\n";
    return bytes;
}

// After three heading lines each card takes three lines, so the empty string after "本" must stay:
// without it "cat" would be read as part of the card before.
std::string SampleDeck(const TempFolder& folder) {
    return folder.Write("unit1.dat", Cp932DeckBytes({"Unit 1", "2", "12", "apple", "りんご",
                                                "a fruit|red or green", "book", "本", "",
                                                "cat", "猫", "learned before"}));
}

// The hooks capture `this` and outlive the constructor, so the object must stay where it is until
// its destructor clears them.
Script::Script() {
    ui::QtMessageBoxes::SetNextAnswer([this](const ui::MessageBoxRequest& r) {
        boxes.push_back(r);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected box: " << r.caption.toStdString() << " / "
                          << r.text.toStdString();
            return QMessageBox::NoButton;
        }
        const QMessageBox::StandardButton b = answers.front();
        answers.pop_front();
        return b;
    });
    ui::QtFileDialog::SetNextAnswer([this](const ui::FileDialogRequest& r) {
        fileRequests.push_back(r);
        // An empty queue differs from a queued nullopt: both return no path, but only the empty
        // queue fails the test.
        if (paths.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return std::optional<std::string>();
        }
        std::optional<std::string> p = paths.front();
        paths.pop_front();
        return p;
    });
    ui::QtFontDialog::SetNextAnswer([this](const study::FontSpec&) {
        if (fonts.empty()) {
            ADD_FAILURE() << "unexpected font dialog";
            return std::optional<study::FontSpec>();
        }
        std::optional<study::FontSpec> f = fonts.front();
        fonts.pop_front();
        return f;
    });
}

// Hooks go first, since they point into this object. Replies left over mean that an expected box
// or file dialog never came.
Script::~Script() {
    ui::QtMessageBoxes::SetNextAnswer(nullptr);
    ui::QtFileDialog::SetNextAnswer(nullptr);
    ui::QtFontDialog::SetNextAnswer(nullptr);
    EXPECT_TRUE(answers.empty()) << answers.size() << " scripted answers left over";
    EXPECT_TRUE(paths.empty()) << paths.size() << " scripted paths left over";
}

std::vector<QString> Script::Captions() const {
    std::vector<QString> c;
    for (const auto& b : boxes) c.push_back(b.caption);
    return c;
}

// The waits run the event loop, which start-up needs to finish. Anything it asks through the
// dialog hooks is answered meanwhile, so a `Script` has to exist and be filled beforehand.
Started::Started(const std::string& userTxtFolder) {
    program = std::make_unique<karteva::Program>(karteva::ProgramOptions{userTxtFolder, nullptr});
    program->Show();
    ui::MainWindow& w = program->Window();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    // Start-up ends with the About box reading user.txt, after the main
    // window's first paint.
    EXPECT_TRUE(QTest::qWaitFor([this] { return program->AboutBox().FormCreateHasRun(); }))
        << "the About box never read user.txt";
}

Started::~Started() {
    program.reset();
    // Handles events still queued after the program is gone, so that they don't run in the middle
    // of the next test.
    QApplication::processEvents();
}

ui::MainWindow& Started::Window() const { return program->Window(); }

QWidget* Started::Control(const char* name) const {
    auto* w = Window().findChild<QWidget*>(QLatin1String(name));
    // Records a failure but still returns null, so callers must cope with it; `TextOf` then falls
    // through its casts and returns an empty string.
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

QString Started::TextOf(const char* name) const {
    QWidget* w = Control(name);
    if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
        QString text = box->toPlainText();
        // Only one break is dropped: "a\n\n" reads as "a\n", which keeps a blank last line visible
        // to the test.
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        return text;
    }
    // Tried before the Qt classes because this caption is bytes in the form's current code page
    // and has to be converted with it.
    if (auto* label = dynamic_cast<study::ILabel*>(w)) {
        return ui::FromCodePage(label->Caption(), Window().Form().CodePage);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    ADD_FAILURE() << "no text for " << name;
    return {};
}

void FocusOn(QWidget* w) {
    ASSERT_NE(w, nullptr);
    w->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
}

void Type(Qt::Key key, Qt::KeyboardModifiers mods) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, key, mods);
}

namespace {

// Polls from the event loop until a modal widget of the class is up; gives
// up after a bounded number of turns of the loop.
void Poll(const std::function<void(QWidget*)>& act, std::string className, int turnsLeft) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && modal->inherits(className.c_str())) {
        act(modal);
        return;
    }
    // Checked after the look for the dialog, so a count of 0 still gets one last look.
    if (turnsLeft == 0) {
        ADD_FAILURE() << "no " << className << " opened";
        return;
    }
    // Queues a new timer instead of looping, which lets the event loop open the dialog between
    // looks. The captures are copies, as the calling frame is gone by then.
    QTimer::singleShot(0, [act, className, turnsLeft] { Poll(act, className, turnsLeft - 1); });
}

}  // namespace

void WhenModal(const std::function<void(QWidget*)>& act, const char* className) {
    const std::string name = className;
    QTimer::singleShot(0, [act, name] { Poll(act, name, 10000); });
}

void Accept(QFileDialog* d) {
    auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* b = buttons->button(d->acceptMode() == QFileDialog::AcceptOpen
                                         ? QDialogButtonBox::Open
                                         : QDialogButtonBox::Save);
    ASSERT_NE(b, nullptr);
    // Clicking a disabled button does nothing in Qt, and the dialog would stay open with its
    // caller blocked.
    ASSERT_TRUE(b->isEnabled()) << "the accept button is greyed";
    b->click();
}

void Click(QMessageBox* box, QMessageBox::StandardButton which) {
    QAbstractButton* b = box->button(which);
    ASSERT_NE(b, nullptr) << "box has no such button";
    b->click();
}

// The widget must outlive the spy, whose destructor still uses the pointer.
KeySpy::KeySpy(QWidget* w) : w_(w) { w_->installEventFilter(this); }

KeySpy::~KeySpy() { w_->removeEventFilter(this); }

bool KeySpy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Ctrl+S counts as one press: the Ctrl key's own event is skipped and the S is counted.
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt) ++presses;
    }
    // False passes the event on, so the widget reacts as if it were not watched.
    return false;
}

}  // namespace test
