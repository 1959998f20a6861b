#include "ui/detail/tooltips.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QToolTip>

namespace ui {
namespace {

// Moving on to another control within this time of leaving one whose hint
// was showing counts as moving straight on.
constexpr qint64 kStraightOnMs = 500;

// QToolTip::hideText lets the tip linger a moment; a hint goes at once.
void HideTipNow() {
    QToolTip::hideText();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible()) w->hide();
    }
}

}  // namespace

HintController::HintController(QObject* parent, HintTimes times) : QObject(parent), times_(times) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] { Show(); });
}

void HintController::Watch(QWidget* w) { w->installEventFilter(this); }

bool HintController::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr) return false;
    switch (event->type()) {
        case QEvent::ToolTip:
            // Qt's own tooltip would show on disabled controls too, and at
            // its own times.
            return true;
        case QEvent::Enter:
            Enter(w, static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::Leave:
            Leave(w);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::Hide:
            if (target_ == w || showingFor_ == w) Cancel();
            break;
        case QEvent::EnabledChange:
            if (!w->isEnabled() && (target_ == w || showingFor_ == w)) Cancel();
            if (w->isEnabled() && target_ == w && showingFor_ != w) wake_.start(times_.pause);
            break;
        default:
            break;
    }
    return false;
}

bool HintController::TipShowingFor(QWidget* w) const {
    return showingFor_ == w && QToolTip::isVisible();
}

void HintController::Enter(QWidget* w, QPoint globalPos) {
    target_ = w;
    enterPos_ = globalPos;
    const bool straightOn = (showingFor_ != nullptr && QToolTip::isVisible()) ||
                            (sinceShowingLeft_.isValid() &&
                             sinceShowingLeft_.elapsed() <= kStraightOnMs);
    wake_.start(straightOn ? times_.shortPause : times_.pause);
}

void HintController::Leave(QWidget* w) {
    if (target_ != w) return;
    if (TipShowingFor(w)) sinceShowingLeft_.start();
    Cancel();
}

void HintController::Cancel() {
    wake_.stop();
    target_ = nullptr;
    if (showingFor_ != nullptr) {
        showingFor_ = nullptr;
        HideTipNow();
    }
}

void HintController::Show() {
    QWidget* w = target_;
    if (w == nullptr || !w->isEnabled() || !w->isVisible() || w->toolTip().isEmpty()) return;
    // Below the pointer: where it is now if it is still on the control.
    QPoint pos = QCursor::pos();
    if (!w->rect().contains(w->mapFromGlobal(pos))) pos = enterPos_;
    showingFor_ = w;
    sinceShowingLeft_.invalidate();
    QToolTip::showText(pos, w->toolTip(), w, QRect(), times_.hidePause);
}

}  // namespace ui
