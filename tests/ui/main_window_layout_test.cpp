// What the main window is made of: every control with its place, size,
// text, font, colour, state, Tab stop and hint; the menu tree; the window
// itself. Read from the real widgets after start-up (no user.txt).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main_window_support.h"
#include "support/sjis.h"
#include "ui/memo_box.h"
#include "ui/pictures.h"
#include "ui/qt_controls.h"

namespace main_window_test {
namespace {

using testing_support::Sj;

const QColor kMaroon(128, 0, 0), kRed(255, 0, 0), kGreen(0, 128, 0), kNavy(0, 0, 128),
    kOlive(128, 128, 0), kTeal(0, 128, 128);

enum class Focus { None, Stop, Skipped };

struct Control {
    const char* name;
    const char* parent;  // "" for the window's client area
    QRect rect;
    const char* text;  // as shown (the boxes: their lines, "\n" between)
    int pixels;
    bool bold;
    bool italic;
    QColor colour;
    bool enabled;
    Focus focus;
    const char* hint;
};

// Labels take their design size at least and widen to fit their text.
bool IsLabel(const char* name) {
    const std::string n = name;
    return n == "Label4" || n == "nmon" || n == "kmon" || n == "zmon";
}

const Control kControls[] = {
    {"Panel1", "", {4, 1, 436, 91}, "", 12, false, false, kMaroon, true, Focus::None, ""},
    {"Memo1", "Panel1", {4, 3, 428, 85}, "  Karteva  Ver 1.04", 21, true, false, kGreen, true, Focus::Stop, ""},
    {"Panel2", "", {4, 95, 436, 91}, "", 12, false, false, kMaroon, true, Focus::None, ""},
    {"Memo2", "Panel2", {4, 4, 429, 84}, "  Box2\n\n\n\n", 16, false, false, kMaroon, true, Focus::Stop, ""},
    {"Panel3", "", {4, 188, 436, 91}, "", 12, false, false, kMaroon, true, Focus::None, ""},
    {"Memo3", "Panel3", {4, 3, 429, 85}, "  Box3\n\n", 16, false, false, kNavy, true, Focus::Stop, ""},
    {"Label4", "", {450, 4, 51, 15}, "第   問", 15, true, false, kNavy, true, Focus::None, ""},
    {"nmon", "", {451, 25, 28, 15}, "000", 15, true, false, kRed, true, Focus::None, ""},
    {"kmon", "", {451, 45, 28, 15}, "000", 15, true, false, kGreen, true, Focus::None, ""},
    {"zmon", "", {451, 64, 28, 15}, "000", 15, true, false, kOlive, true, Focus::None, ""},
    {"ComboBox1", "", {454, 95, 65, 20}, "5", 12, false, false, kMaroon, true, Focus::Skipped, "タイマー秒数設定"},
    {"BitBtn2", "", {447, 120, 75, 26}, "Timer", 12, false, false, kMaroon, false, Focus::Skipped, "自動表示タイマー"},
    {"Button6", "", {447, 150, 75, 26}, "英和／和英", 12, false, false, kMaroon, true, Focus::Skipped, "英和・和英の切替えをします。"},
    {"Button1", "", {447, 180, 75, 26}, "表示切替", 12, false, false, kMaroon, true, Focus::Skipped, ""},
    {"Miru", "", {447, 209, 75, 26}, "正解表示", 12, false, false, kMaroon, true, Focus::Stop, "正解を見ますか。"},
    {"Button2", "", {447, 239, 75, 26}, "解説表示", 12, false, false, kMaroon, true, Focus::Stop, ""},
    {"BitBtn1", "", {4, 281, 80, 30}, "閉じる", 12, false, false, kMaroon, true, Focus::Skipped, ""},
    {"Hozon", "", {86, 281, 80, 30}, "保存", 12, false, false, kMaroon, true, Focus::Stop, "記憶完了の操作をしたら、終了前に必ず保存。"},
    {"Yomikomi", "", {167, 281, 80, 30}, "読込", 12, false, false, kMaroon, true, Focus::Stop, "最初に、問題ファイルを読み込んで下さい"},
    {"Button3", "", {249, 281, 80, 30}, "<<", 12, false, false, kMaroon, false, Focus::Skipped, ""},
    {"Sakujo", "", {331, 281, 94, 30}, "記憶完了(&Q)", 12, false, false, kMaroon, false, Focus::Stop, ""},
    {"Susumeru", "", {427, 281, 94, 30}, ">>", 19, true, false, kGreen, false, Focus::Stop, "次へ進みます。"},
    {"Panel4", "", {4, 315, 518, 21}, "Karteva", 12, true, true, kTeal, true, Focus::None, ""},
};

QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* l = dynamic_cast<ui::CaptionLabel*>(w)) return l->text();
    if (auto* p = dynamic_cast<ui::StatusPanel*>(w)) return p->text();
    return QString();
}

QPalette::ColorRole TextRole(QWidget* w) {
    if (qobject_cast<QAbstractButton*>(w)) return QPalette::ButtonText;
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w)) return QPalette::Text;
    return QPalette::WindowText;
}

using MainWindowLayout = WindowTest;

TEST_F(MainWindowLayout, EveryControlAsDesigned) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget* w = Find(c.name);
        ASSERT_NE(w, nullptr);
        QWidget* parent = *c.parent ? Find(c.parent) : Window().centralWidget();
        EXPECT_EQ(w->parentWidget(), parent);
        if (IsLabel(c.name)) {
            EXPECT_EQ(w->pos(), c.rect.topLeft());
            EXPECT_GE(w->width(), c.rect.width());
            EXPECT_GE(w->height(), c.rect.height());
            EXPECT_LE(w->fontMetrics().horizontalAdvance(TextOf(w)), w->width());
        } else {
            EXPECT_EQ(w->geometry(), c.rect);
        }
        EXPECT_EQ(TextOf(w), QString::fromUtf8(c.text));

        const QFont f = w->font();
        EXPECT_EQ(f.family(), QStringLiteral("ＭＳ Ｐゴシック"));
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("IPAPGothic")) << "the substitute face";
        EXPECT_EQ(f.pixelSize(), c.pixels);
        EXPECT_EQ(f.bold(), c.bold);
        EXPECT_EQ(f.italic(), c.italic);
        EXPECT_EQ(w->palette().color(QPalette::Active, TextRole(w)), c.colour);

        EXPECT_EQ(w->isEnabled(), c.enabled);
        EXPECT_TRUE(w->isVisibleTo(&Window()));
        switch (c.focus) {
            case Focus::None: EXPECT_EQ(w->focusPolicy(), Qt::NoFocus); break;
            case Focus::Stop: EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus); break;
            case Focus::Skipped: EXPECT_EQ(w->focusPolicy(), Qt::ClickFocus); break;
        }
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.hint));
    }
}

TEST_F(MainWindowLayout, TheWindow) {
    EXPECT_EQ(Window().objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("☆Tavrin☆ "));
    EXPECT_EQ(Window().Form().BaseCaption, Sj("☆Tavrin☆ "));
    ShowWindow();
    EXPECT_EQ(Window().windowHandle()->title(), QStringLiteral("☆Tavrin☆ "))
        << "nothing appended to the caption";
    EXPECT_EQ(Window().frameGeometry().topLeft(), QPoint(23, 43));
    // The client area below the menu bar holds every control.
    QWidget* client = Window().centralWidget();
    EXPECT_GE(client->y(), Window().menuBar()->geometry().bottom());
    EXPECT_GE(client->width(), 522);
    EXPECT_GE(client->height(), 336);
    EXPECT_LE(client->width(), 534);
    for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(client->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_EQ(client->palette().color(QPalette::Window),
              client->palette().color(QPalette::Button)) << "button face";
    // The window font: 12 px, maroon, regular.
    EXPECT_EQ(client->font().pixelSize(), 12);
    EXPECT_FALSE(client->font().bold());
    EXPECT_EQ(client->palette().color(QPalette::Active, QPalette::WindowText), kMaroon);
    EXPECT_EQ(Window().Timer1()->interval(), 1000);
    EXPECT_TRUE(Window().Timer1()->isActive());
    EXPECT_EQ(QApplication::focusWidget(), Find("Yomikomi")) << "the first Tab stop";
}

TEST_F(MainWindowLayout, WindowCaptionIsShownAsSet) {
    // "[*]" would otherwise be read as the place of a modified mark.
    const std::string caption = Sj("☆Tavrin - /tmp/a[*]b.dat");
    Window().Form().Ctl().Form1->SetCaption(caption);
    ShowWindow();
    EXPECT_EQ(Window().windowHandle()->title(), QStringLiteral("☆Tavrin - /tmp/a[*]b.dat"));
    EXPECT_EQ(Window().Form().Ctl().Form1->Caption(), caption);
}

TEST_F(MainWindowLayout, TabStopsInTheirOrder) {
    const char* expected[] = {"Yomikomi", "Susumeru", "Button2", "Miru", "Sakujo",
                              "Hozon",    "Memo1",    "Memo2",   "Memo3"};
    const QList<QWidget*> stops = Window().TabStops();
    ASSERT_EQ(stops.size(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(stops[i]->objectName(), QLatin1String(expected[i]));
    // Qt's focus chain visits the Tab stops in that order, and only them.
    QList<QWidget*> chain;
    QWidget* w = stops.front();
    do {
        if (w->focusPolicy() & Qt::TabFocus) chain << w;
        w = w->nextInFocusChain();
    } while (w != stops.front() && chain.size() < 50);
    EXPECT_EQ(chain, stops);
    QComboBox* combo = Find<QComboBox>("ComboBox1");
    EXPECT_FALSE(combo->lineEdit()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(Window().DefaultButton(), Find("Susumeru"));
    EXPECT_EQ(Window().SakujoButton(), Find("Sakujo"));
}

TEST_F(MainWindowLayout, TheSecondsBox) {
    QComboBox* combo = Find<QComboBox>("ComboBox1");
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->maxVisibleItems(), 8);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, QStringList({"2", "4", "6", "8", "10"}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("5"));
    EXPECT_EQ(combo->completer(), nullptr) << "typing 1 must not turn into 10";
    // A typed value that is not in the list is what the logic reads.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), "3");
    EXPECT_EQ(Window().Form().Ctl().ComboBox1->Text(), "3");
}

struct Item {
    const char* name;
    const char* caption;  // as the item shows it, shortcut after a tab
    QKeySequence key;
    bool enabled;
};
struct MenuCase {
    const char* name;
    const char* caption;
    std::vector<Item> items;
};

QKeySequence Ctrl(Qt::Key k) { return QKeySequence(Qt::CTRL | k); }

TEST_F(MainWindowLayout, TheMenuTree) {
    const MenuCase menus[] = {
        {"File1", "ファイル (&F)",
         {{"Open1", "&Load\tCtrl+L", Ctrl(Qt::Key_L), true},
          {"K2", "&Save\tCtrl+S", Ctrl(Qt::Key_S), true},
          {"N1", "", {}, true},
          {"Exit1", "終了\tCtrl+X", Ctrl(Qt::Key_X), true}}},
        {"edit", "編集 (&E)",
         {{"K3", "&Edit\tCtrl+E", Ctrl(Qt::Key_E), true},
          {"Add1", "&Add\tCtrl+A", Ctrl(Qt::Key_A), true},
          {"Change1", "&Change\tCtrl+C", Ctrl(Qt::Key_C), true}}},
        {"K13", "操 作 (&P) ",
         {{"Modoru", "戻る\tCtrl+R", Ctrl(Qt::Key_R), false},
          {"K12", "進む\tCtrl+D", Ctrl(Qt::Key_D), true},
          {"K8", "表示切替\tCtrl+A", Ctrl(Qt::Key_A), true},
          {"K4", "英和／和英切替え\tCtrl+W", Ctrl(Qt::Key_W), true},
          {"K5", "問題の最初へ\tCtrl+G", Ctrl(Qt::Key_G), true},
          {"N2", "タイマー始動", {}, false},
          {"N3", "タイマー解除", {}, false},
          {"N4", "ランダム表示", {}, true}}},
        {"K9", "フォント",
         {{"K10", "ボックス １", {}, true},
          {"K11", "ボックス ２", {}, true},
          {"K1", "ボックス ３", {}, true}}},
        {"K6", "お知らせ", {{"K7", "バージョン情報", {}, true}}},
    };
    QMenuBar* bar = Window().MainMenu1();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, Window().menuBar());
    const QList<QAction*> tops = bar->actions();
    ASSERT_EQ(tops.size(), 5);
    for (int m = 0; m < 5; ++m) {
        const MenuCase& mc = menus[m];
        SCOPED_TRACE(mc.name);
        QAction* top = tops[m];
        EXPECT_EQ(top->objectName(), QLatin1String(mc.name));
        EXPECT_EQ(top->text(), QString::fromUtf8(mc.caption));
        EXPECT_TRUE(top->isEnabled());
        ASSERT_NE(top->menu(), nullptr);
        const QList<QAction*> items = top->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(mc.items.size()));
        for (std::size_t i = 0; i < mc.items.size(); ++i) {
            const Item& it = mc.items[i];
            QAction* a = items[static_cast<qsizetype>(i)];
            SCOPED_TRACE(it.name);
            EXPECT_EQ(a->objectName(), QLatin1String(it.name));
            EXPECT_EQ(a->isSeparator(), std::string(it.name) == "N1");
            if (!a->isSeparator()) {
                EXPECT_EQ(a->text(), QString::fromUtf8(it.caption));
            }
            EXPECT_EQ(a->property("karteva.shortcut").value<QKeySequence>(), it.key);
            EXPECT_TRUE(a->shortcut().isEmpty()) << "no Qt shortcut is registered";
            EXPECT_EQ(a->isEnabled(), it.enabled);
            EXPECT_FALSE(a->isChecked());
        }
    }
}

TEST_F(MainWindowLayout, LabelsWidenToTheRightToFitTheirText) {
    auto* nmon = dynamic_cast<ui::CaptionLabel*>(Find("nmon"));
    ASSERT_NE(nmon, nullptr);
    nmon->SetCaption(Sj("未修 1234567"));
    EXPECT_EQ(nmon->pos(), QPoint(451, 25));
    EXPECT_GT(nmon->width(), 28);
    EXPECT_GE(nmon->width(), nmon->fontMetrics().horizontalAdvance(QStringLiteral("未修 1234567")));
    EXPECT_EQ(nmon->Caption(), Sj("未修 1234567"));
    // A mnemonic mark takes no room of its own.
    nmon->SetCaption("A&B");
    EXPECT_EQ(nmon->text(), QStringLiteral("A&B"));
    EXPECT_EQ(nmon->Caption(), "A&B");
}

TEST_F(MainWindowLayout, PicturesForEnabledAndDisabledButtons) {
    for (ui::Picture p : {ui::Picture::Hozon, ui::Picture::Yomikomi, ui::Picture::Sakujo}) {
        const QImage strip = ui::PictureStrip(p);
        ASSERT_EQ(strip.size(), QSize(32, 16));
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor c = strip.pixelColor(x, y);
                if (c == kOlive) continue;
                // The 16 colours: each channel 0, 128 or 255 (or silver 192).
                for (int v : {c.red(), c.green(), c.blue()}) {
                    EXPECT_TRUE(v == 0 || v == 128 || v == 192 || v == 255) << x << "," << y;
                }
                if (x >= 16) {
                    // The disabled copy is grey and white only.
                    EXPECT_TRUE(c == QColor(128, 128, 128) || c == QColor(255, 255, 255));
                } else {
                    ++drawn;
                }
            }
        }
        EXPECT_GT(drawn, 40);
    }
    // The buttons draw the left half while enabled and the right one while
    // disabled, olive transparent.
    QPushButton* sakujo = Find<QPushButton>("Sakujo");
    const QImage strip = ui::PictureStrip(ui::Picture::Sakujo);
    const QImage normal = sakujo->icon().pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = sakujo->icon().pixmap(16, 16, QIcon::Disabled).toImage();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QColor left = strip.pixelColor(x, y), right = strip.pixelColor(16 + x, y);
            EXPECT_EQ(normal.pixelColor(x, y).alpha(), left == kOlive ? 0 : 255);
            if (left != kOlive) {
                EXPECT_EQ(normal.pixelColor(x, y).rgb(), left.rgb());
            }
            EXPECT_EQ(disabled.pixelColor(x, y).alpha(), right == kOlive ? 0 : 255);
            if (right != kOlive) {
                EXPECT_EQ(disabled.pixelColor(x, y).rgb(), right.rgb());
            }
        }
    }
    EXPECT_FALSE(Find<QPushButton>("BitBtn1")->icon().isNull()) << "the style's close picture";
    EXPECT_TRUE(Find<QPushButton>("BitBtn2")->icon().isNull());
}

// At the design's fonts each box shows whole lines, as many as the design's
// face fits: four in box 1 (21 px bold), five in boxes 2 and 3 (16 px). The
// face that stands in for it is taller per line; the lines keep the design's
// pitch, read here from where the layout puts them, wrapped lines included.
TEST_F(MainWindowLayout, EachBoxShowsTheDesignsNumberOfWholeLines) {
    ShowWindow();
    struct Case {
        const char* box;
        int pitch;
        int wholeLines;
    };
    const Case cases[] = {{"Memo1", 21, 4}, {"Memo2", 16, 5}, {"Memo3", 16, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = Find<ui::MemoBox>(c.box);
        ASSERT_GT(QFontMetrics(box->font()).height(), c.pitch)
            << "the stand-in face is taller per line than the design's";
        EXPECT_EQ(box->LinePitch(), c.pitch);
        // The first line wraps once: seven displayed lines in six blocks.
        std::string wide = "w";
        for (box->SetText(wide); box->LineCount() < 2; box->SetText(wide)) wide += " w";
        box->SetText(wide + "\r\n2\r\n3\r\n4\r\n5\r\n6");
        box->repaint();
        QApplication::processEvents();
        ASSERT_EQ(box->LineCount(), 7);
        std::vector<int> tops;
        for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next()) {
            for (int k = 0; k < b.layout()->lineCount(); ++k) {
                QTextCursor at(b);
                at.setPosition(b.position() + b.layout()->lineAt(k).textStart());
                tops.push_back(box->cursorRect(at).top());
            }
        }
        ASSERT_EQ(tops.size(), 7u);
        const int height = box->viewport()->height();
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(tops[static_cast<std::size_t>(k)], k * c.pitch) << "line " << k;
            const bool whole = tops[static_cast<std::size_t>(k)] + c.pitch <= height;
            EXPECT_EQ(whole, k < c.wholeLines) << "line " << k << " in a box " << height << " high";
        }
    }
}

}  // namespace
}  // namespace main_window_test
