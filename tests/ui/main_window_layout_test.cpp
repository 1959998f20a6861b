// What the main window is made of: every control with its place, size,
// text, font, colour, state, Tab stop and hint; the menu tree; the window
// itself. Read from the real widgets after start-up (no user.txt).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "main_window_support.h"
#include "support/sjis.h"
#include "ui/detail/memo_box.h"
#include "ui/detail/pictures.h"
#include "ui/detail/qt_controls.h"
#include "ui/fonts.h"
#include "study/design.h"

namespace test {
namespace {

using test::Sj;

const QColor kMaroon(128, 0, 0), kOlive(128, 128, 0);

using study::design::Kind;
using study::design::Tab;

std::span<const study::design::Control> Rows() {
    return study::design::ControlsOf(study::design::Window::Form1);
}

bool IsWidget(Kind k) {
    return k != Kind::Window && k != Kind::MenuBar && k != Kind::Menu && k != Kind::MenuItem &&
           k != Kind::Separator;
}

// What start-up (with no user.txt) changes of the design: the greeting in
// Memo1, and the timer button off until a deck is loaded.
struct AfterStartUp {
    const char* name;
    const char* text;
    bool enabled;
};
const AfterStartUp kStartUpChanges[] = {
    {"Memo1", "  Karteva  Ver 1.04", true},
    {"BitBtn2", "Timer", false},
};

// The text a control shows after start-up.
QString Shown(const study::design::Control& row) {
    for (const AfterStartUp& c : kStartUpChanges) {
        if (std::string_view(c.name) == row.name) return QString::fromUtf8(c.text);
    }
    return QString::fromUtf8(row.text);
}

bool EnabledAfterStartUp(const study::design::Control& row) {
    for (const AfterStartUp& c : kStartUpChanges) {
        if (std::string_view(c.name) == row.name) return c.enabled;
    }
    return row.enabled;
}

QColor ColourOf(const study::design::Control& row) {
    if (row.colour != study::design::kInherit) return ui::ToQColor(row.colour);
    return ui::ToQColor(study::design::Row(row.window, "Form1").colour);
}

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
    int checked = 0;
    for (const study::design::Control& c : Rows()) {
        if (!IsWidget(c.kind)) continue;
        SCOPED_TRACE(c.name);
        ++checked;
        QWidget* w = Find(c.name);
        ASSERT_NE(w, nullptr);
        QWidget* parent = c.parent != nullptr ? Find(c.parent) : Window().centralWidget();
        EXPECT_EQ(w->parentWidget(), parent);
        const QRect rect(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        if (c.kind == Kind::Counter || c.kind == Kind::Label) {
            // Labels take their design size at least and widen to fit their text.
            EXPECT_EQ(w->pos(), rect.topLeft());
            EXPECT_GE(w->width(), rect.width());
            EXPECT_GE(w->height(), rect.height());
            EXPECT_LE(w->fontMetrics().horizontalAdvance(TextOf(w)), w->width());
        } else {
            EXPECT_EQ(w->geometry(), rect);
        }
        EXPECT_EQ(TextOf(w), Shown(c));

        const QFont f = w->font();
        // The design's face where the system has it, else its substitute
        // by name.
        EXPECT_EQ(f.family(), QFontDatabase::families().contains(QStringLiteral("ＭＳ Ｐゴシック"))
                                  ? QStringLiteral("ＭＳ Ｐゴシック")
                                  : QStringLiteral("IPAPGothic"));
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("IPAPGothic")) << "the substitute face";
        const int pixels = c.font.pixels > 0 ? c.font.pixels : 12;
        EXPECT_EQ(f.pixelSize(), pixels);
        EXPECT_EQ(f.bold(), c.font.bold);
        EXPECT_EQ(f.italic(), c.font.italic);
        EXPECT_EQ(w->palette().color(QPalette::Active, TextRole(w)), ColourOf(c));

        EXPECT_EQ(w->isEnabled(), EnabledAfterStartUp(c));
        EXPECT_TRUE(w->isVisibleTo(&Window()));
        switch (c.tab) {
            case Tab::None: EXPECT_EQ(w->focusPolicy(), Qt::NoFocus); break;
            case Tab::Stop: EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus); break;
            case Tab::Skipped: EXPECT_EQ(w->focusPolicy(), Qt::ClickFocus); break;
        }
        EXPECT_EQ(w->toolTip(), c.hint != nullptr ? QString::fromUtf8(c.hint) : QString());
    }
    EXPECT_GT(checked, 0);
    // And no control of the client area that the design does not have.
    for (QWidget* w : Window().centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_NE(study::design::Find(study::design::Window::Form1, w->objectName().toStdString()), nullptr)
            << w->objectName().toStdString();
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

TEST_F(MainWindowLayout, TheMenuTree) {
    QMenuBar* bar = Window().MainMenu1();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, Window().menuBar());
    // The menus and their items, in the design's order.
    QList<QAction*> built;
    for (QAction* top : bar->actions()) {
        built << top;
        ASSERT_NE(top->menu(), nullptr);
        built << top->menu()->actions();
    }
    qsizetype at = 0;
    for (const study::design::Control& c : Rows()) {
        if (c.kind != Kind::Menu && c.kind != Kind::MenuItem && c.kind != Kind::Separator) continue;
        SCOPED_TRACE(c.name);
        ASSERT_LT(at, built.size());
        QAction* a = built[at++];
        EXPECT_EQ(a->objectName(), QLatin1String(c.name));
        EXPECT_EQ(a->isSeparator(), c.kind == Kind::Separator);
        if (c.kind == Kind::MenuItem) {
            // The shortcut shown after a tab; no Qt shortcut is registered.
            QString caption = QString::fromUtf8(c.text);
            if (c.shortcut != nullptr) caption += QLatin1Char('\t') + QLatin1String(c.shortcut);
            EXPECT_EQ(a->text(), caption);
            EXPECT_TRUE(a->shortcut().isEmpty());
        } else if (c.kind == Kind::Menu) {
            EXPECT_EQ(a->text(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(a->isEnabled(), c.enabled);
        EXPECT_FALSE(a->isChecked());
    }
    EXPECT_EQ(at, built.size()) << "no item the design does not have";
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
    for (ui::Picture p : {ui::Picture::Close, ui::Picture::Hozon, ui::Picture::Yomikomi, ui::Picture::Sakujo}) {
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
    // The close button draws its own picture, before the window is first
    // shown; BitBtn2 has none.
    const QImage door = Find<QPushButton>("BitBtn1")->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(door.pixelColor(4, 1).rgb(), QColor(0, 128, 0).rgb()) << "the green sign";
    EXPECT_EQ(door.pixelColor(12, 11).rgb(), QColor(255, 255, 0).rgb()) << "the door's knob";
    EXPECT_EQ(door.pixelColor(0, 0).alpha(), 0);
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
}  // namespace test
