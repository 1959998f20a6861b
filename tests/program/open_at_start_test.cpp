// The deck named on the command line, opened by the started program: after
// the window is shown, in the event loop, with the real message boxes (the
// Retry box, the error box) answered by their test hooks (the scripted
// dialogs and the started program of the keyboard and session tests).
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <string>

#include <gtest/gtest.h>

#include "program/program.h"
#include "ui/keys_support.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"

namespace {

constexpr int kDeadlineMs = 10000;

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

// The program started in a scratch folder (no user.txt), its dialogs
// scripted, and a deck beside it.
class OpenAtStart : public ::testing::Test {
protected:
    QString Title() const { return Window().windowTitle(); }
    bool WaitForTitle(const QString& title) {
        return QTest::qWaitFor([&] { return Title() == title; }, kDeadlineMs);
    }
    QString Focused() const {
        QWidget* w = QApplication::focusWidget();
        return w != nullptr ? w->objectName() : QString();
    }
    ui::MainWindow& Window() const { return started.Window(); }
    karteva::Program& TheProgram() const { return *started.program; }

    const QString base = QStringLiteral("☆Tavrin☆ ");
    test::TempFolder dir;
    std::string deckPath = dir.Write("unit.dat", test::Cp932DeckBytes({"Unit 7", "1", "14", "q", "a", "e"}));
    test::Script script;
    test::Started started{dir.Path()};
};

TEST_F(OpenAtStart, OpensTheDeckOnceTheEventLoopRuns) {
    TheProgram().OpenWhenRunning(deckPath);
    EXPECT_EQ(Title(), base) << "opened before the event loop ran";

    ASSERT_TRUE(WaitForTitle(base + " - " + Utf8(deckPath))) << Title().toStdString();
    EXPECT_EQ(Focused(), QStringLiteral("Miru"));
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_TRUE(script.fileRequests.empty());
}

TEST_F(OpenAtStart, AMissingFileShowsTheRetryBoxOverTheWindowAndRetryOffersLoadsDialog) {
    const std::string missing = dir.File("missing.dat");
    script.answers = {QMessageBox::Retry};
    script.paths = {deckPath};
    TheProgram().OpenWhenRunning(missing);

    ASSERT_TRUE(WaitForTitle(base + " - " + Utf8(deckPath))) << Title().toStdString();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].caption.toStdString(), "ok");
    EXPECT_EQ(script.boxes[0].text.toStdString(), "ﾌｧｲﾙ " + missing + " は開けません");
    EXPECT_EQ(script.boxes[0].buttons, QMessageBox::Retry | QMessageBox::Cancel);
    EXPECT_EQ(script.boxes[0].owner, &Window());
    EXPECT_TRUE(Window().isVisible());
    ASSERT_EQ(script.fileRequests.size(), 1u);
    EXPECT_EQ(script.fileRequests[0].kind, ui::FileDialogKind::Open);
    EXPECT_EQ(script.fileRequests[0].fileName, missing);
    EXPECT_EQ(Focused(), QStringLiteral("Miru"));
}

TEST_F(OpenAtStart, ADeckOfTwoLinesIsReportedInTheErrorBoxAndTheProgramGoesOn) {
    const std::string shortPath = dir.Write("short.dat", test::Cp932DeckBytes({"Title", "1"}));
    script.answers = {QMessageBox::Ok};
    TheProgram().OpenWhenRunning(shortPath);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.boxes.empty(); }, kDeadlineMs));
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.boxes[0].caption.toStdString(), "Karteva");
    // No full stop after ")".
    EXPECT_EQ(script.boxes[0].text.toStdString(), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)");
    EXPECT_EQ(Title(), base);
    EXPECT_TRUE(Window().isVisible());

    // Load works as usual afterwards.
    script.paths = {deckPath};
    Window().Commands().YomikomiClick();
    EXPECT_EQ(Title(), base + " - " + Utf8(deckPath));
}

}  // namespace
