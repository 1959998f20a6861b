// One application object for the hardening tests, set up as start-up sets
// it up. As root the process first takes a mount namespace of its own
// (before Qt starts any thread), so that the small disks and read-only
// folders of the fault tests stay inside it. The link label's address is
// never handed to the desktop; the monkey may click it.
#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include "hardening_support.h"
#include "program/program.h"
#include "ui/detail/url_label.h"

int main(int argc, char** argv) {
    hardening::EnterPrivateMounts();
    // Also when CTest lists the tests, which it does without their
    // environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    karteva::SetUpApplication(app);
    ui::TURLLabel::SetOpener([](const QString&) {});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
