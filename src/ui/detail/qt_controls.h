// The window's own drawn controls (labels and panels) and the Qt bindings of
// the control interfaces the study logic reaches the window through.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <string>

#include "deck/code_page.h"
#include "study/controls.h"

class QAbstractButton;
class QAction;
class QComboBox;

namespace ui {

// A one-line caption. "&" marks the next character as a mnemonic (drawn
// underlined, "&&" draws one "&").
class CaptionText {
public:
    // From bytes of the code page bound: kept, so reading gives them back.
    void SetBytes(const std::string& bytes);
    // A text of the window's design.
    void SetText(const QString& text);
    const std::string& Bytes() const { return bytes_; }
    const QString& Text() const { return text_; }
    // The code page of the bytes: the one at `cp` from now on (the form's);
    // code page 932 until bound.
    void BindCodePage(const deck::CodePage& cp) { codePage_ = &cp; }
    deck::CodePage CodePageNow() const { return codePage_ != nullptr ? *codePage_ : deck::CodePage::Cp932; }

private:
    std::string bytes_;
    QString text_;
    const deck::CodePage* codePage_ = nullptr;
};

// A label: one line, left-aligned, on the window's background. It keeps its
// left and top edge and widens to fit its text (never narrower than its
// design size).
class CaptionLabel : public QWidget, public study::ILabel {
public:
    CaptionLabel(const QString& text, const QRect& design, QWidget* parent);

    std::string Caption() const override { return caption_.Bytes(); }
    void SetCaption(const std::string& s) override;
    QString text() const { return caption_.Text(); }
    void BindCodePage(const deck::CodePage& cp) { caption_.BindCodePage(cp); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Fit();

    CaptionText caption_;
    QSize designSize_;
};

// Panels 1 to 3: a raised outer and a lowered inner bevel, one pixel each.
class BevelPanel : public QWidget {
public:
    BevelPanel(const QRect& geometry, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The status strip `Panel4`: one lowered bevel, its caption centred in both
// directions and cut off where it does not fit.
class StatusPanel : public QFrame, public study::ILabel {
public:
    StatusPanel(const QString& text, const QRect& geometry, QWidget* parent);

    std::string Caption() const override { return caption_.Bytes(); }
    void SetCaption(const std::string& s) override;
    QString text() const { return caption_.Text(); }
    void BindCodePage(const deck::CodePage& cp) { caption_.BindCodePage(cp); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CaptionText caption_;
};

// A push button of this window. Enter is left to the window's keyboard rules
// (Qt would click a default button on Enter by itself).
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// --- Bindings of Qt's own widgets ---

class WindowCaption : public study::IWindow {
public:
    explicit WindowCaption(QWidget* window) : window_(window) {}
    void SetDesign(const QString& text);
    std::string Caption() const override { return caption_.Bytes(); }
    void SetCaption(const std::string& s) override;
    void BindCodePage(const deck::CodePage& cp) { caption_.BindCodePage(cp); }

private:
    QWidget* window_;
    CaptionText caption_;
};

class ButtonControl : public study::IButton {
public:
    explicit ButtonControl(QAbstractButton* button);
    bool Enabled() const override;
    void SetFocus() override;
    void SetEnabled(bool e) override;
    std::string Caption() const override { return caption_.Bytes(); }
    void SetCaption(const std::string& s) override;
    void BindCodePage(const deck::CodePage& cp) { caption_.BindCodePage(cp); }

private:
    QAbstractButton* button_;
    CaptionText caption_;
};

// A menu item. Its check mark is the logic's: Qt's own toggling of a
// checkable action on a click is undone before the click's handler runs.
class MenuItemControl : public study::IMenuItem {
public:
    explicit MenuItemControl(QAction* action);
    ~MenuItemControl() override;
    MenuItemControl(const MenuItemControl&) = delete;
    MenuItemControl& operator=(const MenuItemControl&) = delete;
    bool Enabled() const override;
    void SetEnabled(bool e) override;
    bool Checked() const override { return checked_; }
    void SetChecked(bool c) override;

private:
    void Resync();

    QAction* action_;
    QMetaObject::Connection resync_;
    bool checked_ = false;
};

// The edit field of the seconds box. Its period is read in Latin digits,
// and an input method in Japanese mode types "２" for 2: the field hands
// the input method none of its keys (this Qt's ibus module passes no
// input-method hints on, and a combo box answers the input method's
// questions from its field).
class SecondsEdit final : public QLineEdit {
public:
    explicit SecondsEdit(QWidget* parent) : QLineEdit(parent) {}
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

class ComboText : public study::ITextField {
public:
    explicit ComboText(QComboBox* combo) : combo_(combo) {}
    std::string Text() const override;
    // The code page Text gives: the one at `cp` (the form's); code page 932
    // until bound.
    void BindCodePage(const deck::CodePage& cp) { codePage_ = &cp; }

private:
    QComboBox* combo_;
    const deck::CodePage* codePage_ = nullptr;
};

}  // namespace ui
