#include "ui/detail/url_label.h"

#include <QCursor>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>
#include <utility>

namespace ui {
namespace {

TURLLabel::Opener& CurrentOpener() {
    static TURLLabel::Opener opener = &TURLLabel::OpenWithDesktop;
    return opener;
}

}  // namespace

TURLLabel::TURLLabel(QWidget* owner) : QLabel(owner) {
    CursorTable::Store(kHandPointCursor, HandPointCursor());
    SetCursor(kHandPointCursor);
}

void TURLLabel::SetCursor(int number) {
    FCursor = number;
    if (const std::optional<QCursor> c = CursorTable::Find(number)) {
        setCursor(*c);
    } else {
        unsetCursor();
    }
}

void TURLLabel::SetHotTrack(bool on) {
    if (on == FHotTrack) return;
    FHotTrack = on;
    update();
}

void TURLLabel::SetHotColor(const QColor& c) {
    if (c == FHotColor) return;
    FHotColor = c;
    update();
}

void TURLLabel::SetPushedColor(const QColor& c) {
    if (c == FPushedColor) return;
    FPushedColor = c;
    update();
}

QColor TURLLabel::FontColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void TURLLabel::SetFontColor(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, c);
    p.setColor(QPalette::Inactive, QPalette::WindowText, c);
    setPalette(p);
    update();
}

TURLLabel::Opener TURLLabel::SetOpener(Opener opener) {
    return std::exchange(CurrentOpener(), std::move(opener));
}

void TURLLabel::OpenWithDesktop(const QString& caption) {
    QUrl url(caption);
    if (url.scheme().isEmpty()) url = QUrl::fromLocalFile(caption);
    QDesktopServices::openUrl(url);
}

void TURLLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    // Taken here, so that the release comes back to the label wherever it
    // happens.
    event->accept();
    MouseDown();
}

void TURLLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    event->accept();
    MouseDown();
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    event->accept();
    MouseUp();
}

void TURLLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    MouseEnter();
}

void TURLLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    MouseLeave();
}

void TURLLabel::MouseDown() {
    if (FHotTrack) SetFontColor(FPushedColor);
    if (FExecutable) {
        // A copy: the opener may replace itself while it runs.
        const Opener open = CurrentOpener();
        if (open) open(text());
    }
}

void TURLLabel::MouseUp() {
    if (!FHotTrack) return;
    SetFontColor(PointerInside() ? FHotColor : FSavedColor);
}

void TURLLabel::MouseEnter() {
    // A second enter without a leave between (the window system repeating
    // itself) must not take the hot colour for the rest colour.
    const bool again = FEntered;
    FEntered = true;
    if (!FHotTrack) return;
    if (!again) FSavedColor = FontColor();
    SetFontColor(FHotColor);
}

void TURLLabel::MouseLeave() {
    FEntered = false;
    if (!FHotTrack) return;
    SetFontColor(FSavedColor);
}

bool TURLLabel::PointerInside() const {
    // The position that came with the release is not used: where the
    // pointer is now counts.
    const QPoint p = mapFromGlobal(QCursor::pos());
    return p.x() >= 0 && p.y() >= 0 && p.x() < width() && p.y() < height();
}

}  // namespace ui
