#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>
#include <iterator>
#include <utility>

#include "study/controls.h"
#include "ui/text_bridge.h"

namespace ui {
namespace {

// How a control is presented, beyond what Qt makes of its class.
enum class Kind {
    Plain,    // Qt's own interface, with the name and description below
    Group,    // a panel that frames other controls
    Counter,  // a label whose text is a count: its name reads the text too
    Status,   // the status strip: its name reads the deck title too
    Link,     // the link label: a link named by its address
};

// The dynamic property that marks a control for the program's interface.
constexpr const char kKindProperty[] = "karteva.accessibleKind";

struct Entry {
    const char* object;       // object name; the window itself by its own
    const char* name;         // null: the control's own text names it
    const char* description;
    Kind kind;
};

// The main window, "Form1".
constexpr Entry kMainWindow[] = {
    {"Form1", nullptr, "問題集の問題を一問ずつ表示して覚えるための画面", Kind::Plain},
    {"Panel1", "問題の欄", "問題を表示する枠", Kind::Group},
    {"Memo1", "問題", "問題の文。編集では新しい問題をここに入力します", Kind::Plain},
    {"Panel2", "正解の欄", "正解を表示する枠", Kind::Group},
    {"Memo2", "正解", "問題の正解。正解表示で見えるようになります", Kind::Plain},
    {"Panel3", "解説の欄", "解説を表示する枠", Kind::Group},
    {"Memo3", "解説", "問題の解説。解説表示で見えるようになります", Kind::Plain},
    {"Label4", "問題番号", "表示している問題の番号", Kind::Counter},
    {"nmon", "未修の数", "まだ覚えていない問題の数", Kind::Counter},
    {"kmon", "完了の数", "記憶完了にした問題の数", Kind::Counter},
    {"zmon", "総数", "問題集にある問題の数", Kind::Counter},
    {"ComboBox1", "タイマー秒数", "自動表示で次の問題へ進むまでの秒数", Kind::Plain},
    {"BitBtn2", nullptr, "自動表示タイマーを始動または解除します", Kind::Plain},
    {"Button6", nullptr, "問題と正解を入れ替えます（英和・和英の切替え）", Kind::Plain},
    {"Button1", nullptr, "問題だけ、問題と解説、全部の表示を順に切り替えます", Kind::Plain},
    {"Miru", nullptr, "正解を表示します", Kind::Plain},
    {"Button2", nullptr, "解説を表示します", Kind::Plain},
    {"BitBtn1", nullptr, "プログラムを終了します。保存していない変更は失われます", Kind::Plain},
    {"Hozon", nullptr, "問題集をファイルに保存します", Kind::Plain},
    {"Yomikomi", nullptr, "問題ファイルを読み込みます", Kind::Plain},
    {"Button3", "戻る", "前の問題に戻ります", Kind::Plain},
    {"Sakujo", nullptr, "この問題を覚えたことにして、問題集の後ろへ回します", Kind::Plain},
    {"Susumeru", "次へ", "次の問題へ進みます", Kind::Plain},
    {"Panel4", "問題集の題名", "読み込んだ問題集の題名", Kind::Status},
};

// The About box, "AboutBox".
constexpr Entry kAboutBox[] = {
    {"AboutBox", nullptr, "プログラムの名前、版、作者と user.txt の内容", Kind::Plain},
    {"Panel1", "バージョン情報の欄", "プログラムの情報を表示する枠", Kind::Group},
    {"ProgramIcon", "Karteva のアイコン", "アプリケーションのアイコン", Kind::Plain},
    {"ProductName", nullptr, "製品名", Kind::Plain},
    {"Version", nullptr, "版数", Kind::Plain},
    {"Copyright", nullptr, "著作権の表示", Kind::Plain},
    {"URLLabel1", nullptr, "作者のウェブページ。マウスのボタンを押すと開きます", Kind::Link},
    {"Memo1", "user.txt の内容", "user.txt の全文。書き換えても保存されません", Kind::Plain},
    {"OKButton", nullptr, "この画面を閉じます", Kind::Plain},
};

struct WindowTable {
    const char* window;
    const Entry* begin;
    const Entry* end;
};

constexpr WindowTable kWindows[] = {
    {"Form1", std::begin(kMainWindow), std::end(kMainWindow)},
    {"AboutBox", std::begin(kAboutBox), std::end(kAboutBox)},
};

// Between a control's name and the text it shows: a pause in speech.
constexpr char16_t kNameSeparator = u'、';

// The program's interface for the drawn controls and the link.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* w, Kind kind) : QAccessibleWidget(w, RoleOf(kind)), kind_(kind) {}

    Kind kind() const { return kind_; }

    QString text(QAccessible::Text t) const override {
        if (kind_ == Kind::Group) return QAccessibleWidget::text(t);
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

    static QAccessible::Role RoleOf(Kind kind) {
        switch (kind) {
            case Kind::Group: return QAccessible::Grouping;
            case Kind::Counter: return QAccessible::StaticText;
            case Kind::Status: return QAccessible::StatusBar;
            case Kind::Link: return QAccessible::Link;
            case Kind::Plain: break;
        }
        return QAccessible::Client;
    }

private:
    Kind kind_;
};

QAccessibleInterface* ControlFactory(const QString& /*className*/, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    const QVariant kind = object->property(kKindProperty);
    if (!kind.isValid()) return nullptr;
    return new ControlAccessible(static_cast<QWidget*>(object), static_cast<Kind>(kind.toInt()));
}

void InstallFactoryOnce() {
    // Factories installed later are asked first: this one comes before Qt's.
    static const bool installed = (QAccessible::installFactory(&ControlFactory), true);
    (void)installed;
}

// Marks the control for the program's interface and drops an interface Qt
// may already have made for it, so that the next query makes the program's.
void UseControlInterface(QWidget* w, Kind kind) {
    w->setProperty(kKindProperty, static_cast<int>(kind));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    const auto* own = dynamic_cast<const ControlAccessible*>(iface);
    if (iface != nullptr && (own == nullptr || own->kind() != kind)) {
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

void Send(QAccessibleEvent& event) {
    if (const AccessibleEventObserver& observer = Observer()) observer(event);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void ApplyAccessibility(QWidget& window) {
    InstallFactoryOnce();
    for (const WindowTable& table : kWindows) {
        if (window.objectName() != QLatin1String(table.window)) continue;
        for (const Entry* e = table.begin; e != table.end; ++e) {
            QWidget* w = Control(window, e->object);
            if (w == nullptr) continue;
            if (e->kind != Kind::Plain) UseControlInterface(w, e->kind);
            const QString name = e->name != nullptr ? QString::fromUtf8(e->name) : QString();
            const QString description = QString::fromUtf8(e->description);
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
}

void AccessibleTextChanged(QWidget* control) {
    if (control == nullptr) return;
    QAccessibleEvent named(control, QAccessible::NameChanged);
    Send(named);
    QAccessibleValueChangeEvent valued(control, ShownText(control));
    Send(valued);
}

QString ShownText(const QWidget* control) {
    if (const auto* label = dynamic_cast<const study::ILabel*>(control)) {
        return WithoutMnemonics(FromCp932(label->Caption()));
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    return {};
}

AccessibleEventObserver SetAccessibleEventObserver(AccessibleEventObserver observer) {
    return std::exchange(Observer(), std::move(observer));
}

}  // namespace ui
