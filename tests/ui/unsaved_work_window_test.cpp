// Unsaved changes outlive the run, on the real window: commands given by
// keys and clicks, the program ended without Save (destroyed, Ctrl+X, or
// killed with SIGKILL at a random moment in a child process), a new start
// offers the deck back after its first paint and the About box's start-up;
// Yes and Save give the bytes a Save without the ending would have given.
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/unsaved_work.h"
#include "program/program.h"
#include "study/form1.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "unsaved_work_driver.h"

namespace {

using test::Handler;

constexpr int kDeadlineMs = 20000;

// A state folder of the test's own, for the runs that should see each other.
class StateHome {
public:
    explicit StateHome(const std::string& path) {
        const char* was = std::getenv("XDG_STATE_HOME");
        was_ = was != nullptr ? was : "";
        ::setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateHome() { ::setenv("XDG_STATE_HOME", was_.c_str(), 1); }

private:
    std::string was_;
};

// Message boxes answered from a queue; each remembers whether start-up was
// over when it showed.
struct Answers {
    std::vector<QMessageBox::StandardButton> queue;
    std::vector<ui::MessageBoxRequest> shown;
    std::vector<bool> afterStartup;
    karteva::Program* program = nullptr;
    std::optional<std::string> savePath;

    Answers() {
        ui::QtMessageBoxes::SetNextAnswer([this](const ui::MessageBoxRequest& r) {
            shown.push_back(r);
            afterStartup.push_back(program != nullptr && program->Window().isVisible() &&
                                   program->AboutBox().FormCreateHasRun());
            if (queue.empty()) {
                ADD_FAILURE() << "unexpected box: " << r.text.toStdString();
                return QMessageBox::NoButton;
            }
            const auto b = queue.front();
            queue.erase(queue.begin());
            return b;
        });
        ui::QtFileDialog::SetNextAnswer([this](const ui::FileDialogRequest&) { return savePath; });
    }
    ~Answers() {
        ui::QtMessageBoxes::SetNextAnswer(nullptr);
        ui::QtFileDialog::SetNextAnswer(nullptr);
    }
};

class UnsavedWorkWindow : public ::testing::Test {
protected:
    test::TempFolder dir;
    const std::string deckPath = dir.Write("unit.dat", test::DeckFileBytes());

    // A start of the program with state folder `state`, whose boxes are
    // answered from `answers`; returns once its start-up (and the offer of
    // what an earlier run kept) is over.
    std::unique_ptr<karteva::Program> Start(Answers& answers, std::size_t boxesExpected) {
        auto p = std::make_unique<karteva::Program>(karteva::ProgramOptions{dir.Path().string(), nullptr});
        answers.program = p.get();
        p->Show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->AboutBox().FormCreateHasRun(); }, kDeadlineMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.shown.size() >= boxesExpected; }, kDeadlineMs));
        QTest::qWait(0);
        return p;
    }
    // Loads the deck through Ctrl+L and the open dialog.
    void Load(karteva::Program& p, Answers& answers) {
        answers.savePath = deckPath;
        test::Give(p, Handler::YomikomiClick);
        EXPECT_EQ(p.Window().Form().DisplayMode, study::ModeQuestion) << "the deck was not loaded";
    }
    // Saves through Ctrl+S and returns the bytes written.
    std::string SaveAs(karteva::Program& p, Answers& answers, const std::string& name) {
        const std::string path = dir.File(name);
        answers.savePath = path;
        test::Give(p, Handler::HozonClick);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(path); }, kDeadlineMs));
        return test::ReadBytes(path);
    }
    // The bytes a run of the first `n` commands of `seed` saves, with no end
    // in between, in a state folder of its own.
    std::string Reference(unsigned seed, int n) {
        test::TempFolder state;
        const StateHome home(state.Path().string());
        Answers answers;
        answers.queue.assign(200, QMessageBox::Yes);
        auto p = Start(answers, 0);
        Load(*p, answers);
        const std::vector<Handler> commands = test::CommandsOf(seed);
        for (int i = 0; i < n; ++i) test::Give(*p, commands[static_cast<std::size_t>(i)], i);
        return SaveAs(*p, answers, "reference.dat");
    }
};

TEST_F(UnsavedWorkWindow, TheQuestionComesAfterStartUpAndYesThenSaveGivesTheBytesOfASaveWithoutTheEnd) {
    const unsigned seed = 7;
    const int n = 12;
    {
        Answers answers;
        answers.queue.assign(100, QMessageBox::Yes);
        auto p = Start(answers, 0);
        Load(*p, answers);
        const auto commands = test::CommandsOf(seed);
        for (int i = 0; i < n; ++i) test::Give(*p, commands[static_cast<std::size_t>(i)], i);
    }
    const std::string onDisk = test::ReadBytes(deckPath);
    EXPECT_EQ(onDisk, test::DeckFileBytes());

    Answers answers;
    answers.queue = {QMessageBox::Yes};
    auto p = Start(answers, 1);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.afterStartup[0]) << "asked before the window painted or the About box started";
    EXPECT_EQ(answers.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(answers.shown[0].owner, &p->Window());
    EXPECT_TRUE(answers.shown[0].text.contains(QString::fromStdString(deckPath)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->Window().Form().DisplayMode == study::ModeQuestion; }, kDeadlineMs));
    EXPECT_EQ(test::ReadBytes(deckPath), onDisk);
    const std::string saved = SaveAs(*p, answers, "saved.dat");
    p.reset();
    EXPECT_EQ(saved, Reference(seed, n));
}

TEST_F(UnsavedWorkWindow, NoDiscardsAndASaveEndsWhatIsKept) {
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "answered No");
        {
            Answers answers;
            answers.queue.assign(10, QMessageBox::Yes);
            auto p = Start(answers, 0);
            Load(*p, answers);
            test::Give(*p, Handler::Button6Click);
            test::Give(*p, Handler::SusumeruClick);
            test::Give(*p, Handler::SakujoClick);
            if (save) SaveAs(*p, answers, "saved.dat");
        }
        if (!save) {
            Answers answers;
            answers.queue = {QMessageBox::No};
            auto p = Start(answers, 1);
            EXPECT_EQ(answers.shown.size(), 1u);
            EXPECT_EQ(p->Window().Form().DisplayMode, 0) << "No took the deck back";
        }
        Answers answers;
        auto p = Start(answers, 0);
        QTest::qWait(50);
        EXPECT_TRUE(answers.shown.empty()) << "asked again";
    }
}

TEST_F(UnsavedWorkWindow, TheQuestionWaitsUntilADialogOpenedBeforeItIsClosed) {
    {
        Answers answers;
        answers.queue.assign(10, QMessageBox::Yes);
        auto p = Start(answers, 0);
        Load(*p, answers);
        test::Give(*p, Handler::Button6Click);
    }
    Answers answers;
    answers.queue = {QMessageBox::Yes};
    bool inDialog = false;
    std::vector<bool> askedInDialog;
    ui::QtMessageBoxes::SetNextAnswer([&](const ui::MessageBoxRequest&) {
        askedInDialog.push_back(inDialog);
        return QMessageBox::Yes;
    });
    // The save dialog, opened as the program starts, stays open while start-up
    // goes on behind it, then is cancelled.
    ui::QtFileDialog::SetNextAnswer([&](const ui::FileDialogRequest&) {
        inDialog = true;
        QTest::qWait(500);
        inDialog = false;
        return std::optional<std::string>();
    });
    auto p = std::make_unique<karteva::Program>(karteva::ProgramOptions{dir.Path().string(), nullptr});
    // Save's menu item, as its click would run it.
    QTimer::singleShot(0, &p->Window(), [&] { p->Window().findChild<QAction*>(QStringLiteral("K2"))->trigger(); });
    p->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !askedInDialog.empty(); }, kDeadlineMs));
    EXPECT_FALSE(askedInDialog[0]) << "asked while the save dialog was open";
}

// The child's commands, reported on its output as they are kept.
QProcess* StartChild(unsigned seed, const std::string& deck, const std::string& state, bool exitAfter) {
    auto* child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--run-commands"), QString::number(seed), QString::fromStdString(deck),
                  exitAfter ? QStringLiteral("exit") : QStringLiteral("stay"), QString::fromStdString(state)});
    return child;
}

// The number of commands the child reported kept.
int Reported(const QByteArray& out) {
    int n = -1;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty()) n = line.toInt();
    return n;
}

TEST_F(UnsavedWorkWindow, KilledAtARandomMomentOrEndedByCtrlXTheNextStartGivesBackWhatWasKept) {
    std::mt19937 gen(20261217);
    for (unsigned seed = 1; seed <= 18; ++seed) {
        const bool ctrlX = seed % 6 == 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + (ctrlX ? ", Ctrl+X" : ", SIGKILL"));
        test::TempFolder state;
        test::WriteBytes(deckPath, test::DeckFileBytes());

        std::unique_ptr<QProcess> child(StartChild(seed, deckPath, state.Path().string(), ctrlX));
        ASSERT_TRUE(child->waitForStarted(kDeadlineMs));
        QByteArray out;
        int kept = -1;
        if (ctrlX) {
            ASSERT_TRUE(child->waitForFinished(kDeadlineMs));
            EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
            out = child->readAllStandardOutput();
            kept = Reported(out);
            ASSERT_EQ(kept, test::kCommands);
        } else {
            // Killed once it kept at least `atLeast` commands, while it goes on.
            const int atLeast = 1 + static_cast<int>(gen() % test::kCommands);
            while (Reported(out) < atLeast) {
                ASSERT_TRUE(child->waitForReadyRead(kDeadlineMs)) << "the child stopped";
                out += child->readAllStandardOutput();
            }
            ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
            ASSERT_TRUE(child->waitForFinished(kDeadlineMs));
            out += child->readAllStandardOutput();
            kept = Reported(out);
        }

        std::string saved;
        {
            const StateHome home(state.Path().string());
            Answers answers;
            answers.queue = {QMessageBox::Yes};
            auto p = Start(answers, 1);
            ASSERT_EQ(answers.shown.size(), 1u);
            ASSERT_TRUE(QTest::qWaitFor([&] { return p->Window().Form().DisplayMode == study::ModeQuestion; },
                                        kDeadlineMs));
            saved = SaveAs(*p, answers, "recovered.dat");
        }
        EXPECT_EQ(test::ReadBytes(deckPath), test::DeckFileBytes()) << "the deck was written";
        // The command under way when the kill came may have been kept too.
        const std::string exact = Reference(seed, kept);
        if (saved != exact) {
            ASSERT_LT(kept, test::kCommands);
            EXPECT_EQ(saved, Reference(seed, kept + 1)) << "kept " << kept;
        }
    }
}

}  // namespace
