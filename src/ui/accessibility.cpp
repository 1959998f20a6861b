#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "study/controls.h"
#include "study/design.h"
#include "ui/detail/qt_controls.h"
#include "ui/text_bridge.h"

namespace ui {
namespace {

using study::design::Presented;

// The dynamic property that marks a control for the program's interface.
constexpr const char kPresentedProperty[] = "karteva.accessiblePresented";

// Between a control's name and the text it shows: a pause in speech.
constexpr char16_t kNameSeparator = u'、';

// The program's interface for the drawn controls and the link.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* w, Presented presented)
        : QAccessibleWidget(w, RoleOf(presented)), presented_(presented) {}

    Presented presented() const { return presented_; }

    QString text(QAccessible::Text t) const override {
        if (presented_ == Presented::Group) return QAccessibleWidget::text(t);
        switch (t) {
            case QAccessible::Name: {
                const QString name = widget()->accessibleName();
                const QString shown = ShownText(widget()).simplified();
                if (name.isEmpty()) return shown;
                if (shown.isEmpty()) return name;
                return name + QChar(kNameSeparator) + shown;
            }
            case QAccessible::Value:
                return ShownText(widget());
            default:
                return QAccessibleWidget::text(t);
        }
    }

    static QAccessible::Role RoleOf(Presented presented) {
        switch (presented) {
            case Presented::Group: return QAccessible::Grouping;
            case Presented::Counter: return QAccessible::StaticText;
            case Presented::Status: return QAccessible::StatusBar;
            case Presented::Link: return QAccessible::Link;
            case Presented::Plain: break;
        }
        return QAccessible::Client;
    }

private:
    Presented presented_;
};

QAccessibleInterface* ControlFactory(const QString& /*className*/, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    const QVariant presented = object->property(kPresentedProperty);
    if (!presented.isValid()) return nullptr;
    return new ControlAccessible(static_cast<QWidget*>(object), static_cast<Presented>(presented.toInt()));
}

QAccessibleInterface* MenuItemFactory(const QString& className, QObject* object);

void InstallFactoryOnce() {
    // Factories installed later are asked first: this one comes before Qt's.
    static const bool installed = (QAccessible::installFactory(&ControlFactory),
                                   QAccessible::installFactory(&MenuItemFactory), true);
    (void)installed;
}

// Marks the control for the program's interface and drops an interface Qt
// may already have made for it, so that the next query makes the program's.
void UseControlInterface(QWidget* w, Presented presented) {
    w->setProperty(kPresentedProperty, static_cast<int>(presented));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    const auto* own = dynamic_cast<const ControlAccessible*>(iface);
    if (iface != nullptr && (own == nullptr || own->presented() != presented)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

QWidget* Control(QWidget& window, const char* name) {
    const QLatin1String objectName(name);
    if (window.objectName() == objectName) return &window;
    return window.findChild<QWidget*>(objectName);
}

AccessibleEventObserver& Observer() {
    static AccessibleEventObserver observer;
    return observer;
}

// The text without its mnemonic marks, as Qt draws a text with
// Qt::TextShowMnemonic: "&&" is one "&", a lone "&" is not drawn.
QString WithoutMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (++i == text.size()) break;
        }
        out += text[i];
    }
    return out;
}

// The dynamic property that marks a menu item of the program's menus; it
// holds the key that runs the item ("" for none).
constexpr const char kMenuItemProperty[] = "karteva.menuItemKey";

// A menu item as a screen reader reads it: named by its text alone (the key
// the menu shows after a tab is no part of its name), with the key that
// really runs it as its key binding. An item whose shown key runs another
// item has none.
class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* item, QString key)
        : menu_(menu), item_(item), key_(std::move(key)) {}

    bool isValid() const override { return menu_ && item_; }
    QObject* object() const override { return item_; }
    QWindow* window() const override { return menu_ ? menu_->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return WithoutMnemonics(item_->text().section(QLatin1Char('\t'), 0, 0));
            case QAccessible::Accelerator:
                return key_;
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!menu_) return {};
        return menu_->actionGeometry(item_).translated(menu_->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!menu_ || !menu_->isVisible() || !item_->isVisible()) s.invisible = true;
        if (menu_ && menu_->activeAction() == item_) s.focused = true;
        if (menu_ && menu_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, menu_)) {
            s.hotTracked = true;
        }
        s.disabled = !item_->isEnabled();
        s.checkable = item_->isCheckable();
        s.checked = item_->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && item_->isEnabled()) item_->trigger();
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name != pressAction() || key_.isEmpty()) return {};
        return {key_};
    }

private:
    QPointer<QMenu> menu_;
    QPointer<QAction> item_;
    QString key_;
};

QAccessibleInterface* MenuItemFactory(const QString& /*className*/, QObject* object) {
    auto* item = qobject_cast<QAction*>(object);
    if (item == nullptr) return nullptr;
    const QVariant key = item->property(kMenuItemProperty);
    if (!key.isValid()) return nullptr;
    for (QObject* shownIn : item->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(shownIn)) return new MenuItemAccessible(menu, item, key.toString());
    }
    return nullptr;
}

// Marks the menu item for the program's interface, with the key that runs
// it, and drops an interface Qt may already have made for it.
void UseMenuItemInterface(QAction* item, const char* keyThatRuns) {
    const QString key = keyThatRuns != nullptr ? QString::fromUtf8(keyThatRuns) : QString();
    if (item->property(kMenuItemProperty) == QVariant(key)) return;
    item->setProperty(kMenuItemProperty, key);
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

void Send(QAccessibleEvent& event) {
    if (const AccessibleEventObserver& observer = Observer()) observer(event);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void ApplyAccessibility(QWidget& window) {
    InstallFactoryOnce();
    for (const study::design::Control& row : study::design::Controls()) {
        // The rows of this window: its own row names it.
        const study::design::Control& windowRow = study::design::ControlsOf(row.window).front();
        if (window.objectName() != QLatin1String(windowRow.name)) continue;
        if (row.kind == study::design::Kind::MenuItem) {
            if (auto* item = window.findChild<QAction*>(QLatin1String(row.name))) {
                UseMenuItemInterface(item, study::design::KeyThatRuns(row));
            }
            continue;
        }
        if (row.description == nullptr) continue;
        QWidget* w = Control(window, row.name);
        if (w == nullptr) continue;
        const Presented presented = study::design::PresentedAs(row.kind);
        if (presented != Presented::Plain) UseControlInterface(w, presented);
        const QString name = row.accessibleName != nullptr ? QString::fromUtf8(row.accessibleName) : QString();
        const QString description = QString::fromUtf8(row.description);
        if (w->accessibleName() != name) w->setAccessibleName(name);
        if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
        // The seconds box's edit field is what takes the focus and the
        // typing: it is told by the same words.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->lineEdit()) {
            combo->lineEdit()->setAccessibleName(name);
            combo->lineEdit()->setAccessibleDescription(description);
        }
    }
}

void AccessibleTextChanged(QWidget* control) {
    if (control == nullptr) return;
    QAccessibleEvent named(control, QAccessible::NameChanged);
    Send(named);
    QAccessibleValueChangeEvent valued(control, ShownText(control));
    Send(valued);
}

QString ShownText(const QWidget* control) {
    // The text drawn: its bytes may be of another code page than the form's
    // now (a design text after a UTF-8 deck was loaded).
    if (const auto* label = dynamic_cast<const CaptionLabel*>(control)) return WithoutMnemonics(label->text());
    if (const auto* panel = dynamic_cast<const StatusPanel*>(control)) return WithoutMnemonics(panel->text());
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    return {};
}

AccessibleEventObserver SetAccessibleEventObserver(AccessibleEventObserver observer) {
    return std::exchange(Observer(), std::move(observer));
}

}  // namespace ui
