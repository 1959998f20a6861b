#include "about_support.h"

#include <stdlib.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

namespace test {

ScratchFolder::ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "karteva-about-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

study::Answer RecordingMessages::Confirm(const std::string&, const std::string&) {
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

RecordingOpener::~RecordingOpener() { ui::TURLLabel::SetOpener(previous_); }

void PointerTo(QPoint global) {
    QCursor::setPos(global);
    QApplication::processEvents();
}

QPoint ParkingPlace() { return QPoint(5, 5); }

bool BecomesActive(QWidget* w) {
    return QTest::qWaitFor([w] { return w->isActiveWindow(); }, 3000);
}

}  // namespace test
