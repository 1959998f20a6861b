// One application object for all About box tests, and a guard that no test
// opens an address on the desktop.
#include <QApplication>

#include <gtest/gtest.h>

#include "ui/detail/url_label.h"

int main(int argc, char** argv) {
    // Also when the tests are listed, which happens without the test
    // environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::TURLLabel::SetOpener([](const QString& caption) {
        ADD_FAILURE() << "the desktop was asked to open " << caption.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
