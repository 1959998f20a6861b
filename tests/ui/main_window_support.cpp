/*
 * Builds the real main window on the fixture's scripted dialogs and scratch folder, and drives it
 * for the tests. The window keeps pointers into the fixture, so TearDown destroys it while those
 * members still exist.
 */
#include "main_window_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "ui/detail/memo_box.h"

namespace test {

ui::MemoBox* DesignBox(QWidget& parent, int top) {
    parent.resize(600, 200);
    study::FontSpec font;
    font.face = study::kDefaultFace;
    font.height = 16;
    return new ui::MemoBox(font, QRect(4, top, 429, 84), &parent);
}

void WindowTest::SetUp() { Build(); }

void WindowTest::TearDown() {
    window.reset();
    QApplication::processEvents();
}

void WindowTest::Build() {
    // Destroys the old window first; the assignment below alone would build the new one while the
    // old still lived.
    window.reset();
    ui::WindowServices s;
    s.Messages = &messages;
    s.OpenDialog1 = &openDialog;
    s.SaveDialog1 = &saveDialog;
    s.FontDialog1 = &fontDialog;
    s.UserTxtFolder = scratch.Path().string();
    window = std::make_unique<ui::MainWindow>(s);
}

void WindowTest::ShowWindow() {
    window->show();
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::LoadDeck(const std::string& name, const std::string& bytes) {
    scratch.Write(name, bytes);
    // Queued before the click, since the click itself asks for the file.
    openDialog.replies.push_back(scratch.File(name));
    Find<QAbstractButton>("Yomikomi")->click();
}

ui::MemoBox& BoxOf(QPlainTextEdit* memo) {
    auto* box = dynamic_cast<ui::MemoBox*>(memo);
    if (box == nullptr) throw std::logic_error("not a box");
    return *box;
}

}  // namespace test
