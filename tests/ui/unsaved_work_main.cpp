// The unsaved-work window tests, or, started by them with --run-commands,
// the child process whose commands they kill at a random moment.
#include <QApplication>
#include <cstring>

#include <gtest/gtest.h>

#include "program/program.h"
#include "unsaved_work_driver.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    karteva::SetUpApplication(app);
    if (argc > 1 && std::strcmp(argv[1], "--run-commands") == 0) return unsaved_test::ChildMain(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
