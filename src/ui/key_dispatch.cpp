#include "ui/key_dispatch.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QVariant>
#include <span>

#include "app/error_box.h"
#include "study/design.h"
#include "ui/main_window.h"
#include "ui/detail/text_area.h"

namespace ui {
namespace {

using study::design::Control;
using study::design::Kind;

std::span<const Control> MainWindowRows() {
    return study::design::ControlsOf(study::design::Window::Form1);
}

constexpr Qt::KeyboardModifiers kModifierMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool IsModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_unknown:
        case 0:
            return true;
        default:
            return false;
    }
}

// The control a key is meant for: the combo box for its own line edit, else
// the widget itself.
QWidget* ControlOf(QWidget* w) {
    for (QWidget* p = w; p != nullptr && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) != nullptr) return p;
    }
    return w;
}

// A control that takes typed text and line breaks for itself.
bool IsTextBox(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
           qobject_cast<const QTextEdit*>(w) != nullptr ||
           qobject_cast<const QLineEdit*>(w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

bool CanTakeFocus(const QWidget* w) {
    return w != nullptr && w->isEnabled() && w->isVisibleTo(w->window()) &&
           w->focusPolicy() != Qt::NoFocus;
}

void Press(QAbstractButton* button) {
    if (button != nullptr && button->isEnabled() && button->isVisibleTo(button->window())) {
        button->click();
    }
}

bool IsKey(const char* portable, QKeyCombination key) {
    if (portable == nullptr) return false;
    const QKeySequence seq = QKeySequence::fromString(QLatin1String(portable), QKeySequence::PortableText);
    return seq.count() == 1 && seq[0] == key;
}

struct MenuMatch {
    QAction* item = nullptr;
    bool enabled = false;  // the item and every menu above it
};

// The menu item of the design that the key runs (the first in menu order
// that shows it, study::design::KeyThatRuns). It runs when it and every
// menu above it are enabled.
MenuMatch Search(const QWidget& window, QKeyCombination key) {
    for (const Control& row : MainWindowRows()) {
        if (row.kind != Kind::MenuItem || !IsKey(study::design::KeyThatRuns(row), key)) continue;
        auto* item = window.findChild<QAction*>(QLatin1String(row.name));
        if (item == nullptr) continue;
        bool enabled = item->isEnabled();
        for (const Control* above = study::design::Find(row.window, row.parent ? row.parent : "");
             above != nullptr && above->kind == Kind::Menu;
             above = study::design::Find(row.window, above->parent ? above->parent : "")) {
            const auto* menu = window.findChild<QMenu*>(QLatin1String(above->name));
            enabled = enabled && menu != nullptr && menu->isEnabled() && menu->menuAction()->isEnabled();
        }
        return {item, enabled};
    }
    return {};
}

// The button of the main window that the key presses by the design, if any.
QAbstractButton* ButtonFor(const QWidget& window, QKeyCombination key) {
    for (const Control& row : MainWindowRows()) {
        if (row.kind == Kind::Button && IsKey(study::design::KeyThatRuns(row), key)) {
            return window.findChild<QAbstractButton*>(QLatin1String(row.name));
        }
    }
    return nullptr;
}

QKeyCombination CombinationOf(const QKeyEvent& key) {
    return QKeyCombination(key.modifiers() & kModifierMask, static_cast<Qt::Key>(key.key()));
}

}  // namespace

KeyDispatcher::KeyDispatcher(MainWindow& window, QObject* parent)
    : QObject(parent), window_(&window) {}

KeyDispatcher::~KeyDispatcher() {
    if (installed_) TextArea::SetKeyTaken(nullptr);
    if (installed_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void KeyDispatcher::Install() {
    if (installed_ || QCoreApplication::instance() == nullptr) return;
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { FocusChanged(now); });
    }
    // The text areas' context menus hint no key that this filter takes.
    TextArea::SetKeyTaken([this](const QKeySequence& key) {
        if (key.isEmpty()) return false;
        const QKeyCombination k = key[0];
        const QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers());
        return FindMenuShortcut(press) != nullptr;
    });
}

QAction* KeyDispatcher::FindMenuShortcut(const QKeyEvent& key) const {
    if (!window_ || IsModifierKey(key.key())) return nullptr;
    return Search(*window_, CombinationOf(key)).item;
}

bool KeyDispatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Shortcut) return PressMnemonic(watched, *static_cast<QShortcutEvent*>(event));
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    if (!watched->isWidgetType() || !window_) return false;
    bool used = false;
    app::Guarded(window_->Form().Messages(), [&] {
        used = HandleKey(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event),
                         type == QEvent::ShortcutOverride);
    });
    return used;
}

// Qt presses a button for its mnemonic only 100 ms later, from a timer, at
// whatever point the event loop has reached by then: inside a dialog that
// another command has opened meanwhile, too. Rule 2 takes Alt+Q before Qt
// sees it, except while the menu bar has the keyboard; there Qt's own
// mnemonic reaches the button, and it is pressed at once, as rule 2 would.
bool KeyDispatcher::PressMnemonic(QObject* watched, const QShortcutEvent& shortcut) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || shortcut.isAmbiguous() || !window_ || button->window() != window_.data()) {
        return false;
    }
    Press(button);
    return true;
}

bool KeyDispatcher::KeyboardTaken() const {
    if (!window_ || !window_->isEnabled()) return true;
    if (QApplication::activeModalWidget() != nullptr) return true;
    if (QApplication::activePopupWidget() != nullptr) return true;
    // The menu bar takes the keyboard while it is walked with the arrow keys:
    // it has the focus and an item of it is lit.
    const auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
    return bar != nullptr && bar->activeAction() != nullptr;
}

void KeyDispatcher::FocusChanged(QWidget* now) {
    if (!window_ || now == nullptr || now->window() != window_.data()) return;
    QMenuBar* bar = window_->MainMenu1();
    if (now != bar) {
        lastControl_ = now;
        return;
    }
    // Alt, Alt+F or Escape in an open menu light an item before the menu bar
    // takes the focus; an open menu leaves it alone.
    if (bar->activeAction() != nullptr || QApplication::activePopupWidget() != nullptr) return;
    QWidget* back = lastControl_.data();
    if (!CanTakeFocus(back)) back = NextTabStop(nullptr, true);
    if (back != nullptr) back->setFocus(Qt::MenuBarFocusReason);
}

// A ShortcutOverride comes first: accepting it keeps Qt's shortcuts (the
// menu bar's and the buttons' mnemonics) off the key, which then arrives as
// a KeyPress, where the rule acts.
bool KeyDispatcher::HandleKey(QWidget* receiver, QKeyEvent& key, bool shortcutOverride) {
    if (IsModifierKey(key.key()) || KeyboardTaken()) return false;

    const MenuMatch match = Search(*window_, CombinationOf(key));
    if (match.item != nullptr) {
        key.accept();
        if (!shortcutOverride && match.enabled) match.item->trigger();
        return true;
    }

    if (receiver->window() != window_.data()) return false;
    // A button's key (Alt+Q, with or without Shift) presses it.
    const Qt::KeyboardModifiers mods = key.modifiers() & kModifierMask & ~Qt::ShiftModifier;
    QAbstractButton* pressed = (mods & Qt::AltModifier)
        ? ButtonFor(*window_, QKeyCombination(mods, static_cast<Qt::Key>(key.key())))
        : nullptr;
    if (shortcutOverride) {
        if (pressed == nullptr) return false;
        key.accept();
        return true;
    }
    if (pressed != nullptr) {
        key.accept();
        Press(pressed);
        return true;
    }
    return HandleMainWindowKey(receiver, key);
}

bool KeyDispatcher::HandleMainWindowKey(QWidget* receiver, QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & kModifierMask;
    QWidget* control = ControlOf(receiver);
    auto* button = qobject_cast<QAbstractButton*>(control);

    switch (key.key()) {
        case Qt::Key_Q:
            if (button == nullptr || (mods != Qt::NoModifier && mods != Qt::ShiftModifier)) {
                return false;
            }
            key.accept();
            Press(window_->SakujoButton());
            return true;

        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods != Qt::NoModifier) return false;
            return PressEnter(receiver, control);

        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const bool forward = key.key() == Qt::Key_Tab && mods == Qt::NoModifier;
            const bool backward = mods == Qt::ShiftModifier ||
                                  (key.key() == Qt::Key_Backtab && mods == Qt::NoModifier);
            if (!forward && !backward) return false;
            key.accept();
            if (QWidget* next = NextTabStop(control, forward)) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            }
            return true;
        }

        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (button == nullptr || (mods & Qt::AltModifier)) return false;
            key.accept();
            MoveAmongSiblings(button, key.key() == Qt::Key_Right || key.key() == Qt::Key_Down);
            return true;

        default:
            return false;
    }
}

bool KeyDispatcher::PressEnter(QWidget* receiver, QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        Press(button);
        return true;
    }
    if (IsTextBox(control)) return false;
    // A key handed on from a focused child that left it alone is not the
    // parent's to act on.
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus != receiver && receiver->isAncestorOf(focus)) return false;
    // Used up even when the default button is disabled, so that an editable
    // combo box does not take Enter as "add the text to the list".
    Press(window_->DefaultButton());
    return true;
}

bool KeyDispatcher::MoveAmongSiblings(QWidget* button, bool forward) {
    QList<QWidget*> siblings;
    for (QWidget* w : TabOrder()) {
        if (w->parentWidget() == button->parentWidget()) siblings << w;
    }
    const qsizetype n = siblings.size();
    const qsizetype at = siblings.indexOf(button);
    if (at < 0) return false;
    for (qsizetype step = 1; step < n; ++step) {
        QWidget* w = siblings[((at + (forward ? step : -step)) % n + n) % n];
        if (CanTakeFocus(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

QList<QWidget*> KeyDispatcher::TabOrder() const {
    QList<QWidget*> order;
    if (!window_) return order;
    for (const Control* row : study::design::TabOrder(study::design::Window::Form1)) {
        QWidget* w = window_->findChild<QWidget*>(QLatin1String(row->name));
        if (w != nullptr && !order.contains(w)) order << w;
    }
    return order;
}

QWidget* KeyDispatcher::NextTabStop(QWidget* from, bool forward) const {
    if (!window_) return nullptr;
    const QList<QWidget*> stops = window_->TabStops();
    const QList<QWidget*> order = TabOrder();
    const qsizetype n = order.size();
    if (n == 0) return nullptr;
    qsizetype at = from != nullptr ? order.indexOf(ControlOf(from)) : -1;
    if (at < 0) at = forward ? -1 : n;
    for (qsizetype step = 1; step <= n; ++step) {
        QWidget* w = order[((at + (forward ? step : -step)) % n + n) % n];
        if (stops.contains(w) && CanTakeFocus(w)) return w;
    }
    return nullptr;
}

}  // namespace ui
