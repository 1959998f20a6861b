// Faults of the file system around the real window: a deck that goes, turns
// into a folder or becomes unreadable between Load and Save, a folder that
// becomes read-only, a disk that fills during Save, a user.txt that is a
// folder or unreadable, and a deck of 50 MB. Each ends in the message the
// program gives for it, with the window usable afterwards (Next, Show
// answer and a Save still work), no file damaged and no temporary file left.
//
// Read-only folders and small disks are mounts, made as root inside the
// test process's own mount namespace; unreadable files are unreadable to
// the program's thread acting as an ordinary user. Where that cannot be
// done the test says why and is skipped.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hardening_support.h"
#include "keys_support.h"
#include "study/form1.h"
#include "support/sjis.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "program/program.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using test::Cp932DeckBytes;
using test::TempFolder;
using test::Script;
using test::Started;
using Lines = std::vector<std::string>;
using Names = std::vector<std::string>;

// The deck of these tests: three unlearned cards and a memorised one.
const Lines kDeck = {"Unit 1", "3",  "12", "apple", "りんご", "a fruit", "book", "本",     "",
                     "cat",    "猫", "an animal", "dog", "犬", "learned"};
// The same after Memorised on card 1.
const Lines kDeckAfterMemorised = {"Unit 1", "2", "12", "book", "本", "", "cat", "猫", "an animal",
                                   "dog", "犬", "learned", "apple", "りんご", "a fruit"};

#define SKIP_WITH_REASON(why)                                   \
    do {                                                        \
        const std::string reason_ = (why);                      \
        std::printf("skipped: %s\n", reason_.c_str());          \
        GTEST_SKIP() << reason_;                                \
    } while (0)

class Faults : public ::testing::Test {
protected:
    void TearDown() override {
        started.reset();
        EXPECT_EQ(LeftoverTemporaries(folder.Path()), Names{}) << "a temporary file was left behind";
    }

    void Start() {
        started = std::make_unique<Started>(folder.Path());
        OnlyExplicitTicks(Window());
    }
    ui::MainWindow& Window() const { return started->Window(); }
    study::TForm1& Form() const { return Window().Form(); }
    QString TextOf(const char* name) const { return started->TextOf(name); }

    void Click(const char* name) {
        QWidget* w = started->Control(name);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isEnabled()) << name << " is disabled";
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void Load(const std::string& path) {
        script.paths.push_back(path);
        Click("Yomikomi");
    }
    void Save(const std::string& path) {
        script.paths.push_back(path);
        Click("Hozon");
    }
    // A Save that ends in the error box: it is answered OK.
    void SaveFailing(const std::string& path) {
        script.answers.push_back(QMessageBox::Ok);
        Save(path);
    }
    // Next, then Memorised answered Yes: card 1 goes behind the others.
    void MemoriseCard1() {
        Click("Susumeru");
        ASSERT_EQ(TextOf("Memo1"), QStringLiteral("apple"));
        script.answers.push_back(QMessageBox::Yes);
        Click("Sakujo");
        ASSERT_EQ(Form().Deck.Get(1), "2");
    }

    std::vector<QString> Errors() const {
        std::vector<QString> texts;
        for (const ui::MessageBoxRequest& b : script.boxes) {
            if (b.icon == QMessageBox::Critical) texts.push_back(b.text);
        }
        return texts;
    }

    // The window goes on: Next shows the next question, Show answer its
    // answer, and a Save writes the deck as it is in memory.
    void ExpectUsable(const char* question, const char* answer, const std::string& saveTo) {
        SCOPED_TRACE("the window afterwards");
        const std::size_t boxes = script.boxes.size();
        Click("Susumeru");
        EXPECT_EQ(TextOf("Memo1"), QString::fromUtf8(question));
        Click("Miru");
        EXPECT_TRUE(started->Control("Memo2")->isVisible());
        EXPECT_EQ(TextOf("Memo2"), QString::fromUtf8(answer));
        Save(saveTo);
        EXPECT_EQ(script.boxes.size(), boxes) << "a box was shown";
        ASSERT_TRUE(fs::is_regular_file(saveTo));
        EXPECT_EQ(ReadBytes(saveTo), Form().Deck.FileText());
    }

    TempFolder folder;
    Script script;
    std::unique_ptr<Started> started;
};

// ------------------------------------------------ between Load and Save ---

TEST_F(Faults, ADeckDeletedAfterLoadIsWrittenAgainBySave) {
    const std::string deck = folder.Write("unit1.dat", Cp932DeckBytes(kDeck));
    Start();
    Load(deck);
    MemoriseCard1();
    fs::remove(deck);
    Save(deck);
    EXPECT_EQ(Errors(), std::vector<QString>{});
    EXPECT_EQ(ReadBytes(deck), Cp932DeckBytes(kDeckAfterMemorised));
    ExpectUsable("cat", "猫", folder.File("after.dat"));
}

TEST_F(Faults, ADeckWhoseFolderWentCannotBeSavedThereAndNothingIsLost) {
    fs::create_directory(folder.File("sub"));
    const std::string deck = folder.Write("sub/unit1.dat", Cp932DeckBytes(kDeck));
    Start();
    Load(deck);
    MemoriseCard1();
    fs::remove_all(folder.File("sub"));
    SaveFailing(deck);
    EXPECT_EQ(Errors(), std::vector<QString>{CreateErrorText(deck)});
    EXPECT_FALSE(fs::exists(folder.File("sub")));
    ExpectUsable("cat", "猫", folder.File("after.dat"));
    EXPECT_EQ(ReadBytes(folder.File("after.dat")), Cp932DeckBytes(kDeckAfterMemorised));
}

// Something that is no deck file in its place: Save cannot create the file
// there and leaves the thing alone.
TEST_F(Faults, ADeckReplacedByAFolderAPipeOrALinkLoopIsLeftAloneBySave) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> replace;
        std::function<bool(const std::string&)> stillThere;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); },
         [](const std::string& p) { return fs::is_directory(p) && fs::is_empty(p); }},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         [](const std::string& p) { return fs::is_fifo(p); }},
        {"a link to itself", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); },
         [](const std::string& p) { return fs::is_symlink(p) && fs::read_symlink(p) == fs::path(p).filename(); }},
    };
    const std::string deck = folder.Write("unit1.dat", Cp932DeckBytes(kDeck));
    Start();
    Load(deck);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(deck);
        c.replace(deck);
        script.boxes.clear();
        SaveFailing(deck);
        EXPECT_EQ(Errors(), std::vector<QString>{CreateErrorText(deck)});
        EXPECT_TRUE(c.stillThere(deck));
        EXPECT_EQ(Entries(folder.Path()), Names{"unit1.dat"});
    }
    ExpectUsable("apple", "りんご", folder.File("after.dat"));
    EXPECT_EQ(ReadBytes(folder.File("after.dat")), Cp932DeckBytes(kDeck));
}

// Unreadable and unwritable for its user: Save reports that it cannot
// create the file and leaves it; Load offers Retry and, on Cancel, keeps
// the deck in memory.
TEST_F(Faults, ADeckMadeUnreadableAfterLoadIsNeitherReplacedNorLost) {
    // The folder is open to everybody, so that only the file's own bits stop
    // the save.
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string deck = folder.Write("unit1.dat", Cp932DeckBytes(kDeck));
    Start();
    Load(deck);
    MemoriseCard1();
    fs::permissions(deck, fs::perms::none);
    {
        AsOrdinaryUser user;
        SaveFailing(deck);
    }
    EXPECT_EQ(Errors(), std::vector<QString>{CreateErrorText(deck)});
    EXPECT_EQ(ReadBytes(deck), Cp932DeckBytes(kDeck));
    EXPECT_EQ(fs::status(deck).permissions(), fs::perms::none);
    EXPECT_EQ(Entries(folder.Path()), Names{"unit1.dat"});

    script.answers.push_back(QMessageBox::Cancel);
    {
        AsOrdinaryUser user;
        Load(deck);
    }
    ASSERT_EQ(script.boxes.size(), 3u);
    EXPECT_EQ(script.boxes.back().text, RetryBoxText(deck));
    EXPECT_EQ(script.boxes.back().caption, QStringLiteral("ok"));
    EXPECT_EQ(Form().Deck.Lines(), deck::TStringList::SplitFileText(Cp932DeckBytes(kDeckAfterMemorised)));
    ExpectUsable("cat", "猫", folder.File("after.dat"));
    EXPECT_EQ(ReadBytes(folder.File("after.dat")), Cp932DeckBytes(kDeckAfterMemorised));
}

// A deck gone before a second Load: Retry asks again and takes another
// file; Cancel keeps the deck in memory.
TEST_F(Faults, LoadingADeckThatWentOffersRetry) {
    const std::string deck = folder.Write("unit1.dat", Cp932DeckBytes(kDeck));
    const std::string other = folder.Write("other.dat", Cp932DeckBytes({"Other", "1", "12", "dog", "犬", ""}));
    Start();
    Load(deck);
    fs::remove(deck);

    struct Case {
        QMessageBox::StandardButton answer;
        const char* title;
        const char* question;
    };
    for (const Case& c : {Case{QMessageBox::Cancel, "Unit 1", "apple"}, Case{QMessageBox::Retry, "Other", "dog"}}) {
        SCOPED_TRACE(c.title);
        script.boxes.clear();
        script.answers.push_back(c.answer);
        script.paths.push_back(deck);
        if (c.answer == QMessageBox::Retry) script.paths.push_back(other);
        Click("Yomikomi");
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].text, RetryBoxText(deck));
        EXPECT_EQ(script.boxes[0].caption, QStringLiteral("ok"));
        EXPECT_EQ(TextOf("Panel4"), QString::fromUtf8(c.title));
        Click("Susumeru");
        EXPECT_EQ(TextOf("Memo1"), QString::fromUtf8(c.question));
    }
    EXPECT_EQ(Form().DeckFileName, other);
}

TEST_F(Faults, AFolderThatBecameReadOnlyKeepsTheDeckAndNothingIsLost) {
    fs::create_directory(folder.File("ro"));
    const std::string deck = folder.Write("ro/unit1.dat", Cp932DeckBytes(kDeck));
    Start();
    Load(deck);
    MemoriseCard1();
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (::geteuid() == 0) {
        readOnly = std::make_unique<ReadOnlyFolder>(folder.File("ro"));
        if (!readOnly->Available()) SKIP_WITH_REASON("no read-only folder: " + readOnly->WhyNot());
    } else {
        fs::permissions(folder.File("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    }
    SaveFailing(deck);
    SaveFailing(folder.File("ro/new.dat"));
    EXPECT_EQ(Errors(),
              (std::vector<QString>{CreateErrorText(deck), CreateErrorText(folder.File("ro/new.dat"))}));
    EXPECT_EQ(ReadBytes(deck), Cp932DeckBytes(kDeck));
    EXPECT_EQ(Entries(folder.File("ro")), Names{"unit1.dat"});
    ExpectUsable("cat", "猫", folder.File("after.dat"));
    EXPECT_EQ(ReadBytes(folder.File("after.dat")), Cp932DeckBytes(kDeckAfterMemorised));
    readOnly.reset();
    fs::permissions(folder.File("ro"), fs::perms::owner_all);
}

// ------------------------------------------------------ a full disk ---

// A deck of `cards` cards of about 40 bytes each.
Lines Generated(int cards, int unlearned) {
    Lines lines = {"Generated", std::to_string(unlearned), "12"};
    for (int i = 1; i <= cards; ++i) {
        lines.push_back("question " + std::to_string(i) + " 問題");
        lines.push_back("answer " + std::to_string(i) + " 答え");
        lines.push_back("note " + std::to_string(i));
    }
    return lines;
}

TEST_F(Faults, ADiskThatFillsDuringSaveKeepsTheOldDeck) {
    Tmpfs disk(folder.File("disk"), "size=64k");
    if (!disk.Available()) SKIP_WITH_REASON("no small disk: " + disk.WhyNot());
    // An old deck of 40 KB on a disk of 64 KB, and one of 100 KB to save.
    const std::string old = folder.Write("disk/deck.dat", Cp932DeckBytes(Generated(880, 880)));
    ASSERT_GT(ReadBytes(old).size(), 36u << 10);
    const Lines lines = Generated(2200, 2200);
    const std::string deck = folder.Write("big.dat", Cp932DeckBytes(lines));
    ASSERT_GT(ReadBytes(deck).size(), 90u << 10);
    Start();
    Load(deck);
    SaveFailing(old);
    EXPECT_EQ(Errors(), std::vector<QString>{WriteErrorText()});
    EXPECT_EQ(ReadBytes(old), Cp932DeckBytes(Generated(880, 880)));
    EXPECT_EQ(Entries(folder.File("disk")), Names{"deck.dat"});

    // On the empty disk: it does not fit either, and nothing is left there.
    fs::remove(old);
    SaveFailing(folder.File("disk/new.dat"));
    EXPECT_EQ(Errors(), (std::vector<QString>{WriteErrorText(), WriteErrorText()}));
    EXPECT_EQ(Entries(folder.File("disk")), Names{}) << "a half-written file was left on the disk";

    ExpectUsable("question 1 問題", "answer 1 答え", folder.File("after.dat"));
    EXPECT_EQ(ReadBytes(folder.File("after.dat")), Cp932DeckBytes(lines));
}

// ----------------------------------------------------------- user.txt ---

TEST_F(Faults, AUserTxtThatIsAFolderCountsAsNone) {
    fs::create_directory(folder.File("user.txt"));
    const std::string deck = folder.Write("unit1.dat", Cp932DeckBytes(kDeck));
    Start();
    EXPECT_EQ(script.boxes.size(), 0u);
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("☆Tavrin☆ "));
    EXPECT_EQ(TextOf("Memo1"), QStringLiteral("  Karteva  Ver 1.04"));
    auto* aboutText = started->program->AboutBox().findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(aboutText, nullptr);
    EXPECT_EQ(aboutText->toPlainText(), QStringLiteral("「user.txt」 を削除しちゃったね。"));
    Load(deck);
    ExpectUsable("apple", "りんご", folder.File("after.dat"));
}

TEST_F(Faults, AnUnreadableUserTxtIsReportedAndLoadMakesTheWindowUsable) {
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    folder.Write("user.txt", Cp932DeckBytes({"Mine", "4104", "Hello"}));
    fs::permissions(folder.File("user.txt"), fs::perms::none);
    const std::string deck = folder.Write("unit1.dat", Cp932DeckBytes(kDeck));
    // Shown by the main window's start-up and by the About box's.
    script.answers = {QMessageBox::Ok, QMessageBox::Ok};
    {
        AsOrdinaryUser user;
        Start();
    }
    EXPECT_EQ(Errors(), (std::vector<QString>{OpenErrorText("user.txt"), OpenErrorText("user.txt")}));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("☆Tavrin")) << "the design caption";
    EXPECT_EQ(Form().Deck.Count(), 0);
    Load(deck);
    // No base caption: start-up stopped before it was set.
    EXPECT_EQ(Window().windowTitle(), QStringLiteral(" - ") + QString::fromStdString(deck));
    ExpectUsable("apple", "りんご", folder.File("after.dat"));
    EXPECT_EQ(ReadBytes(folder.File("after.dat")), Cp932DeckBytes(kDeck));
}

// ----------------------------------------------------- a deck of 50 MB ---

TEST_F(Faults, ADeckOf50MegabytesLoadsAndSavesWhole) {
    // 500,000 cards of about 104 bytes: 52 MB.
    constexpr int kCards = 500000;
    std::string bytes = "Big deck\r\n" + std::to_string(kCards) + "\r\n12\r\n";
    bytes.reserve(std::size_t{56} << 20);
    const std::string question = test::Sj("問題の文です、かなり長めの一行|二行目");
    const std::string answer = test::Sj("答え");
    for (int i = 1; i <= kCards; ++i) {
        const std::string n = std::to_string(i);
        bytes += "q" + n + " " + question + "\r\n" + "a" + n + " " + answer + "\r\n" + "note " + n +
                 " with some words of explanation\r\n";
    }
    ASSERT_GT(bytes.size(), std::size_t{50000000});
    const std::string deck = folder.Write("big.dat", bytes);
    Start();

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    const auto t0 = Clock::now();
    Load(deck);
    const auto t1 = Clock::now();
    EXPECT_EQ(Form().Deck.Count(), 3 + 3 * kCards);
    EXPECT_EQ(TextOf("zmon"), QStringLiteral("総数 500000"));

    Save(folder.File("copy.dat"));
    const auto t2 = Clock::now();
    EXPECT_TRUE(ReadBytes(folder.File("copy.dat")) == bytes) << "the saved copy differs";
    std::printf("50 MB deck (%zu bytes): Load %lld ms, Save %lld ms through the window\n", bytes.size(),
                static_cast<long long>(ms(t1 - t0)), static_cast<long long>(ms(t2 - t1)));

    // Memorised on card 1 and a save over the copy: card 1 goes last.
    Click("Susumeru");
    EXPECT_EQ(TextOf("Memo1"), QStringLiteral("q1 問題の文です、かなり長めの一行\n二行目"));
    script.answers.push_back(QMessageBox::Yes);
    Click("Sakujo");
    Save(folder.File("copy.dat"));
    const std::string firstCard = "q1 " + question + "\r\n" + "a1 " + answer + "\r\n" +
                                  "note 1 with some words of explanation\r\n";
    const std::size_t cardsFrom = bytes.find("\r\n12\r\n") + 6;
    const std::string expected = "Big deck\r\n" + std::to_string(kCards - 1) + "\r\n12\r\n" +
                                 bytes.substr(cardsFrom + firstCard.size()) + firstCard;
    EXPECT_TRUE(ReadBytes(folder.File("copy.dat")) == expected) << "the saved deck differs";
    EXPECT_EQ(ReadBytes(deck).size(), bytes.size());
    EXPECT_TRUE(script.boxes.size() == 1u) << "only the question of Memorised";
}

}  // namespace
}  // namespace test
