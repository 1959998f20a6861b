// What a screen reader is told about the program's windows: every control's
// role, name and description as Qt's accessibility interfaces give them, and
// the counters and the status strip, whose names read what they show and
// whose changes are announced.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop_support.h"
#include "keys_support.h"
#include "study/design.h"
#include "ui/about_box.h"
#include "ui/accessibility.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"

namespace test {
namespace {

using test::Cp932DeckBytes;
using test::SampleDeck;
using test::TempFolder;
using test::Script;
using test::Started;

struct Expected {
    const char* object;
    QAccessible::Role role;
    const char* name;  // UTF-8
};

// The main window at start, before any deck is loaded.
const Expected kMainWindow[] = {
    {"Panel1", QAccessible::Grouping, "問題の欄"},
    {"Memo1", QAccessible::EditableText, "問題"},
    {"Panel2", QAccessible::Grouping, "正解の欄"},
    {"Memo2", QAccessible::EditableText, "正解"},
    {"Panel3", QAccessible::Grouping, "解説の欄"},
    {"Memo3", QAccessible::EditableText, "解説"},
    {"Label4", QAccessible::StaticText, "問題番号、第 問"},
    {"nmon", QAccessible::StaticText, "未修の数、000"},
    {"kmon", QAccessible::StaticText, "完了の数、000"},
    {"zmon", QAccessible::StaticText, "総数、000"},
    // On Linux Qt names a combo box by its text (a label would be found
    // through a relation); its edit field carries the name (below).
    {"ComboBox1", QAccessible::ComboBox, "5"},
    {"BitBtn2", QAccessible::Button, "Timer"},
    {"Button6", QAccessible::Button, "英和／和英"},
    {"Button1", QAccessible::Button, "表示切替"},
    {"Miru", QAccessible::Button, "正解表示"},
    {"Button2", QAccessible::Button, "解説表示"},
    {"BitBtn1", QAccessible::Button, "閉じる"},
    {"Hozon", QAccessible::Button, "保存"},
    {"Yomikomi", QAccessible::Button, "読込"},
    {"Button3", QAccessible::Button, "戻る"},
    {"Sakujo", QAccessible::Button, "記憶完了(Q)"},
    {"Susumeru", QAccessible::Button, "次へ"},
    {"Panel4", QAccessible::StatusBar, "問題集の題名、Karteva"},
};

const Expected kAboutBox[] = {
    {"Panel1", QAccessible::Grouping, "バージョン情報の欄"},
    {"ProgramIcon", QAccessible::Graphic, "Karteva のアイコン"},
    {"ProductName", QAccessible::StaticText, "☆Karteva"},
    {"Version", QAccessible::StaticText, "Version 1.04"},
    {"Copyright", QAccessible::StaticText, study::design::Row(study::design::Window::AboutBox, "Copyright").text},
    {"URLLabel1", QAccessible::Link, study::design::Row(study::design::Window::AboutBox, "URLLabel1").text},
    {"Memo1", QAccessible::EditableText, "user.txt の内容"},
    {"OKButton", QAccessible::Button, "OK"},
};

QString Text(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* iface = Accessible(w);
    return iface != nullptr ? iface->text(which) : QString();
}

void ExpectTable(QWidget& window, const Expected* begin, const Expected* end) {
    for (const Expected* e = begin; e != end; ++e) {
        SCOPED_TRACE(e->object);
        auto* w = window.findChild<QWidget*>(QLatin1String(e->object));
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* iface = Accessible(w);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), e->role);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), e->name);
        const QString description = iface->text(QAccessible::Description);
        EXPECT_TRUE(HasJapanese(description)) << description.toStdString();
    }
}

// The window's own controls: the direct children of the window (or of its
// central area) and of its panels.
std::vector<QWidget*> Controls(QWidget& window, QWidget& area) {
    std::vector<QWidget*> out;
    for (QWidget* w : area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        out.push_back(w);
        if (w->objectName().startsWith(QLatin1String("Panel"))) {
            for (QWidget* inner : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                out.push_back(inner);
            }
        }
    }
    out.push_back(&window);
    return out;
}

void ExpectEveryControlNamedAndDescribed(QWidget& window, QWidget& area) {
    const std::vector<QWidget*> controls = Controls(window, area);
    ASSERT_GT(controls.size(), 5u);
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(Text(w, QAccessible::Name).trimmed().isEmpty());
        EXPECT_TRUE(HasJapanese(Text(w, QAccessible::Description)))
            << Text(w, QAccessible::Description).toStdString();
    }
}

TEST(Accessibility, TheMainWindowsControlsHaveTheirRolesNamesAndDescriptions) {
    TempFolder folder;
    Script script;
    Started s(folder.Path());
    ExpectTable(s.Window(), std::begin(kMainWindow), std::end(kMainWindow));
    ExpectEveryControlNamedAndDescribed(s.Window(), *s.Window().centralWidget());
    // The seconds box's edit field, where the typing goes, is named alike.
    auto* combo = qobject_cast<QComboBox*>(s.Control("ComboBox1"));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_EQ(combo->accessibleName(), QStringLiteral("タイマー秒数"));
    EXPECT_EQ(Text(combo->lineEdit(), QAccessible::Name), QStringLiteral("タイマー秒数"));
    EXPECT_TRUE(HasJapanese(Text(combo->lineEdit(), QAccessible::Description)));
}

// The menu items as a screen reader finds them under the menu bar: named
// by their texts (without the "&" of a mnemonic and without the key shown
// after a tab), with the key that runs them as their key binding; 表示切替
// shows Ctrl+A, which runs Add, and has none.
TEST(Accessibility, MenuItemsAreNamedByTheirTextsAndBoundToTheKeysThatRunThem) {
    struct Item {
        const char* name;
        const char* key;
    };
    const Item expected[] = {
        {"Load", "Ctrl+L"},       {"Save", "Ctrl+S"},        {"終了", "Ctrl+X"},
        {"Edit", "Ctrl+E"},       {"Add", "Ctrl+A"},         {"Change", "Ctrl+C"},
        {"戻る", "Ctrl+R"},       {"進む", "Ctrl+D"},        {"表示切替", ""},
        {"英和／和英切替え", "Ctrl+W"}, {"問題の最初へ", "Ctrl+G"}, {"タイマー始動", ""},
        {"タイマー解除", ""},     {"ランダム表示", ""},      {"ボックス １", ""},
        {"ボックス ２", ""},      {"ボックス ３", ""},       {"バージョン情報", ""},
    };
    TempFolder folder;
    Script script;
    Started s(folder.Path());
    QAccessibleInterface* bar = Accessible(s.Window().MainMenu1());
    ASSERT_NE(bar, nullptr);
    std::vector<QAccessibleInterface*> items;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* title = bar->child(i);
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(title->childCount(), 1) << title->text(QAccessible::Name).toStdString();
        QAccessibleInterface* menu = title->child(0);
        for (int j = 0; j < menu->childCount(); ++j) {
            QAccessibleInterface* item = menu->child(j);
            ASSERT_NE(item, nullptr);
            if (item->role() == QAccessible::MenuItem) items.push_back(item);
        }
    }
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        QAccessibleInterface* item = items[i];
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), expected[i].name);
        EXPECT_EQ(item->parent()->object(), item->object()->parent());
        QAccessibleActionInterface* action = item->actionInterface();
        ASSERT_NE(action, nullptr);
        ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        const QStringList keys = action->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(keys.join(QLatin1Char(';')).toStdString(), expected[i].key);
    }
}

TEST(Accessibility, TheAboutBoxsControlsHaveTheirRolesNamesAndDescriptions) {
    TempFolder folder;
    Script script;
    Started s(folder.Path());
    ui::TAboutBox& box = s.program->AboutBox();
    ExpectTable(box, std::begin(kAboutBox), std::end(kAboutBox));
    ExpectEveryControlNamedAndDescribed(box, box);
}

// One event that the program sent, with what the control read at that time.
struct Announced {
    std::string object;
    QAccessible::Event type;
    QString name;
    QString value;  // the event's value (value changes only)
};

class Announcements {
public:
    Announcements() {
        previous_ = ui::SetAccessibleEventObserver([this](QAccessibleEvent& e) {
            Announced a{e.object() != nullptr ? e.object()->objectName().toStdString() : "",
                        e.type(), {}, {}};
            if (QAccessibleInterface* iface = e.accessibleInterface()) {
                a.name = iface->text(QAccessible::Name);
            }
            if (e.type() == QAccessible::ValueChanged) {
                a.value = static_cast<QAccessibleValueChangeEvent&>(e).value().toString();
            }
            seen.push_back(a);
        });
    }
    ~Announcements() { ui::SetAccessibleEventObserver(std::move(previous_)); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;

    // The last event of `type` for `object`; fails when there is none.
    Announced Last(const char* object, QAccessible::Event type) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            if (it->object == object && it->type == type) return *it;
        }
        ADD_FAILURE() << "nothing announced for " << object;
        return {};
    }

    std::vector<Announced> seen;

private:
    ui::AccessibleEventObserver previous_;
};

struct Shown {
    const char* object;
    const char* name;   // what the reader says
    const char* value;  // what the control shows
};

void ExpectShown(const Started& s, const Announcements& heard, const std::vector<Shown>& shown) {
    for (const Shown& e : shown) {
        SCOPED_TRACE(e.object);
        QWidget* w = s.Control(e.object);
        EXPECT_EQ(Text(w, QAccessible::Name).toStdString(), e.name);
        EXPECT_EQ(Text(w, QAccessible::Value).toStdString(), e.value);
        const Announced named = heard.Last(e.object, QAccessible::NameChanged);
        EXPECT_EQ(named.name.toStdString(), e.name) << "read when the change was announced";
        const Announced valued = heard.Last(e.object, QAccessible::ValueChanged);
        EXPECT_EQ(valued.value.toStdString(), e.value);
    }
}

TEST(Accessibility, TheCountersAndTheStatusStripReadWhatShowCardWroteAndAnnounceIt) {
    TempFolder folder;
    Script script;
    Started s(folder.Path());
    Announcements heard;

    script.paths.push_back(SampleDeck(folder));
    qobject_cast<QAbstractButton*>(s.Control("Yomikomi"))->click();
    ExpectShown(s, heard,
                {{"Label4", "問題番号、第 0 問", "第 0 問"},
                 {"nmon", "未修の数、未修 2", "未修 2"},
                 {"kmon", "完了の数、完了 1", "完了 1"},
                 {"zmon", "総数、総数 3", "総数 3"},
                 {"Panel4", "問題集の題名、Unit 1", "Unit 1"}});

    heard.seen.clear();
    qobject_cast<QAbstractButton*>(s.Control("Susumeru"))->click();
    ExpectShown(s, heard, {{"Label4", "問題番号、第 1 問", "第 1 問"}});
}

TEST(Accessibility, ATitleIsReadAsItIsDrawnWithoutItsMnemonicMarks) {
    // "&&" draws one "&"; a lone "&" is not drawn (it underlines the next
    // character), also at the end.
    TempFolder folder;
    Script script;
    Started s(folder.Path());
    Announcements heard;
    script.paths.push_back(
        folder.Write("marks.dat", Cp932DeckBytes({"R&&D & Q&A&", "1", "12", "q", "a", "n"})));
    qobject_cast<QAbstractButton*>(s.Control("Yomikomi"))->click();
    ExpectShown(s, heard, {{"Panel4", "問題集の題名、R&D QA", "R&D  QA"}});
}

// The main window alone, without the program around it.
class LoneWindow : public ::testing::Test {
protected:
    LoneWindow() {
        services.Messages = &messages;
        services.UserTxtFolder = folder.Path();
        window = std::make_unique<ui::MainWindow>(services);
    }
    QWidget* Control(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }

    ui::QtMessageBoxes messages;
    TempFolder folder;
    ui::WindowServices services;
    std::unique_ptr<ui::MainWindow> window;
};

TEST_F(LoneWindow, ApplyingReplacesAnInterfaceQtMadeBeforeAndApplyingAgainChangesNothing) {
    auto* nmon = Control("nmon");
    ASSERT_NE(nmon, nullptr);
    // Qt's own interface of a plain widget, made before the names were given.
    QAccessibleInterface* before = Accessible(nmon);
    ASSERT_NE(before, nullptr);
    EXPECT_NE(before->role(), QAccessible::StaticText);

    ui::ApplyAccessibility(*window);
    QAccessibleInterface* applied = Accessible(nmon);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->role(), QAccessible::StaticText);
    EXPECT_EQ(applied->text(QAccessible::Name), QStringLiteral("未修の数、000"));

    ui::ApplyAccessibility(*window);
    EXPECT_EQ(Accessible(nmon), applied);
    EXPECT_EQ(nmon->accessibleName(), QStringLiteral("未修の数"));
}

TEST_F(LoneWindow, ShownTextIsEmptyForControlsThatShowNoCaption) {
    EXPECT_TRUE(ui::ShownText(Control("Memo1")).isEmpty());
    EXPECT_TRUE(ui::ShownText(nullptr).isEmpty());
    EXPECT_EQ(ui::ShownText(Control("Label4")), QStringLiteral("第   問"));
}

// A label still showing its design text is read as it is drawn after the
// form's code page changed (a UTF-8 deck loaded): its bytes are those of
// code page 932, which UTF-8 would misread.
TEST_F(LoneWindow, ShownTextIsTheTextDrawnWhateverTheFormsCodePage) {
    window->Form().CodePage = deck::CodePage::Utf8;
    EXPECT_EQ(ui::ShownText(Control("Label4")), QStringLiteral("第   問"));
    EXPECT_EQ(ui::ShownText(Control("Panel4")), QStringLiteral("Karteva"));
}

}  // namespace
}  // namespace test
