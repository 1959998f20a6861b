// Paths whose bytes are not UTF-8, through Qt, which has no string for
// them: what the file dialogs give back for the path they were offered or
// for a name typed over it, and a whole session in the real window: such a
// deck opened from the command line, by a drop or through Load's Retry and
// dialog, shown readably in the caption, and saved with Ctrl+S, Enter and
// Yes into its own file, with no other file made.
#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs_support.h"
#include "keys_support.h"
#include "study/form1.h"
#include "ui/byte_paths.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"

namespace test {
namespace {

using ui::FileDialogKind;
using ui::QtFileDialog;

// A name as a Windows disk brings it: "bad", 0x83 0x7A ("ホ" in code page
// 932; 0x7A is "z"), "z.dat".
const std::string kShiftJisName = "bad\x83\x7Az.dat";
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            s += static_cast<char>(b);
        } else {
            s += "\\x";
            s += kDigits[b >> 4];
            s += kDigits[b & 0xF];
        }
    }
    return s;
}

QLineEdit* NameBox(QFileDialog* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(edit, nullptr);
    return edit;
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PathFromQt, KeepsTheOfferedBytesOfWhatThePersonKept) {
    const std::string r = kReplacement;
    struct Case {
        const char* name;
        std::string offered;
        QString shown;
        std::string path;
    };
    const Case cases[] = {
        {"offered and unchanged", "/d/" + kShiftJisName, Q("/d/bad" + r + "zz.dat"), "/d/" + kShiftJisName},
        {"two bytes that do not decode", "/d/\x83\x84.dat", ui::PathToQt("/d/\x83\x84.dat"), "/d/\x83\x84.dat"},
        {"another name in the same folder", "/d/" + kShiftJisName, Q("/d/other.dat"), "/d/other.dat"},
        {"a new name in a folder that is not UTF-8", "/\x83" "dir/a.dat", Q("/" + r + "dir/b.dat"),
         "/\x83" "dir/b.dat"},
        {"the same names in another folder", "/\x83" "dir/a\x84.dat", Q("/x/" + r + "dir/a" + r + ".dat"),
         "/x/" + r + "dir/a" + r + ".dat"},
        {"nothing offered", "", Q("/d/単語.dat"), "/d/単語.dat"},
        {"a UTF-8 name offered and kept", "/d/単語.dat", Q("/d/単語.dat"), "/d/単語.dat"},
        {"a replacement character typed", "/d/a.dat", Q("/d/" + r + ".dat"), "/d/" + r + ".dat"},
        {"a relative name offered", "bad\x83.dat", Q("/d/bad" + r + ".dat"), "/d/bad" + r + ".dat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(ui::PathFromQt(c.shown, c.offered)), Hex(c.path)) << c.name;
    }
}

// The real dialogs, offered a path that is not UTF-8: the name box shows
// what Qt can show of it, and taking it as it is gives back the path's own
// bytes. Save asks before replacing it although Qt sees no such file; No
// keeps the dialog open.
TEST(FileDialogs, AnOfferedNameThatIsNotUtf8ComesBackAsItsOwnBytes) {
    struct Case {
        const char* name;
        FileDialogKind kind;
        bool exists;
        QMessageBox::StandardButton answer;  // to the replace question, if one
    };
    const Case cases[] = {
        {"open", FileDialogKind::Open, true, QMessageBox::NoButton},
        {"open, a missing file", FileDialogKind::Open, false, QMessageBox::NoButton},
        {"save over it, yes", FileDialogKind::Save, true, QMessageBox::Yes},
        {"save over it, no", FileDialogKind::Save, true, QMessageBox::No},
        {"save as a new file", FileDialogKind::Save, false, QMessageBox::NoButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File(kShiftJisName);
        if (c.exists) folder.Write(kShiftJisName, "t\r\n0\r\n\r\n");
        QtFileDialog dialog(c.kind);
        QString offered;
        QString question;
        bool stillOpen = false;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            ASSERT_TRUE(BecomesActive(d));
            offered = NameBox(d)->text();
            if (c.answer != QMessageBox::NoButton) {
                WhenModal<QMessageBox>([&](QMessageBox* q) {
                    question = q->text();
                    Click(q, c.answer);
                });
            }
            PressKey(d, Qt::Key_Return);
            stillOpen = d->isVisible();
            if (stillOpen) d->reject();
        });
        const std::optional<std::string> chosen = dialog.Execute(path);
        EXPECT_EQ(offered.toStdString(), "bad" + kReplacement + "zz.dat");
        if (c.answer != QMessageBox::NoButton) {
            EXPECT_TRUE(question.contains(QStringLiteral("bad\\x83zz.dat"))) << question.toStdString();
        }
        const bool taken = c.answer != QMessageBox::No;
        EXPECT_EQ(stillOpen, !taken);
        ASSERT_EQ(chosen.has_value(), taken);
        if (taken) {
            EXPECT_EQ(Hex(*chosen), Hex(path));
        }
        EXPECT_EQ(NamesIn(folder.Path()), c.exists ? std::vector<std::string>{kShiftJisName}
                                                   : std::vector<std::string>{});
    }
}

// A folder that is not UTF-8 cannot be shown: its path is offered whole,
// and a new name typed at its end keeps the folder's own bytes.
TEST(FileDialogs, ANewNameInAFolderThatIsNotUtf8KeepsTheFolder) {
    for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        SCOPED_TRACE(kind == FileDialogKind::Open ? "open" : "save");
        TempFolder folder;
        const std::string sub = folder.File("\x83" "dir");
        std::filesystem::create_directory(sub);
        const std::string deck = sub + "/a.dat";
        folder.Write("\x83" "dir/a.dat", "t\r\n0\r\n\r\n");
        QtFileDialog dialog(kind);
        QString offered;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            ASSERT_TRUE(BecomesActive(d));
            QLineEdit* name = NameBox(d);
            offered = name->text();
            name->setText(name->text().replace(QStringLiteral("/a.dat"), QStringLiteral("/b")));
            PressKey(d, Qt::Key_Return);
            if (d->isVisible()) {
                ADD_FAILURE() << "the new name was not taken";
                d->reject();
            }
        });
        const std::optional<std::string> chosen = dialog.Execute(deck);
        EXPECT_EQ(offered.toStdString(), ui::PathToQt(deck).toStdString());
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(Hex(*chosen), Hex(sub + "/b.dat"));
    }
}

// ------------------------------------------------------- the session ---

enum class Route { CommandLine, Drop, RetryAndDialog };

const char* RouteName(Route r) {
    switch (r) {
        case Route::CommandLine:
            return "command line";
        case Route::Drop:
            return "drop";
        case Route::RetryAndDialog:
            return "Retry and Load's dialog";
    }
    return "";
}

// Drops `path` on box 1 as a file manager drags it: its URL, the name's
// bytes percent-encoded.
void DropOnBox1(const Started& s, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
    QWidget* box = s.Control("Memo1");
    const QPoint at = box->mapTo(&s.Window(), box->rect().center());
    QWindow* platform = s.Window().windowHandle();
    ASSERT_NE(platform, nullptr);
    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(platform, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(platform, &move);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(platform, &drop);
    ASSERT_TRUE(drop.isAccepted()) << "the drop was refused";
}

TEST(Session, ADeckWhoseNameIsNotUtf8IsSavedIntoItsOwnFile) {
    for (Route route : {Route::CommandLine, Route::Drop, Route::RetryAndDialog}) {
        SCOPED_TRACE(RouteName(route));
        TempFolder folder;
        const std::string deckBytes = Cp932DeckBytes({"Unit 1", "2", "12", "apple", "りんご", "", "book", "本", ""});
        const std::string path = folder.File(kShiftJisName);
        Started s(folder.Path());

        switch (route) {
            case Route::CommandLine:
                folder.Write(kShiftJisName, deckBytes);
                s.program->OpenWhenRunning(path);
                break;
            case Route::Drop:
                folder.Write(kShiftJisName, deckBytes);
                DropOnBox1(s, path);
                break;
            case Route::RetryAndDialog:
                // Opened before the file is there (the stick not yet in):
                // Retry, and Load's dialog offers the name again.
                WhenModal<QMessageBox>([&](QMessageBox* box) {
                    EXPECT_TRUE(box->text().contains(QStringLiteral("bad\\x83zz.dat"))) << box->text().toStdString();
                    folder.Write(kShiftJisName, deckBytes);
                    WhenModal<QFileDialog>([&](QFileDialog* d) {
                        ASSERT_TRUE(BecomesActive(d));
                        EXPECT_EQ(NameBox(d)->text().toStdString(), "bad" + kReplacement + "zz.dat");
                        PressKey(d, Qt::Key_Return);
                    });
                    Click(box, QMessageBox::Retry);
                });
                s.program->OpenWhenRunning(path);
                break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.TextOf("Panel4") == QStringLiteral("Unit 1"); }))
            << "the deck did not open";
        s.Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.Window()));
        EXPECT_EQ(Hex(s.Window().Form().DeckFileName), Hex(path));
        EXPECT_EQ(s.Window().windowTitle().toStdString(), "☆Tavrin☆  - " + folder.File("bad\\x83zz.dat"));

        // Card 1 memorised, then Ctrl+S, Enter, Yes.
        qobject_cast<QAbstractButton*>(s.Control("Susumeru"))->click();
        WhenModal<QMessageBox>([](QMessageBox* q) { Click(q, QMessageBox::Yes); });
        qobject_cast<QAbstractButton*>(s.Control("Sakujo"))->click();
        ASSERT_EQ(s.TextOf("nmon"), QStringLiteral("未修 1"));
        // No window manager gives the main window the keyboard back after
        // the question: do as one would.
        s.Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.Window()));
        bool asked = false;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            ASSERT_TRUE(BecomesActive(d));
            EXPECT_EQ(d->objectName(), QStringLiteral("SaveDialog1"));
            WhenModal<QMessageBox>([&](QMessageBox* q) {
                asked = true;
                Click(q, QMessageBox::Yes);
            });
            PressKey(d, Qt::Key_Return);
            if (d->isVisible()) {
                ADD_FAILURE() << "Enter did not take the offered name";
                d->reject();
            }
        });
        FocusOn(s.Control("Miru"));
        Type(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(asked) << "no question before the deck was replaced";

        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{kShiftJisName}) << "Save made another file";
        const std::string saved = folder.Read(kShiftJisName);
        EXPECT_EQ(saved, s.Window().Form().Deck.FileText());
        EXPECT_NE(saved, deckBytes) << "the deck was not saved";
        EXPECT_EQ(Hex(s.Window().Form().DeckFileName), Hex(path));
    }
}

}  // namespace
}  // namespace test
