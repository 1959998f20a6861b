#include "ui/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace ui {
namespace {

// Watches every widget's paint (the window's own may not come first, or at
// all, when its children cover it), and goes once it has seen one of the
// window's.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> then)
        : QObject(window), window_(window), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (then_ && e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == window_) {
            qApp->removeEventFilter(this);
            // Posted, so that it runs once this paint pass is over.
            QTimer::singleShot(0, window_, std::exchange(then_, nullptr));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> then_;
};

}  // namespace

void RunAfterFirstPaint(QWidget* window, std::function<void()> then) {
    new FirstPaintWatch(window, std::move(then));
}

}  // namespace ui
