// The hints of the main window's controls: shown below the pointer once it
// has rested on the control for a while, gone after a while or when the
// pointer leaves, never on a disabled control.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

struct HintTimes {
    int pause = 500;       // rest before a hint shows
    int shortPause = 50;   // the same, moving straight on from a showing hint
    int hidePause = 2500;  // how long a hint stays
};

class HintController : public QObject {
public:
    explicit HintController(QObject* parent = nullptr, HintTimes times = {});

    // Shows `w`'s toolTip() as its hint, in place of Qt's own tooltips.
    void Watch(QWidget* w);
    const HintTimes& Times() const { return times_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Enter(QWidget* w, QPoint globalPos);
    void Leave(QWidget* w);
    void Cancel();
    void Show();
    bool TipShowingFor(QWidget* w) const;

    HintTimes times_;
    QTimer wake_;
    QPointer<QWidget> target_;
    QPoint enterPos_;
    QPointer<QWidget> showingFor_;
    QElapsedTimer sinceShowingLeft_;
};

}  // namespace ui
