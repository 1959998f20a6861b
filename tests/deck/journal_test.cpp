// The journal of unsaved changes: every change a list tells of, framed,
// read back and replayed, gives the same lines; a frame cut off or damaged
// is dropped whole, with the frames before it kept; a start that is no
// journal's is refused with the message given.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "deck/journal.h"
#include "deck/string_list.h"
#include "files.h"

namespace {

using deck::JournalOp;

// Records every change of a list as the journal keeps it, one frame per
// Commit.
class Recorder final : public deck::IListChanges {
public:
    // Operations told since the last Commit, not yet in a frame.
    std::string ops;
    std::vector<std::string> frames;

    // Starting afresh after each frame keeps an operation from being replayed twice. With nothing
    // told since the last call it still adds a frame, one with empty ops.
    void Commit(std::int64_t time) {
        frames.push_back(deck::EncodeCommit(time, ops));
        ops.clear();
    }

    void Put(const deck::TStringList& l, int i) noexcept override { deck::OpAppender(ops).Put(i, l.View(i)); }
    // The list passes just a position and a count, so the lines are read back from it and must
    // already be in place when this is called.
    void Inserted(const deck::TStringList& l, int i, int n) noexcept override {
        std::vector<std::string_view> lines;
        for (int k = 0; k < n; ++k) lines.push_back(l.View(i + k));
        deck::OpAppender(ops).Insert(i, lines);
    }
    void Deleted(const deck::TStringList&, int i) noexcept override { deck::OpAppender(ops).Delete(i); }
    void Moved(const deck::TStringList&, int f, int c, int t) noexcept override { deck::OpAppender(ops).Move(f, c, t); }
    void Exchanged(const deck::TStringList&, int i, int j) noexcept override { deck::OpAppender(ops).Exchange(i, j); }
    void PairsExchanged(const deck::TStringList&, int f, int s) noexcept override {
        deck::OpAppender(ops).ExchangePairs(f, s);
    }
    void Cleared(const deck::TStringList&) noexcept override { deck::OpAppender(ops).Clear(); }
    void Loaded(const deck::TStringList&, const std::string&) noexcept override {}
    void Saved(const deck::TStringList&, const std::string& path) noexcept override {
        deck::OpAppender(ops).Saved(path, deck::IdentityOf(path));
    }
};

deck::TStringList ListOf(const std::vector<std::string>& lines) {
    deck::TStringList l;
    for (const auto& s : lines) l.Add(s);
    return l;
}

// Random edits of every kind a list tells of, the bytes a line cannot hold
// among what is put (the list leaves them out; the journal keeps what it kept).
void RandomEdit(deck::TStringList& l, std::mt19937& gen) {
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    const std::string text = "x\x82\xa0|" + std::to_string(gen() % 1000) + (pick(4) == 0 ? "\r\n" : "");
    const int n = l.Count();
    // With three lines or fewer just the first two cases are drawn, which need no line to be
    // there; at n = 2 the move's pick(n - 2) would divide by zero.
    switch (pick(n > 3 ? 8 : 2)) {
    case 0: l.Add(text); break;
    case 1: l.InsertLines(pick(n + 1), std::vector<std::string>{text, "", text + "b"}); break;
    case 2: l.Put(pick(n), text); break;
    case 3: l.Delete(pick(n)); break;
    // Starts run from 0 to n - 3, so a block of three ends inside the list: with n = 4 the start
    // is 0 or 1, and 1 + 3 = 4.
    case 4: l.Move(pick(n - 2), 3, pick(n - 2)); break;
    case 5: l.Exchange(pick(n), pick(n)); break;
    case 6: l.ExchangePairs(3, 3); break;
    default: l.Insert(pick(n + 1), text); break;
    }
}

TEST(Journal, EveryChangeReplayedGivesTheSameLines) {
    // A fixed seed gives the same edits on each run, so the seed in a failure's message is enough
    // to repeat it.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 gen(seed);
        const std::vector<std::string> start = {"Unit", "2", "12", "q1", "a1", "e1", "q2", "a2", "e2"};
        deck::TStringList edited = ListOf(start);
        Recorder rec;
        // Set after the starting lines are in, so they are not recorded: they travel in the header
        // as the base, and recording them too would double them on replay.
        edited.SetListener(&rec);
        for (int k = 0; k < 60; ++k) {
            RandomEdit(edited, gen);
            if (gen() % 3 == 0) rec.Commit(k);
        }
        if (gen() % 5 == 0) edited.Clear(), edited.Add("after a clear");
        // Takes in whatever the random commits left over, the clear included; without it the last
        // edits would miss the replay.
        rec.Commit(99);

        deck::JournalHeader h;
        h.baseLines = start;
        std::string bytes = deck::EncodeHeader(h);
        for (const auto& f : rec.frames) bytes += f;
        const deck::JournalContent content = deck::DecodeJournal(bytes, "bad");
        EXPECT_FALSE(content.cutTail);
        EXPECT_EQ(content.goodLength, bytes.size());

        // Built from the decoded header and not from start, so the base lines are tested on the
        // way too.
        deck::TStringList replayed = ListOf(content.header.baseLines);
        for (const auto& c : content.commits) deck::ApplyOps(replayed, c.ops);
        EXPECT_EQ(replayed.Lines(), edited.Lines()) << "seed " << seed;
    }
}

TEST(Journal, TheHeaderComesBackWhole) {
    deck::JournalHeader h;
    h.createdMs = 1766000000123;
    h.codePage = deck::CodePage::Utf8;
    // 0xff and 0xfe occur in no UTF-8 text, so the path must come back as plain bytes, without
    // conversion.
    h.deckPath = std::string("/tmp/\xff\xfe deck.dat");
    h.identity = {true, 2049, 77, 1234, 1766000000123456789};
    h.baseIsFile = true;
    const deck::JournalContent c = deck::DecodeJournal(deck::EncodeHeader(h), "bad");
    EXPECT_EQ(c.header.createdMs, h.createdMs);
    EXPECT_EQ(c.header.codePage, h.codePage);
    EXPECT_EQ(c.header.deckPath, h.deckPath);
    EXPECT_EQ(c.header.identity, h.identity);
    EXPECT_TRUE(c.header.baseIsFile);
    EXPECT_TRUE(c.commits.empty());
}

// A journal of two frames, as bytes, and where the first frame ends.
struct TwoFrames {
    std::string bytes;
    std::size_t firstEnd = 0;
};

TwoFrames MakeTwoFrames() {
    deck::JournalHeader h;
    h.baseLines = {"t", "0", ""};
    std::string ops1, ops2;
    deck::OpAppender(ops1).Put(0, "first");
    // Two operations share this frame, so that a cut between them must drop both.
    deck::OpAppender(ops2).Insert(3, {"q", "a", "e"});
    deck::OpAppender(ops2).Put(1, "1");
    TwoFrames t;
    t.bytes = deck::EncodeHeader(h) + deck::EncodeCommit(1, ops1);
    t.firstEnd = t.bytes.size();
    t.bytes += deck::EncodeCommit(2, ops2);
    return t;
}

TEST(Journal, AFrameCutAnywhereIsDroppedWholeAndTheOnesBeforeItKept) {
    const TwoFrames t = MakeTwoFrames();
    // The first cut falls right between the frames, so nothing is left over and cutTail is false
    // there. From one byte further on, part of the second frame remains. The full length is left
    // out, as it would give two commits.
    for (std::size_t cut = t.firstEnd; cut < t.bytes.size(); ++cut) {
        const deck::JournalContent c = deck::DecodeJournal(std::string_view(t.bytes).substr(0, cut), "bad");
        ASSERT_EQ(c.commits.size(), 1u) << "cut at " << cut;
        EXPECT_EQ(c.goodLength, t.firstEnd);
        EXPECT_EQ(c.cutTail, cut > t.firstEnd) << "cut at " << cut;
    }
}

TEST(Journal, AFrameWithAByteChangedIsDroppedAsACutTail) {
    const TwoFrames t = MakeTwoFrames();
    for (std::size_t at = t.firstEnd; at < t.bytes.size(); ++at) {
        std::string damaged = t.bytes;
        // Flipping one bit makes sure the byte differs, whatever it was; the loop does so for
        // every byte of the second frame.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        const deck::JournalContent c = deck::DecodeJournal(damaged, "bad");
        EXPECT_EQ(c.commits.size(), 1u) << "byte " << at;
        EXPECT_TRUE(c.cutTail) << "byte " << at;
    }
}

TEST(Journal, AStartThatIsNoJournalsIsRefusedWithTheMessageGiven) {
    const TwoFrames t = MakeTwoFrames();
    const std::string header = t.bytes.substr(0, t.bytes.size() - (t.bytes.size() - t.firstEnd));
    const std::vector<std::string> cases = {
        "", "KRTV", "not a journal at all", t.bytes.substr(0, 12),
        // The header frame cut short, and with a byte changed.
        t.bytes.substr(0, 20), std::string(t.bytes).replace(14, 1, "\x7f"),
    };
    for (const auto& bytes : cases) {
        try {
            // Getting past this call means nothing was thrown; an exception of another type is not
            // caught here and fails the test.
            deck::DecodeJournal(bytes, "the message");
            ADD_FAILURE() << "read " << bytes.size() << " bytes as a journal";
        } catch (const deck::EJournalError& e) {
            EXPECT_EQ(e.Message(deck::CodePage::Cp932), "the message");
        }
    }
}

TEST(Journal, ReplayThatDoesNotFitTheListIsAListError) {
    deck::TStringList l = ListOf({"a", "b"});
    std::string ops;
    deck::OpAppender(ops).Put(5, "x");
    const std::string bytes = deck::EncodeHeader({}) + deck::EncodeCommit(0, ops);
    const auto c = deck::DecodeJournal(bytes, "bad");
    EXPECT_THROW(deck::ApplyOps(l, c.commits[0].ops), deck::EListError);
}

TEST(JournalFile, IsHeldByOneProgramAtATimeAndAppendsWhatItIsGiven) {
    test::TempFolder dir;
    const std::string path = dir.File("a.journal");
    auto writer = deck::JournalFile::Create(path, "head", "cannot");
    ASSERT_TRUE(writer);
    // While writer holds the file, a second Create throws but Open returns null, so a caller can
    // tell a journal in use without catching anything.
    EXPECT_THROW(deck::JournalFile::Create(path, "head", "cannot"), deck::EJournalError);
    EXPECT_EQ(deck::JournalFile::Open(path, "cannot"), nullptr) << "a held journal was taken";
    EXPECT_TRUE(writer->Append("+more"));
    EXPECT_TRUE(writer->Sync());
    writer.reset();
    auto reader = deck::JournalFile::Open(path, "cannot");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->ReadAll(), "head+more");
    // Keeps "head" and drops the 5 bytes after it. The next Append must land at byte 4, not at the
    // old end, byte 9, which would leave a gap.
    reader->Truncate(4);
    EXPECT_TRUE(reader->Append("!"));
    EXPECT_EQ(test::ReadBytes(path), "head!");
    reader->Remove();
    EXPECT_FALSE(deck::IdentityOf(path).exists);
}

TEST(JournalFile, TheBaseCopyIsWholeOrNotThere) {
    test::TempFolder dir;
    const std::string journal = dir.File("b.journal");
    const std::string text(10 << 20, 'x');
    // Set before the copy begins, so the cancelled case does not depend on timing.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(deck::WriteBaseCopy(journal, text.data(), text.size(), cancel));
    // Neither a part of the copy nor a working file may stay. The journal is just a name here and
    // is not created.
    EXPECT_EQ(test::EntriesOf(dir.Path().string()), std::vector<std::string>{});
    cancel = false;
    EXPECT_TRUE(deck::WriteBaseCopy(journal, text.data(), text.size(), cancel));
    EXPECT_EQ(test::ReadBytes(deck::BasePath(journal)), text);
}

}  // namespace
