// The start of every window test program: one application object for all of
// its tests, under the offscreen platform unless another is chosen. What
// differs between the programs, karteva_add_window_test (tests/CMakeLists.txt)
// sets as definitions:
//   KARTEVA_TEST_PRIVATE_MOUNTS  first, before any thread, as root: a mount
//                                namespace of the process's own
//   KARTEVA_TEST_SCALE_FACTOR    the screen's scale factor, as a user sets it
//   KARTEVA_TEST_SET_UP          the application set up as start-up sets it up
//   KARTEVA_TEST_LINKS_FAIL      an address handed to the desktop fails the test
//   KARTEVA_TEST_LINKS_DROP      an address handed to the desktop is dropped
//   KARTEVA_TEST_CHILD_FLAG      the first argument that makes the program
//                                test::ChildMain in place of the tests
#include <QApplication>
#include <QString>
#include <cstring>

#include <gtest/gtest.h>

#include "program/program.h"
#include "ui/detail/url_label.h"
#ifdef KARTEVA_TEST_PRIVATE_MOUNTS
#include "ui/hardening_support.h"
#endif
#ifdef KARTEVA_TEST_CHILD_FLAG
#include "ui/unsaved_work_driver.h"
#endif

int main(int argc, char** argv) {
#ifdef KARTEVA_TEST_PRIVATE_MOUNTS
    test::EnterPrivateMounts();
#endif
    // Also when CTest lists the tests, which it does without their
    // environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef KARTEVA_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", KARTEVA_TEST_SCALE_FACTOR);
#endif
    QApplication app(argc, argv);
#ifdef KARTEVA_TEST_SET_UP
    karteva::SetUpApplication(app);
#endif
#if defined(KARTEVA_TEST_LINKS_FAIL)
    ui::TURLLabel::SetOpener([](const QString& caption) {
        ADD_FAILURE() << "the desktop was asked to open " << caption.toStdString();
    });
#elif defined(KARTEVA_TEST_LINKS_DROP)
    ui::TURLLabel::SetOpener([](const QString&) {});
#endif
#ifdef KARTEVA_TEST_CHILD_FLAG
    if (argc > 1 && std::strcmp(argv[1], KARTEVA_TEST_CHILD_FLAG) == 0) return test::ChildMain(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
