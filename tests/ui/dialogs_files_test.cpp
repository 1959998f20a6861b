// The open and save dialogs: their filters and suffix, the folder and name
// they start with, the path they return, the missing file Open accepts, the
// overwrite question of Save, and the file type each remembers.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs_support.h"
#include "keys_support.h"
#include "ui/qt_dialogs.h"

namespace test {
namespace {

using ui::FileDialogKind;
using ui::QtFileDialog;

// The dialogs must offer these exact strings in this order. Index 0 is the preselected type and
// index 1 the one a test switches to, so reordering them changes what those tests check.
const QStringList kFilters{QStringLiteral("ﾃﾞｰﾀ(*.dat)"), QStringLiteral("ﾃｷｽﾄ(*.txt)")};

// Finds the name box by the object name Qt gives it inside its own widget-based file dialog; a
// native dialog has no such child. A miss is recorded with EXPECT because gtest's ASSERT macros
// return without a value and cannot be used in a function that returns one.
QLineEdit* NameBox(QFileDialog* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(edit, nullptr);
    return edit;
}

// Clicks the file at `path` in the dialog's list, once the list shows it.
void ClickInList(QFileDialog* d, const QString& path) {
    QAbstractItemView* view = nullptr;
    // The dialog holds both a list and a detail view and shows one at a time, so the visible one
    // is taken; a click on the hidden one would reach no file.
    for (const char* name : {"listView", "treeView"}) {
        auto* v = d->findChild<QAbstractItemView*>(QLatin1String(name));
        if (v != nullptr && v->isVisible()) view = v;
    }
    ASSERT_NE(view, nullptr) << "no list in sight";
    auto* files = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_NE(files, nullptr);
    QModelIndex at;
    // QFileSystemModel reads folders in the background, so the file may have no index or no place
    // on screen at first. The index is looked up again on every try, since one taken before the
    // rows arrive need not stay valid, and qWaitFor runs the event loop in between so that they
    // can arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        at = files->index(path);
        return at.isValid() && !view->visualRect(at).isEmpty();
    })) << "the list does not show " << path.toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
}

// While it lives, every replace question the dialog asks is answered No
// and counted, so that a test that should meet none goes on to fail rather
// than wait for an answer.
struct RefusedQuestions {
    RefusedQuestions() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The file dialog is itself the active modal widget until a question covers it; the
            // cast then gives null and the tick leaves the dialog alone.
            if (auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++count;
                Click(q, QMessageBox::No);
            }
        });
        // A zero interval fires whenever the event loop has nothing else to do, and that includes
        // the loop a message box runs while the key press that raised it is still waiting to
        // return.
        timer.start(0);
    }
    QTimer timer;
    int count = 0;
};

// Resolves symbolic links, so that a temporary folder reached by two spellings still compares
// equal. The folder must exist: canonicalFilePath gives an empty string for a missing path.
QString Canonical(const std::string& folder) { return QFileInfo(QString::fromStdString(folder)).canonicalFilePath(); }

TEST(FileDialogs, BothOfferTheTwoFileTypesWithDatPreselected) {
    for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        SCOPED_TRACE(kind == FileDialogKind::Open ? "open" : "save");
        QtFileDialog dialog(kind);
        QFileDialog& d = dialog.Dialog();
        EXPECT_EQ(d.nameFilters(), kFilters);
        EXPECT_EQ(d.selectedNameFilter(), kFilters[0]);
        EXPECT_EQ(d.defaultSuffix(), QStringLiteral("dat"));
        // AnyFile holds for Open too: ExistingFile would refuse a name with no file behind it,
        // which Open has to accept.
        EXPECT_EQ(d.fileMode(), QFileDialog::AnyFile);
        EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(d.acceptMode(),
                  kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    }
}

TEST(FileDialogs, OpenStartsInTheFilesFolderWithItsNameAndReturnsTheFullPath) {
    TempFolder folder;
    const std::string deck = SampleDeck(folder);
    QWidget owner;
    QtFileDialog dialog(FileDialogKind::Open);
    dialog.SetOwner(&owner);
    // The handler has to be set up before Execute, which returns only once the dialog has closed;
    // it may capture locals by reference because they outlive that call.
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(QFileInfo(d->directory().absolutePath()).canonicalFilePath(),
                  Canonical(folder.Path()));
        EXPECT_EQ(NameBox(d)->text(), QStringLiteral("unit1.dat"));
        EXPECT_EQ(d->parentWidget(), &owner);
        Accept(d);
    });
    const std::optional<std::string> chosen = dialog.Execute(deck);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).canonicalFilePath(),
              QFileInfo(QString::fromStdString(deck)).canonicalFilePath());
    // Checked on the returned string itself, as canonicalFilePath above would make even a relative
    // path absolute.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(*chosen)).isAbsolute());
}

// Keeps an unset variable apart from one set to an empty value, so that SetEnvironment can put
// back either state: nullopt there removes the variable.
std::optional<QByteArray> Environment(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qgetenv(name);
}

void SetEnvironment(const char* name, const std::optional<QByteArray>& value) {
    if (value) {
        qputenv(name, *value);
    } else {
        qunsetenv(name);
    }
}

// The program keeps nothing between runs: with a home of the test's own,
// the dialogs used and gone leave nothing in its configuration folder, while
// within the run a dialog given no name still starts where it was last.
TEST(FileDialogs, TheyRememberWithinTheRunAndWriteNoSettings) {
    TempFolder home;
    const std::filesystem::path config = home.Path() / ".config";
    std::filesystem::create_directory(config);
    const std::optional<QByteArray> oldHome = Environment("HOME");
    const std::optional<QByteArray> oldConfig = Environment("XDG_CONFIG_HOME");
    // Both variables are turned to the temporary home because XDG_CONFIG_HOME, where set, wins
    // over the .config folder under HOME; this way a settings file lands in the tree searched
    // below whichever of them decides.
    qputenv("HOME", QByteArray::fromStdString(home.Path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));

    TempFolder folder;
    const std::string deck = SampleDeck(folder);
    for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        SCOPED_TRACE(kind == FileDialogKind::Open ? "open" : "save");
        QWidget owner;
        // Made and destroyed within one pass, so whatever a dialog might store when it goes comes
        // before the search of the home folder.
        QtFileDialog dialog(kind);
        dialog.SetOwner(&owner);
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            NameBox(d)->setText(QStringLiteral("new.dat"));
            Accept(d);
        });
        // x.dat only supplies the starting folder; the handler replaces the name before accepting.
        // The second use below passes no path, so the folder it shows has to come from this first
        // use.
        const std::optional<std::string> chosen = dialog.Execute(folder.File("x.dat"));
        ASSERT_TRUE(chosen.has_value());
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            EXPECT_EQ(QFileInfo(d->directory().absolutePath()).canonicalFilePath(),
                      Canonical(folder.Path()));
            d->reject();
        });
        EXPECT_FALSE(dialog.Execute("").has_value());
    }
    QApplication::processEvents();

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path())) {
        if (!entry.is_directory()) written.push_back(entry.path().string());
    }
    EXPECT_TRUE(written.empty()) << "written: " << ::testing::PrintToString(written);
    SetEnvironment("HOME", oldHome);
    SetEnvironment("XDG_CONFIG_HOME", oldConfig);
}

TEST(FileDialogs, OpenAcceptsTheNameOfAMissingFileWithTheDefaultSuffix) {
    TempFolder folder;
    QtFileDialog dialog(FileDialogKind::Open);
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        d->setDirectory(QString::fromStdString(folder.Path()));
        NameBox(d)->setText(QStringLiteral("missing"));
        Accept(d);
        EXPECT_FALSE(d->isVisible()) << "the dialog refused a missing file";
        // Execute would not return if the dialog refused the name and stayed up; the reject turns
        // that into an empty result, and the test fails at the ASSERT below.
        if (d->isVisible()) d->reject();
    });
    const std::optional<std::string> chosen = dialog.Execute("");
    ASSERT_TRUE(chosen.has_value());
    const QFileInfo info(QString::fromStdString(*chosen));
    EXPECT_EQ(info.fileName(), QStringLiteral("missing.dat"));
    // The folder is compared, not the file: the file does not exist, so its own canonical path
    // would be empty.
    EXPECT_EQ(QFileInfo(info.absolutePath()).canonicalFilePath(), Canonical(folder.Path()));
}

TEST(FileDialogs, CancelReturnsNothing) {
    QtFileDialog dialog(FileDialogKind::Open);
    WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(dialog.Execute("/tmp/whatever.dat"), std::nullopt);
}

TEST(FileDialogs, ANameInTheFileSystemsEncodingComesBackInIt) {
    TempFolder folder;
    const std::string deck = folder.Write("単語.dat", "t\r\n0\r\n\r\n");
    QtFileDialog dialog(FileDialogKind::Open);
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(NameBox(d)->text(), QStringLiteral("単語.dat"));
        Accept(d);
    });
    const std::optional<std::string> chosen = dialog.Execute(deck);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::string(QFileInfo(QString::fromStdString(*chosen)).fileName().toUtf8()),
              "単語.dat");
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(*chosen))));
}

TEST(FileDialogs, EachDialogRemembersTheFileTypeLastChosenInIt) {
    TempFolder folder;
    const std::string deck = SampleDeck(folder);
    QtFileDialog open(FileDialogKind::Open);
    QtFileDialog save(FileDialogKind::Save);
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        d->selectNameFilter(kFilters[1]);
        // The type is kept even though the dialog is cancelled: the next use of the same dialog
        // shows kFilters[1].
        d->reject();
    });
    open.Execute(deck);
    QString seen;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        seen = d->selectedNameFilter();
        d->reject();
    });
    open.Execute(deck);
    EXPECT_EQ(seen, kFilters[1]);

    WhenModal<QFileDialog>([&](QFileDialog* d) {
        seen = d->selectedNameFilter();
        d->reject();
    });
    save.Execute(deck);
    EXPECT_EQ(seen, kFilters[0]) << "the save dialog took the open dialog's choice";
}

TEST(FileDialogs, AnEmptyNameLeavesTheNameBoxEmpty) {
    TempFolder folder;
    const std::string deck = SampleDeck(folder);
    QtFileDialog dialog(FileDialogKind::Save);
    WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    // The first use leaves unit1.dat in the box; without it the box could be empty anyway and the
    // check would prove nothing.
    dialog.Execute(deck);
    // A value the box is not given here, so that a handler that did not run fails the check
    // instead of passing as empty.
    QString name = QStringLiteral("unset");
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        name = NameBox(d)->text();
        d->reject();
    });
    dialog.Execute("");
    EXPECT_EQ(name, QString());
}

// A file taken from the list in one use is not offered again by a later use
// that has no name to offer: nothing is selected, and Enter takes nothing
// (Save does not ask to replace that file).
TEST(FileDialogs, AnEmptyNameOffersNoFileTakenEarlierFromTheList) {
    for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        SCOPED_TRACE(kind == FileDialogKind::Open ? "open" : "save");
        TempFolder folder;
        const QString deck = QString::fromStdString(SampleDeck(folder));
        QtFileDialog dialog(kind);
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(QString::fromStdString(folder.Path()));
            ClickInList(d, deck);
            EXPECT_EQ(NameBox(d)->text(), QStringLiteral("unit1.dat"));
            // The file exists, so Save asks about it, and the answer has to be arranged before
            // Accept because the question blocks that call until it is answered.
            if (kind == FileDialogKind::Save) {
                WhenModal<QMessageBox>([](QMessageBox* q) { Click(q, QMessageBox::Yes); });
            }
            Accept(d);
        });
        ASSERT_TRUE(dialog.Execute("").has_value());

        QStringList offered;
        QString current;
        bool tookSomething = false;
        int questions = 0;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            ASSERT_TRUE(BecomesActive(d));
            offered = d->selectedFiles();
            auto* list = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            // The current item is separate from the selection: clearing the selection can leave it
            // in place, and Enter in a focused list acts on the current item, so both are checked.
            current = list->currentIndex().data(QFileSystemModel::FilePathRole).toString();
            // Must exist before the key press: a question would hold PressKey in its own loop, and
            // only the timer could answer it.
            const RefusedQuestions refused;
            PressKey(d, Qt::Key_Return);
            questions = refused.count;
            tookSomething = !d->isVisible();
            if (d->isVisible()) d->reject();
        });
        EXPECT_EQ(dialog.Execute(""), std::nullopt);
        EXPECT_FALSE(offered.contains(deck)) << offered.join(QLatin1Char(' ')).toStdString();
        EXPECT_NE(current.toStdString(), deck.toStdString()) << "the earlier file is still current in the list";
        EXPECT_FALSE(tookSomething);
        EXPECT_EQ(questions, 0);
    }
}

// Save asks before replacing a file; No keeps the dialog open, Yes takes it.
TEST(FileDialogs, SaveAsksBeforeOverwritingAndNoKeepsTheDialogOpen) {
    TempFolder folder;
    const std::string deck = SampleDeck(folder);
    QtFileDialog dialog(FileDialogKind::Save);

    // No leaves the dialog open, so stillOpen is true and Execute gives nothing after the reject;
    // Yes closes it, so stillOpen is false and the path comes back. One dialog serves both rounds,
    // so a refusal must not spoil the next use.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "yes" : "no");
        bool asked = false;
        bool stillOpen = false;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            WhenModal<QMessageBox>([&](QMessageBox* question) {
                asked = true;
                EXPECT_TRUE(question->text().contains(QStringLiteral("unit1.dat")));
                Click(question, replace ? QMessageBox::Yes : QMessageBox::No);
            });
            Accept(d);
            stillOpen = d->isVisible();
            if (stillOpen) d->reject();
        });
        const std::optional<std::string> chosen = dialog.Execute(deck);
        EXPECT_TRUE(asked);
        EXPECT_EQ(stillOpen, !replace);
        EXPECT_EQ(chosen.has_value(), replace);
    }
}

TEST(FileDialogs, SaveAddsTheDefaultSuffixToANewName) {
    TempFolder folder;
    QtFileDialog dialog(FileDialogKind::Save);
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        d->setDirectory(QString::fromStdString(folder.Path()));
        NameBox(d)->setText(QStringLiteral("new deck"));
        Accept(d);
    });
    const std::optional<std::string> chosen = dialog.Execute("");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).fileName(), QStringLiteral("new deck.dat"));
}

// A path whose folder is gone (a stick unplugged, as when Load offers it
// again after Retry) is offered whole, and Enter takes that path, not the
// file of the same name in the folder the dialog showed last.
TEST(FileDialogs, APathInAMissingFolderIsOfferedWholeAndTakenAsItIs) {
    for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        SCOPED_TRACE(kind == FileDialogKind::Open ? "open" : "save");
        TempFolder folder;
        const std::string deck = SampleDeck(folder);
        // The stick folder is never made, while unit1.dat does exist one level up, so a dialog
        // that kept only the file name would find the wrong file.
        const QString gone = QString::fromStdString(folder.File("stick/unit1.dat"));
        QtFileDialog dialog(kind);
        WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
        dialog.Execute(deck);  // the dialog now shows the folder with unit1.dat in it

        QString offered;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            ASSERT_TRUE(BecomesActive(d));
            offered = NameBox(d)->text();
            const RefusedQuestions refused;
            PressKey(d, Qt::Key_Return);
            EXPECT_EQ(refused.count, 0) << "asked to replace a file";
            if (d->isVisible()) {
                ADD_FAILURE() << "Enter did not take the path";
                d->reject();
            }
        });
        const std::optional<std::string> chosen = dialog.Execute(QFile::encodeName(gone).toStdString());
        EXPECT_EQ(offered.toStdString(), gone.toStdString());
        ASSERT_TRUE(chosen.has_value());
        // Compared as bytes, without canonicalFilePath, which is empty for a path that does not
        // exist.
        EXPECT_EQ(*chosen, QFile::encodeName(gone).toStdString());
    }
}

// A name typed while the completion list offers a file, then Enter: the
// dialog takes the name, and its completion list goes with it instead of
// staying over the owner with the pointer and the keyboard.
TEST(FileDialogs, EnterWithTheCompletionListUpLeavesNoListBehind) {
    struct Case {
        FileDialogKind kind;
        const char* typed;  // "unit" offers unit1.dat
        const char* taken;
    };
    // Typing unit must give unit.dat: the typed name with the default suffix, not the unit1.dat
    // that the list offers. unit1.dat typed in full already has its suffix and stays as it is.
    const Case cases[] = {
        {FileDialogKind::Open, "unit1.dat", "unit1.dat"},
        {FileDialogKind::Open, "unit", "unit.dat"},
        {FileDialogKind::Save, "unit", "unit.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind == FileDialogKind::Open ? "open " : "save ") + c.typed);
        TempFolder folder;
        const std::string deck = SampleDeck(folder);
        OwnerWindow owner;
        QtFileDialog dialog(c.kind);
        dialog.SetOwner(&owner.Window());
        // A QPointer turns null if the popup is destroyed; the ASSERT after Execute relies on that
        // rather than reading a dead widget.
        QPointer<QAbstractItemView> list;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            ASSERT_TRUE(BecomesActive(d));
            QLineEdit* name = NameBox(d);
            name->clear();
            TypeKeys(d, QString::fromLatin1(c.typed));
            ASSERT_NE(name->completer(), nullptr);
            list = name->completer()->popup();
            // Enter has to arrive while the list is up, as that is the case in question; without
            // the wait it could come before the list and the test would show nothing.
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); })) << "no completion list";
            PressKey(d, Qt::Key_Return);
        });
        const std::optional<std::string> chosen = dialog.Execute(deck);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).fileName(), QLatin1String(c.taken));
        ASSERT_TRUE(list);
        QApplication::processEvents();
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

}  // namespace
}  // namespace test
