// One application object for the keyboard, dialog and session tests, set up
// as start-up sets it up, and a guard that no test opens an address on the
// desktop.
#include <QApplication>

#include <gtest/gtest.h>

#include "program/program.h"
#include "ui/detail/url_label.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    karteva::SetUpApplication(app);
    ui::TURLLabel::SetOpener([](const QString& caption) {
        ADD_FAILURE() << "the desktop was asked to open " << caption.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
