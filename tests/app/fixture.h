// A main window without widgets, wired to scripted dialogs and boxes, with a
// fresh temporary folder for user.txt and decks.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <initializer_list>
#include <string>

#include "app/commands.h"
#include "app/error_box.h"
#include "scripted.h"
#include "study/form1.h"
#include "study/plain_controls.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace test {

inline constexpr std::time_t kNow = 1700000000;

class AppFixture : public ::testing::Test {
protected:
    TempFolder dir;
    study::PlainControls ui;  // the design values
    ScriptedMessages boxes;
    RecordingRandom random;
    study::TForm1 form{ui.Binder(), boxes, random};
    ScriptedFileDialog openDialog;
    ScriptedFileDialog saveDialog;
    ScriptedFontDialog fontDialog;
    RecordingWindow window;
    app::FileAndFontCommands cmds{form, Wiring()};

    app::Services Wiring() {
        app::Services s;
        s.OpenDialog1 = &openDialog;
        s.SaveDialog1 = &saveDialog;
        s.FontDialog1 = &fontDialog;
        s.MainWindow = &window;
        s.Clock = [] { return kNow; };
        s.UserTxtFolder = dir.Path().string();
        return s;
    }

    // Runs a command as the window does: through the guard.
    void Run(void (app::FileAndFontCommands::*command)()) {
        app::Guarded(boxes, [&] { (cmds.*command)(); });
    }
    void Run(void (study::TForm1::*command)()) {
        app::Guarded(boxes, [&] { (form.*command)(); });
    }

    // Loads `path` through the open dialog.
    void Load(const std::string& path) {
        openDialog.replies.push_back(path);
        Run(&app::FileAndFontCommands::YomikomiClick);
    }

    std::string WriteUserTxt(std::initializer_list<std::string> lines) {
        return dir.Write("user.txt", DeckBytes(lines));
    }

    std::string Caption() const { return ui.Form1.Caption(); }
};

}  // namespace test
