// `TURLLabel`: a label that lights up under the pointer and has the desktop
// open its caption when a mouse button is pressed on it.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

#include "ui/detail/hand_cursor.h"

class QEnterEvent;
class QEvent;
class QMouseEvent;

namespace ui {

class TURLLabel : public QLabel {
    Q_OBJECT
    // In the order in which a form stores them.
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(bool Executable READ Executable WRITE SetExecutable)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(QColor HotColor READ HotColor WRITE SetHotColor)
    Q_PROPERTY(QColor PushedColor READ PushedColor WRITE SetPushedColor)

public:
    // What opens a caption. The program's is OpenWithDesktop; tests put in
    // their own so that no browser starts.
    using Opener = std::function<void(const QString& caption)>;

    // Stores the hand cursor in the application's cursor table under
    // kHandPointCursor (again, for every label) and takes it as the label's
    // pointer.
    explicit TURLLabel(QWidget* owner = nullptr);

    // The number of the label's pointer in the application's cursor table;
    // a number that holds no cursor gives the default pointer.
    int Cursor() const { return FCursor; }
    void SetCursor(int number);

    // A press of a mouse button opens the caption.
    bool Executable() const { return FExecutable; }
    void SetExecutable(bool on) { FExecutable = on; }

    // The font colour follows the pointer. The setters below repaint when
    // the value changes.
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool on);
    // The font colour while the pointer is over the label.
    QColor HotColor() const { return FHotColor; }
    void SetHotColor(const QColor& c);
    // The font colour after a mouse button was pressed on the label.
    QColor PushedColor() const { return FPushedColor; }
    void SetPushedColor(const QColor& c);

    // The colour the caption is drawn in.
    QColor FontColor() const;
    void SetFontColor(const QColor& c);

    // Replaces the opener of every label; gives back the one it replaced.
    static Opener SetOpener(Opener opener);
    // Hands the caption to the desktop (QDesktopServices::openUrl): an
    // address as it is, a caption without a scheme as a local file. Returns
    // at once; nothing is reported when the desktop cannot open it.
    static void OpenWithDesktop(const QString& caption);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click is a press like the first.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void MouseDown();
    void MouseUp();
    void MouseEnter();
    void MouseLeave();
    // Whether the pointer, where it is now, is over the label's client
    // rectangle: left and top edges inside, right and bottom edges outside.
    bool PointerInside() const;

    int FCursor = kHandPointCursor;
    bool FExecutable = false;
    bool FHotTrack = true;
    QColor FSavedColor = QColor(0, 0, 0);
    QColor FHotColor = QColor(0, 255, 255);
    QColor FPushedColor = QColor(255, 0, 0);
    // The pointer entered and has not left since.
    bool FEntered = false;
};

}  // namespace ui
