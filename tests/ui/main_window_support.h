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
#include "support/temp_folder.h"
#include "study/dialogs.h"
#include "ui/main_window.h"
#include "ui/detail/memo_box.h"

class QPlainTextEdit;

namespace main_window_test {

using Scratch = testing_support::TempFolder;

// Message boxes answered from a script; every box is recorded.
class ScriptedMessages : public study::IMessageBoxes {
public:
    struct Box {
        std::string kind;  // "confirm", "retry", "error"
        std::string text;
        std::string caption;
    };

    study::Answer Confirm(const std::string& text, const std::string& caption) override;
    study::Answer RetryCancel(const std::string& text, const std::string& caption) override;
    void ErrorBox(const std::string& text) override;

    std::deque<study::Answer> answers;  // for Confirm and RetryCancel; Cancel when empty
    std::function<void()> onError;      // runs inside the error box
    std::vector<Box> boxes;
    int errorDepth = 0;
    int deepestError = 0;

    std::vector<std::string> Errors() const;
};

class ScriptedFileDialog : public app::IFileDialog {
public:
    std::optional<std::string> Execute(const std::string& fileName) override;

    std::deque<std::optional<std::string>> replies;  // nothing (Cancel) when empty
    std::vector<std::string> offered;
};

class ScriptedFontDialog : public app::IFontDialog {
public:
    std::optional<study::FontSpec> Execute(const study::FontSpec& initial) override;

    std::deque<std::optional<study::FontSpec>> replies;
};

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
    ui::Form1Window& Window() { return *window; }

    Scratch scratch;
    ScriptedMessages messages;
    ScriptedFileDialog openDialog;
    ScriptedFileDialog saveDialog;
    ScriptedFontDialog fontDialog;
    std::unique_ptr<ui::Form1Window> window;
};

// The box as the study logic sees it.
ui::MemoBox& Box(QPlainTextEdit* memo);

// A deck file's bytes from its lines (CR LF after each).
std::string DeckBytes(const std::vector<std::string>& lines);

}  // namespace main_window_test
