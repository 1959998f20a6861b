// The deck named on the command line, opened by the started program: after
// the window is shown, in the event loop, with the real message boxes (the
// Retry box, the error box) answered by their test hooks.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/temp_folder.h"
#include "program/program.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"

namespace {

constexpr int kDeadlineMs = 10000;

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

class OpenAtStart : public ::testing::Test {
protected:
    void SetUp() override {
        ui::QtMessageBoxes::SetNextAnswer([this](const ui::MessageBoxRequest& r) {
            boxes.push_back(r);
            ownerShown.push_back(r.owner != nullptr && r.owner->isVisible());
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected box: " << r.text.toStdString();
                return QMessageBox::NoButton;
            }
            const QMessageBox::StandardButton a = answers.front();
            answers.pop_front();
            return a;
        });
        ui::QtFileDialog::SetNextAnswer([this](const ui::FileDialogRequest& r) {
            dialogs.push_back(r);
            if (paths.empty()) {
                ADD_FAILURE() << "unexpected file dialog";
                return std::optional<std::string>();
            }
            std::optional<std::string> p = paths.front();
            paths.pop_front();
            return p;
        });
        deckPath = dir.Write("unit.dat", app_test::DeckBytes({"Unit 7", "1", "14", "q", "a", "e"}));
        program = std::make_unique<karteva::Program>(karteva::ProgramOptions{dir.Path().string(), nullptr});
        program->Show();
    }
    void TearDown() override {
        program.reset();
        ui::QtMessageBoxes::SetNextAnswer(nullptr);
        ui::QtFileDialog::SetNextAnswer(nullptr);
    }

    QString Title() const { return program->Window().windowTitle(); }
    bool WaitForTitle(const QString& title) {
        return QTest::qWaitFor([&] { return Title() == title; }, kDeadlineMs);
    }
    QString Focused() const {
        QWidget* w = QApplication::focusWidget();
        return w != nullptr ? w->objectName() : QString();
    }

    const QString base = QStringLiteral("☆Tavrin☆ ");
    app_test::TempFolder dir;  // no user.txt
    std::string deckPath;
    std::unique_ptr<karteva::Program> program;

    std::vector<ui::MessageBoxRequest> boxes;
    std::vector<bool> ownerShown;  // whether the box's owner was visible
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<ui::FileDialogRequest> dialogs;
    std::deque<std::optional<std::string>> paths;
};

TEST_F(OpenAtStart, OpensTheDeckOnceTheEventLoopRuns) {
    program->OpenWhenRunning(deckPath);
    EXPECT_EQ(Title(), base) << "opened before the event loop ran";

    ASSERT_TRUE(WaitForTitle(base + " - " + Utf8(deckPath))) << Title().toStdString();
    EXPECT_EQ(Focused(), QStringLiteral("Miru"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(OpenAtStart, AMissingFileShowsTheRetryBoxOverTheWindowAndRetryOffersLoadsDialog) {
    const std::string missing = dir.File("missing.dat");
    answers = {QMessageBox::Retry};
    paths = {deckPath};
    program->OpenWhenRunning(missing);

    ASSERT_TRUE(WaitForTitle(base + " - " + Utf8(deckPath))) << Title().toStdString();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption.toStdString(), "ok");
    EXPECT_EQ(boxes[0].text.toStdString(), "ﾌｧｲﾙ " + missing + " は開けません");
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Retry | QMessageBox::Cancel);
    EXPECT_EQ(boxes[0].owner, &program->Window());
    EXPECT_TRUE(ownerShown[0]) << "the box came before the window";
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, ui::FileDialogKind::Open);
    EXPECT_EQ(dialogs[0].fileName, missing);
    EXPECT_EQ(Focused(), QStringLiteral("Miru"));
}

TEST_F(OpenAtStart, ADeckOfTwoLinesIsReportedInTheErrorBoxAndTheProgramGoesOn) {
    const std::string shortPath = dir.Write("short.dat", app_test::DeckBytes({"Title", "1"}));
    answers = {QMessageBox::Ok};
    program->OpenWhenRunning(shortPath);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kDeadlineMs));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].caption.toStdString(), "Karteva");
    // No full stop after ")".
    EXPECT_EQ(boxes[0].text.toStdString(), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)");
    EXPECT_EQ(Title(), base);
    EXPECT_TRUE(program->Window().isVisible());

    // Load works as usual afterwards.
    paths = {deckPath};
    program->Window().Commands().YomikomiClick();
    EXPECT_EQ(Title(), base + " - " + Utf8(deckPath));
}

}  // namespace
