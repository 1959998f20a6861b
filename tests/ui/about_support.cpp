/*
 * Turns unexpected questions into test failures, swaps the link opener for a recording one, and
 * drives pointer and window activation.
 */
#include "about_support.h"


#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include <gtest/gtest.h>

namespace test {

study::Answer RecordingMessages::Confirm(const std::string&, const std::string&) {
    // Not fatal: the test runs on with Cancel as the answer.
    ADD_FAILURE() << "the About box asked a question";
    return study::Answer::Cancel;
}

study::Answer RecordingMessages::RetryCancel(const std::string&, const std::string&) {
    ADD_FAILURE() << "the About box offered a retry";
    return study::Answer::Cancel;
}

RecordingOpener::RecordingOpener() {
    previous_ = ui::TURLLabel::SetOpener([this](const QString& caption) { opened.push_back(caption); });
}

// Recorders must end in reverse order, or a dead one's opener is put back.
RecordingOpener::~RecordingOpener() { ui::TURLLabel::SetOpener(previous_); }

void PointerTo(QPoint global) {
    QCursor::setPos(global);
    QApplication::processEvents();
}

QPoint ParkingPlace() { return QPoint(5, 5); }

bool BecomesActive(QWidget* w) {
    // False after 3000 ms without activation.
    return QTest::qWaitFor([w] { return w->isActiveWindow(); }, 3000);
}

}  // namespace test
