// One application object for the tests of a screen scaled by two: the scale
// factor is set before the application starts, as a user sets it, and the
// application is set up as start-up sets it up.
#include <QApplication>

#include <gtest/gtest.h>

#include "program/program.h"
#include "ui/detail/url_label.h"

int main(int argc, char** argv) {
    // Also when CTest lists the tests, which it does without their
    // environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    karteva::SetUpApplication(app);
    ui::TURLLabel::SetOpener([](const QString& caption) {
        ADD_FAILURE() << "the desktop was asked to open " << caption.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
