// Helpers of the About box tests: an error box that remembers what it was
// told, and the pointer.
#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "study/dialogs.h"
#include "support/temp_folder.h"
#include "ui/detail/url_label.h"

class QWidget;

namespace test {

// Message boxes of which only the error box is expected.
class RecordingMessages : public study::IMessageBoxes {
public:
    study::Answer Confirm(const std::string& text, const std::string& caption) override;
    study::Answer RetryCancel(const std::string& text, const std::string& caption) override;
    void ErrorBox(const std::string& text) override { errors.push_back(text); }

    std::vector<std::string> errors;
};

// Puts an opener that records the captions in place of the program's for
// the life of the object.
class RecordingOpener {
public:
    RecordingOpener();
    ~RecordingOpener();
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    std::vector<QString> opened;

private:
    ui::TURLLabel::Opener previous_;
};

// Takes the addresses the desktop is asked to open, when registered with
// QDesktopServices::setUrlHandler for a scheme.
class UrlSink : public QObject {
    Q_OBJECT
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }

public:
    std::vector<QUrl> urls;
};

// Moves the pointer to `global` and lets the window system tell the
// windows about it.
void PointerTo(QPoint global);
// A place on the screen away from every window the tests show.
QPoint ParkingPlace();

// Waits (running the event loop, at most a few seconds) until `w` is the
// active window.
bool BecomesActive(QWidget* w);

}  // namespace test
