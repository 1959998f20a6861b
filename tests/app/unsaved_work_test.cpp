// Unsaved changes outlive the run: a run that ends without Save leaves its
// deck's changes in the state folder, and the next start offers them back;
// Yes makes the deck current as it was, No and Save end what was kept, and
// a journal or state folder that cannot be used is reported without
// touching a deck file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/error_box.h"
#include "app/texts.h"
#include "app/unsaved_work.h"
#include "deck/journal.h"
#include "scripted.h"
#include "study/form1.h"
#include "study/plain_controls.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

using test::DeckBytes;
using test::TempFolder;
using study::Answer;

// One run of the program without widgets: start-up, its commands, and what
// it keeps of the deck's changes.
struct ProgramRun {
    const TempFolder& dir_;  // first: the wiring below reads it
    study::PlainControls ui;
    test::ScriptedMessages boxes;
    test::RecordingRandom random;
    study::TForm1 form{ui.Binder(), boxes, random};
    test::ScriptedFileDialog openDialog;
    test::ScriptedFileDialog saveDialog;
    test::RecordingWindow window;
    app::FileAndFontCommands cmds{form, Wiring()};
    std::int64_t clock = 1766000000000;
    std::unique_ptr<app::UnsavedWork> work;

    explicit ProgramRun(const TempFolder& dir, decltype(app::UnsavedWork::Hooks::CopyBase) copyBase = {},
                        decltype(app::UnsavedWork::Hooks::RemoveJournal) removeJournal = {})
        : dir_(dir) {
        cmds.FormCreate();
        app::UnsavedWork::Hooks hooks;
        hooks.Now = [this] { return clock += 60000; };
        hooks.CopyBase = std::move(copyBase);
        hooks.RemoveJournal = std::move(removeJournal);
        work = std::make_unique<app::UnsavedWork>(form, hooks);
    }
    app::Services Wiring() {
        app::Services s;
        s.OpenDialog1 = &openDialog;
        s.SaveDialog1 = &saveDialog;
        s.MainWindow = &window;
        s.UserTxtFolder = dir_.Path().string();
        return s;
    }
    // A command as the window runs it, and what it changed written after it.
    void Do(const std::function<void()>& command) {
        app::Guarded(boxes, command);
        app::Guarded(boxes, [&] { work->WritePending(); });
    }
    void Load(const std::string& path) {
        openDialog.replies.push_back(path);
        Do([&] { cmds.YomikomiClick(); });
    }
    void Save(const std::string& path) {
        saveDialog.replies.push_back(path);
        Do([&] { cmds.HozonClick(); });
    }
    // Memorised, answered Yes, on the card shown.
    void Memorised() {
        boxes.answers.push_back(Answer::Yes);
        Do([&] { form.SakujoClick(); });
    }
    void Next() { Do([&] { form.SusumeruClick(); }); }
    void Swap() { Do([&] { form.Button6Click(); }); }
    void Add(const std::string& q) {
        Do([&] { form.K3Click(); });
        ui.Memo1.SetText(q);
        ui.Memo2.SetText("answer of " + q);
        boxes.answers.push_back(Answer::Yes);
        Do([&] { form.Add1Click(); });
    }
    void Change(const std::string& q) {
        ui.Memo1.SetText(q);
        boxes.answers.push_back(Answer::Yes);
        Do([&] { form.Change1Click(); });
    }
    // The next start's offer, answered from `answers`.
    void Offer(std::vector<Answer> answers) {
        for (Answer a : answers) boxes.answers.push_back(a);
        app::Guarded(boxes, [&] { work->OfferKept(cmds, boxes); });
    }
    std::vector<test::Box> Questions() const {
        std::vector<test::Box> out;
        for (const auto& b : boxes.boxes)
            if (b.kind == test::Box::Confirm && b.caption == std::string(app::text::kKeptCaption.In(deck::CodePage::Cp932)))
                out.push_back(b);
        return out;
    }
};

// What a run did, and what the next start shows after Yes.
struct Ended {
    std::string fileText;
    std::string fileName;
    std::string caption;
    std::string nmon;
};

Ended EndOf(const ProgramRun& r) {
    return {r.form.Deck.FileText(), r.form.DeckFileName, r.ui.Form1.Caption(), r.ui.nmon.Caption()};
}

// A state folder of its own, for as long as the object lives.
class OwnState {
public:
    OwnState() {
        const char* was = std::getenv("XDG_STATE_HOME");
        was_ = was != nullptr ? was : "";
        ::setenv("XDG_STATE_HOME", folder_.Path().c_str(), 1);
    }
    ~OwnState() { ::setenv("XDG_STATE_HOME", was_.c_str(), 1); }

private:
    TempFolder folder_;
    std::string was_;
};

class UnsavedWork : public ::testing::Test {
protected:
    OwnState state;
    TempFolder dir;
    const std::string deckBytes = DeckBytes({"Unit 1", "3", "20", "q1", "a1", "e1", "q2", "a2", "e2",
                                             "q3", "a3", "e3", "m1", "am1", "em1"});
    const std::string deckPath = dir.Write("unit.dat", deckBytes);

    static std::vector<std::string> Kept() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(app::UnsavedWork::Folder(), ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A run that loads the deck (its file as the test began), gives
    // `commands` and ends without Save; what it left, and its journal.
    Ended EndWithoutSave(const std::function<void(ProgramRun&)>& commands, std::string* journal = nullptr) {
        dir.Write("unit.dat", deckBytes);
        ProgramRun first(dir);
        first.Load(deckPath);
        commands(first);
        if (journal != nullptr) *journal = first.work->CurrentJournal();
        return EndOf(first);
    }
    static bool Holds(const std::string& text, const deck::ProgramText& part) {
        return text.find(part.In(deck::CodePage::Cp932)) != std::string::npos;
    }
};

struct Script {
    const char* name;
    std::function<void(ProgramRun&)> commands;
};

TEST_F(UnsavedWork, YesGivesBackTheDeckAsTheRunLeftItAndNothingIsWrittenToItsFile) {
    const std::vector<Script> scripts = {
        {"memorised twice", [](ProgramRun& r) { r.Next(); r.Memorised(); r.Memorised(); }},
        {"swap", [](ProgramRun& r) { r.Swap(); }},
        {"add", [](ProgramRun& r) { r.Add("new|card"); }},
        {"change", [](ProgramRun& r) { r.Next(); r.Next(); r.Change("changed"); }},
        {"everything memorised: the file name is forgotten",
         [](ProgramRun& r) { r.Next(); r.Memorised(); r.Memorised(); r.Memorised(); }},
        {"forgotten, then a card added", [](ProgramRun& r) {
             r.Next(); r.Memorised(); r.Memorised(); r.Memorised(); r.Add("again");
         }},
        {"a save, then more", [](ProgramRun& r) { r.Swap(); r.Save(r.form.DeckFileName); r.Next(); r.Memorised(); }},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        const OwnState own;
        const Ended ended = EndWithoutSave(s.commands);
        const std::string onDisk = dir.Read("unit.dat");
        ASSERT_FALSE(Kept().empty());

        ProgramRun next(dir);
        next.Offer({Answer::Yes});
        ASSERT_EQ(next.Questions().size(), 1u);
        EXPECT_TRUE(next.boxes.Errors().empty()) << next.boxes.Errors()[0];
        EXPECT_EQ(next.form.Deck.FileText(), ended.fileText);
        EXPECT_EQ(next.form.DeckFileName, ended.fileName);
        EXPECT_EQ(next.ui.Form1.Caption(), ended.caption);
        EXPECT_EQ(next.ui.nmon.Caption(), ended.nmon);
        EXPECT_EQ(next.form.DisplayMode, study::ModeQuestion);
        EXPECT_EQ(dir.Read("unit.dat"), onDisk) << "the deck's file was written";

        // The journal goes on as the new run's, until a Save ends it.
        next.Save(dir.File("saved.dat"));
        EXPECT_EQ(dir.Read("saved.dat"), ended.fileText);
        next.work->Finish();
        EXPECT_EQ(Kept(), std::vector<std::string>{});
    }
}

TEST_F(UnsavedWork, TheQuestionNamesTheDeckAndWhenItsChangesWereMade) {
    // Each command a minute after the one before.
    EndWithoutSave([](ProgramRun& r) { r.Swap(); r.Swap(); });
    ProgramRun next(dir);
    next.Offer({Answer::No});
    ASSERT_EQ(next.Questions().size(), 1u);
    const std::string q = next.Questions()[0].text;
    EXPECT_NE(q.find(deckPath), std::string::npos) << q;
    // The times, in the person's own time zone, to the minute.
    const std::time_t t = 1766000000 + 5 * 60;
    std::tm tm{};
    localtime_r(&t, &tm);
    char day[16];
    std::strftime(day, sizeof day, "%Y/%m/%d ", &tm);
    EXPECT_NE(q.find(day), std::string::npos) << q;
    EXPECT_EQ(q.find(day), q.rfind(day)) << "the day twice: " << q;
    const std::string times(app::text::kKeptTimes.In(deck::CodePage::Cp932));
    EXPECT_NE(q.find(times.substr(2, times.find("%2") - 2)), std::string::npos) << q;
    EXPECT_FALSE(Holds(q, app::text::kKeptFileChanged));
    EXPECT_FALSE(Holds(q, app::text::kKeptCutTail));
}

TEST_F(UnsavedWork, NoDiscardsAndNothingIsAskedAgain) {
    EndWithoutSave([](ProgramRun& r) { r.Swap(); });
    {
        ProgramRun next(dir);
        next.Offer({Answer::No});
        EXPECT_EQ(next.Questions().size(), 1u);
        EXPECT_EQ(next.ui.Form1.Caption(), std::string(app::text::kCaptionNoUserTxt.In(deck::CodePage::Cp932)));
        EXPECT_EQ(next.form.Deck.Lines(), (std::vector<std::string>{"", "0", ""}));
    }
    EXPECT_EQ(Kept(), std::vector<std::string>{});
    ProgramRun third(dir);
    third.Offer({});
    EXPECT_TRUE(third.boxes.boxes.empty());
}

TEST_F(UnsavedWork, ASaveEndsWhatIsKeptAndARunWithoutChangesKeepsNothing) {
    {
        ProgramRun first(dir);
        first.Load(deckPath);
        first.Swap();
        first.Save(deckPath);
        first.Load(deckPath);
    }
    EXPECT_EQ(Kept(), std::vector<std::string>{});
    ProgramRun next(dir);
    next.Offer({});
    EXPECT_TRUE(next.boxes.boxes.empty());
}

// Holds a background step of the program (a hook) until the test lets it
// go: a command that waits for the step waits the five seconds out.
class Gate {
public:
    // In the step: waits to be let go; false when it waited the time out.
    bool Pass() {
        std::unique_lock lock(m_);
        reached_ = true;
        changed_.notify_all();
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return open_; });
    }
    // In the test: whether the step reached the gate (within five seconds).
    bool Reached() {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return reached_; });
    }
    void Open() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool open_ = false;
};

// A Load does not wait for the base copy of the saved deck whose journal it
// ends (a large deck's copy may be flushing to the disk), and nothing of
// that copy is left once it has stopped.
TEST_F(UnsavedWork, ALoadDoesNotWaitForTheBaseCopyOfTheDeckItEnds) {
    Gate gate;
    std::atomic<bool> waitedOut = false;
    auto copyBase = [&](const std::string& journal, const char* text, std::size_t size,
                        const std::atomic<bool>& cancel) {
        waitedOut = !gate.Pass();
        return deck::WriteBaseCopy(journal, text, size, cancel);
    };
    {
        ProgramRun run(dir, copyBase);
        run.Load(deckPath);
        run.Swap();  // the journal is made, and its base copy started
        ASSERT_TRUE(gate.Reached());
        run.Save(deckPath);
        run.Load(deckPath);
        gate.Open();
        run.work->Finish();
    }
    EXPECT_FALSE(waitedOut) << "the Load waited for the base copy";
    EXPECT_EQ(Kept(), std::vector<std::string>{});
}

// Freeing the blocks of a large deck's base copy takes the file system tens
// of milliseconds: the journal a Load ends goes while the new deck shows.
TEST_F(UnsavedWork, ALoadDoesNotWaitForTheJournalItEndsToBeRemoved) {
    Gate gate;
    std::atomic<bool> waitedOut = false;
    auto removeJournal = [&](deck::JournalFile& journal) {
        waitedOut = !gate.Pass();
        journal.Remove();
    };
    {
        ProgramRun run(dir, {}, removeJournal);
        run.Load(deckPath);
        run.Swap();
        run.Save(deckPath);
        run.Load(deckPath);  // ends the saved deck's journal
        ASSERT_TRUE(gate.Reached());
        const std::vector<std::string> kept = Kept();
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const std::string& n) { return n.ends_with(".journal"); }), 1)
            << "gone before its removal ran";
        gate.Open();
        run.work->Finish();
    }
    EXPECT_FALSE(waitedOut) << "the Load waited for the journal's removal";
    EXPECT_EQ(Kept(), std::vector<std::string>{});
}

TEST_F(UnsavedWork, WhatALoadReplacedIsKeptAndOfferedOldestFirst) {
    const std::string other = dir.Write("other.dat", DeckBytes({"Other", "1", "", "oq", "oa", "oe"}));
    Ended firstDeck;
    Ended secondDeck;
    {
        ProgramRun first(dir);
        first.Load(deckPath);
        first.Swap();
        firstDeck = EndOf(first);
        first.Load(other);
        first.Next();
        first.Change("other changed");
        secondDeck = EndOf(first);
    }
    {
        ProgramRun next(dir);
        next.Offer({Answer::Yes, Answer::No});
        ASSERT_EQ(next.Questions().size(), 2u);
        EXPECT_NE(next.Questions()[0].text.find(deckPath), std::string::npos);
        EXPECT_NE(next.Questions()[1].text.find(other), std::string::npos);
        EXPECT_EQ(next.form.Deck.FileText(), firstDeck.fileText);
    }
    // The deck taken back and not saved is kept again; the one refused is not.
    ProgramRun third(dir);
    third.Offer({Answer::Yes});
    ASSERT_EQ(third.Questions().size(), 1u);
    EXPECT_EQ(third.form.Deck.FileText(), firstDeck.fileText);
    EXPECT_NE(secondDeck.fileText, firstDeck.fileText);
}

// The offer lists the journals once; one that is ended before its turn (this
// run's own, saved, ended when Yes takes another deck's place) is no longer
// there to offer, which is no fault of the state.
TEST_F(UnsavedWork, AJournalEndedBeforeItsTurnIsPassedOverInSilence) {
    const Ended kept = EndWithoutSave([](ProgramRun& r) { r.Swap(); });
    const std::string other = dir.Write("other.dat", DeckBytes({"Other", "1", "", "oq", "oa", "oe"}));
    ProgramRun next(dir);
    next.clock += 3600000;  // its journal is listed after the one kept
    next.Load(other);
    next.Swap();
    next.Save(other);
    const auto kept2 = Kept();
    ASSERT_EQ(std::count_if(kept2.begin(), kept2.end(), [](const std::string& n) { return n.ends_with(".journal"); }),
              2);
    next.Offer({Answer::Yes});
    ASSERT_EQ(next.Questions().size(), 1u);
    for (const auto& b : next.boxes.boxes) EXPECT_NE(b.kind, test::Box::Error) << b.text;
    EXPECT_EQ(next.form.Deck.FileText(), kept.fileText);
}

TEST_F(UnsavedWork, AFileChangedOrGoneSinceItWasReadIsNamedAndTheDeckStillComesBackExactly) {
    struct Case {
        const char* name;
        std::function<void()> touch;
        const deck::ProgramText& said;
    };
    const std::vector<Case> cases = {
        {"rewritten", [&] { dir.Write("unit.dat", DeckBytes({"Other", "0", ""})); }, app::text::kKeptFileChanged},
        {"gone", [&] { std::filesystem::remove(deckPath); }, app::text::kKeptFileMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnState own;
        const Ended ended = EndWithoutSave([](ProgramRun& r) { r.Next(); r.Memorised(); });
        c.touch();
        const bool existed = std::filesystem::exists(deckPath);
        const std::string after = existed ? dir.Read("unit.dat") : "";

        ProgramRun next(dir);
        next.Offer({Answer::Yes});
        ASSERT_EQ(next.Questions().size(), 1u);
        EXPECT_TRUE(Holds(next.Questions()[0].text, c.said)) << next.Questions()[0].text;
        EXPECT_EQ(next.form.Deck.FileText(), ended.fileText);
        EXPECT_EQ(std::filesystem::exists(deckPath), existed);
        if (existed) {
            EXPECT_EQ(dir.Read("unit.dat"), after);
        }
    }
}

TEST_F(UnsavedWork, WithoutTheBaseCopyTheFileServesWhileItIsAsReadAndOtherwiseTheMessageSaysSo) {
    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "file rewritten" : "file as read");
        const OwnState own;
        std::string journal;
        const Ended ended = EndWithoutSave([](ProgramRun& r) { r.Swap(); }, &journal);
        ASSERT_TRUE(std::filesystem::remove(deck::BasePath(journal)));
        const std::string other = DeckBytes({"Other", "1", "", "x", "y", "z"});
        if (rewrite) dir.Write("unit.dat", other);

        ProgramRun next(dir);
        next.Offer({Answer::Yes});
        if (rewrite) {
            ASSERT_EQ(next.boxes.Errors().size(), 1u);
            EXPECT_EQ(next.boxes.Errors()[0],
                      app::ErrorBoxText(std::string(app::text::kKeptNoBase.In(deck::CodePage::Cp932)).replace(
                          std::string(app::text::kKeptNoBase.In(deck::CodePage::Cp932)).find("%s"), 2, deckPath),
                                        deck::CodePage::Cp932));
            EXPECT_EQ(next.form.Deck.Lines(), (std::vector<std::string>{"", "0", ""}));
            EXPECT_EQ(dir.Read("unit.dat"), other);
        } else {
            EXPECT_TRUE(next.boxes.Errors().empty());
            EXPECT_EQ(next.form.Deck.FileText(), ended.fileText);
            EXPECT_EQ(dir.Read("unit.dat"), deckBytes);
        }
    }
}

TEST_F(UnsavedWork, ACutJournalGivesBackTheChangesBeforeTheCutAndSaysSo) {
    std::string beforeLast;
    std::string journal;
    {
        ProgramRun first(dir);
        first.Load(deckPath);
        first.Swap();
        first.Next();
        beforeLast = first.form.Deck.FileText();
        first.Change("cut off");
        journal = first.work->CurrentJournal();
    }
    std::filesystem::resize_file(journal, std::filesystem::file_size(journal) - 3);
    ProgramRun next(dir);
    next.Offer({Answer::Yes});
    ASSERT_EQ(next.Questions().size(), 1u);
    EXPECT_TRUE(Holds(next.Questions()[0].text, app::text::kKeptCutTail));
    EXPECT_EQ(next.form.Deck.FileText(), beforeLast);
    EXPECT_EQ(dir.Read("unit.dat"), deckBytes);
}

TEST_F(UnsavedWork, AJournalThatIsNoJournalIsReportedAndPutAside) {
    const std::string folder = app::UnsavedWork::Folder();
    std::filesystem::create_directories(folder);
    test::WriteBytes(folder + "/0000000000000-1-1.journal", "half a header");
    ProgramRun next(dir);
    next.Offer({});
    ASSERT_EQ(next.boxes.Errors().size(), 1u);
    EXPECT_NE(next.boxes.Errors()[0].find("0000000000000-1-1.journal"), std::string::npos);
    EXPECT_TRUE(next.Questions().empty());
    EXPECT_EQ(Kept(), std::vector<std::string>{"0000000000000-1-1.journal.broken"});
    ProgramRun third(dir);
    third.Offer({});
    EXPECT_TRUE(third.boxes.boxes.empty());
}

TEST_F(UnsavedWork, AStateFolderThatCannotBeWrittenIsReportedOnceAndTheCommandsGoOn) {
    const std::string blocker = dir.Write("not-a-folder", "x");
    const char* was = std::getenv("XDG_STATE_HOME");
    const std::string restore = was != nullptr ? was : "";
    ::setenv("XDG_STATE_HOME", blocker.c_str(), 1);
    {
        ProgramRun first(dir);
        first.Load(deckPath);
        first.Swap();
        first.Next();
        first.Memorised();
        ASSERT_EQ(first.boxes.Errors().size(), 1u);
        EXPECT_EQ(first.boxes.Errors()[0],
                  app::ErrorBoxText(std::string(app::text::kKeptCannotWrite.In(deck::CodePage::Cp932))
                                        .replace(std::string(app::text::kKeptCannotWrite.In(deck::CodePage::Cp932)).find("%s"), 2,
                                                 blocker + "/karteva/unsaved"),
                                    deck::CodePage::Cp932));
        EXPECT_EQ(first.form.Deck.Get(1), "2") << "the command did not go on";
    }
    EXPECT_EQ(dir.Read("unit.dat"), deckBytes);
    ::setenv("XDG_STATE_HOME", restore.c_str(), 1);
}

}  // namespace
