// Helpers of the main window tests: scripted dialogs and message boxes, a
// scratch folder, and a fixture holding the real window.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "support/files.h"
#include "support/scripted.h"
#include "support/temp_folder.h"
#include "study/dialogs.h"
#include "ui/main_window.h"
#include "ui/detail/memo_box.h"

class QPlainTextEdit;

namespace test {


// The window tests' boxes and dialogs: one left unanswered is cancelled,
// as a person closing it would.
class CancellingMessages : public test::ScriptedMessages {
public:
    CancellingMessages() : test::ScriptedMessages(test::Unscripted::Cancel) {}
};
class CancellingFileDialog : public test::ScriptedFileDialog {
public:
    CancellingFileDialog() : test::ScriptedFileDialog(test::Unscripted::Cancel) {}
};
class CancellingFontDialog : public test::ScriptedFontDialog {
public:
    CancellingFontDialog() : test::ScriptedFontDialog(test::Unscripted::Cancel) {}
};

// A box of the design's size and font (box 2's), `top` pixels down in
// `parent`, a widget 600 by 200 of the test's own.
ui::MemoBox* DesignBox(QWidget& parent, int top = 4);

// The real window, built with scripted dialogs and no user.txt.
class WindowTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Builds (again) the window; call after changing the scratch folder's
    // user.txt.
    void Build();
    // Shows the window and waits until it is exposed and active.
    void ShowWindow();
    // Writes `bytes` as deck file `name` and loads it through Yomikomi.
    void LoadDeck(const std::string& name, const std::string& bytes);

    template <class T = QWidget>
    T* Find(const char* name) const {
        T* w = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    ui::MainWindow& Window() { return *window; }

    TempFolder scratch;
    CancellingMessages messages;
    CancellingFileDialog openDialog;
    CancellingFileDialog saveDialog;
    CancellingFontDialog fontDialog;
    std::unique_ptr<ui::MainWindow> window;
};

// The box as the study logic sees it.
ui::MemoBox& BoxOf(QPlainTextEdit* memo);

}  // namespace test
