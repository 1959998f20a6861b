// One application object for the tests of the whole program, set up as
// start-up sets it up, under the offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

#include "program/program.h"

int main(int argc, char** argv) {
    // Also when CTest lists the tests, which it does without their
    // environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    karteva::SetUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
