// The About box (`TAboutBox`, object name "AboutBox") and what it shows.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "study/dialogs.h"

namespace ui {

class TAboutBox : public QDialog {
public:
    // Builds the box hidden and runs its FormCreate (reading user.txt from
    // `userTxtFolder`, empty meaning the working folder); a failure there is
    // shown through `messages.ErrorBox` and the box goes on.
    explicit TAboutBox(study::IMessageBoxes& messages, const std::string& userTxtFolder = {},
                       QWidget* mainWindow = nullptr);
    ~TAboutBox() override;

    // Shows the box without blocking the main window; brings it to the front
    // when it is already visible (the main window's K7Click calls this).
    void K7Show();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace ui
