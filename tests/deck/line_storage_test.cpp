// The line list's storage: a loaded file's bytes held once with an index of
// where each line starts, edited lines held apart. Every edit on a loaded
// list must give the lines a plain vector of strings gives, and a save the
// bytes of those lines, whatever mix of loaded and edited lines it holds.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "deck/errors.h"
#include "deck/detail/line_index.h"
#include "deck/string_list.h"
#include "files.h"

namespace {

using deck::EFOpenError;
using deck::EListError;
using deck::TStringList;
using deck::detail::LineIndex;
using deck::detail::LineRef;
using test::DeckBytes;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

TStringList LoadBytes(const TempFolder& dir, const std::string& bytes, const std::string& name = "deck.dat") {
    const std::string path = dir.File(name);
    WriteBytes(path, bytes);
    TStringList list;
    list.LoadFromFile(path);
    return list;
}

// ------------------------------------------------ odd files, byte for byte

struct OddFile {
    const char* name;
    std::string bytes;
    Lines lines;
};

void PrintTo(const OddFile& c, std::ostream* os) { *os << c.name; }

// Lines of every length around the 16- and 64-byte steps of the line scan.
std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

const OddFile kOddFiles[] = {
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"CrOnly", "a\rb\rc", {"a", "b", "c"}},
    {"LfOnly", "a\nb\n", {"a", "b"}},
    {"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
    {"CrCrLf", "a\r\r\n", {"a", ""}},
    {"NoFinalBreak", "title\r\n3\r\nlast", {"title", "3", "last"}},
    {"NulEndsTheText", "ab\r\ncd\0ef\r\ngh"s, {"ab", "cd"}},
    {"NulAfterBreak", "ab\r\n\0cd"s, {"ab"}},
    {"HighBytes", "\x80\x81\x9F\xE0\xFC\xFD\xFE\xFF\r\n\xFF\r\n", {"\x80\x81\x9F\xE0\xFC\xFD\xFE\xFF", "\xFF"}},
    {"EmptyLines", "\r\n\r\n\n\r", {"", "", "", ""}},
    {"OnlyCrLf", "\r\n", {""}},
    {"Empty", "", {}},
    {"LongLinesLastWithoutBreak",
     Letters(15) + "\r\n" + Letters(16) + "\n" + Letters(17) + "\r" + Letters(63) + "\r\n" + Letters(64) + "\r\n" + Letters(65) + "\r\n" +
         Letters(80) + "\r\n" + Letters(81) + "\r\n" + Letters(200) + "\r\n" + Letters(143),
     {Letters(15), Letters(16), Letters(17), Letters(63), Letters(64), Letters(65), Letters(80), Letters(81), Letters(200), Letters(143)}},
    // A CR LF whose CR ends a 64-byte block, and a lone CR there.
    {"CrLfAcrossABlock", Letters(63) + "\r\nb\r\n", {Letters(63), "b"}},
    {"LoneCrAtABlockEnd", Letters(63) + "\rb\r\nc\r\n", {Letters(63), "b", "c"}},
    {"LoneLfAfterABlock", Letters(70) + "\r\nx\r\ny\nz\r\n", {Letters(70), "x", "y", "z"}},
    {"LoneCrAfterABlock", Letters(70) + "\r\nx\ry\r\n", {Letters(70), "x", "y"}},
};

class OddFileRoundTrip : public ::testing::TestWithParam<OddFile> {
protected:
    TempFolder dir;
};

TEST_P(OddFileRoundTrip, LoadsItsLinesAndSavesThemWithCrLf) {
    const OddFile& c = GetParam();
    TStringList list = LoadBytes(dir, c.bytes);
    EXPECT_EQ(list.Lines(), c.lines);
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.View(i), c.lines[static_cast<std::size_t>(i)]);
    const std::string out = dir.File("out.dat");
    list.SaveToFile(out);
    EXPECT_EQ(ReadBytes(out), DeckBytes(c.lines));
    EXPECT_EQ(list.FileText(), DeckBytes(c.lines));
}

// Saved after edits of every kind, the file holds the edited lines, and
// loading the saved file gives them back.
TEST_P(OddFileRoundTrip, SavesTheEditedLinesByteForByte) {
    const OddFile& c = GetParam();
    TStringList list = LoadBytes(dir, c.bytes);
    Lines model = c.lines;
    list.Add("added \xFF");
    model.push_back("added \xFF");
    list.Exchange(0, list.Count() - 1);
    std::swap(model.front(), model.back());
    list.Insert(1, "ins");
    model.insert(model.begin() + 1, "ins");
    if (list.Count() >= 3) {
        list.Move(0, 2, list.Count() - 2);
        model.push_back(model[0]);
        model.push_back(model[1]);
        model.erase(model.begin(), model.begin() + 2);
        list.Put(list.Count() - 1, "put");
        model.back() = "put";
    }
    ASSERT_EQ(list.Lines(), model);
    const std::string out = dir.File("out.dat");
    list.SaveToFile(out);
    EXPECT_EQ(ReadBytes(out), DeckBytes(model));
    TStringList back;
    back.LoadFromFile(out);
    EXPECT_EQ(back, list);
}

// One edit of any kind at any line of a list just loaded: the lines before
// it are written as they stand in the text, the rest line by line, and the
// file holds exactly the edited lines.
TEST_P(OddFileRoundTrip, ASaveAfterOneEditAnywhereWritesTheEditedLines) {
    const OddFile& c = GetParam();
    const int n = static_cast<int>(c.lines.size());
    struct Edit {
        const char* name;
        std::function<void(TStringList&, Lines&, int)> apply;
    };
    const Edit edits[] = {
        {"Put", [](TStringList& l, Lines& m, int i) { l.Put(i, "put"); m[static_cast<std::size_t>(i)] = "put"; }},
        {"Insert", [](TStringList& l, Lines& m, int i) { l.Insert(i, "ins"); m.insert(m.begin() + i, "ins"); }},
        {"Delete", [](TStringList& l, Lines& m, int i) { l.Delete(i); m.erase(m.begin() + i); }},
        {"MoveToEnd",
         [](TStringList& l, Lines& m, int i) {
             l.Move(i, 1, l.Count() - 1);
             const std::string line = m[static_cast<std::size_t>(i)];
             m.erase(m.begin() + i);
             m.push_back(line);
         }},
        {"MoveLastHere",
         [](TStringList& l, Lines& m, int i) {
             l.Move(l.Count() - 1, 1, i);
             const std::string line = m.back();
             m.pop_back();
             m.insert(m.begin() + i, line);
         }},
        {"ExchangeWithLast",
         [](TStringList& l, Lines& m, int i) {
             l.Exchange(l.Count() - 1, i);
             std::swap(m[static_cast<std::size_t>(i)], m.back());
         }},
        {"ExchangePairs",
         [](TStringList& l, Lines& m, int i) {
             l.ExchangePairs(i, 3);
             for (std::size_t k = static_cast<std::size_t>(i); k + 1 < m.size(); k += 3) std::swap(m[k], m[k + 1]);
         }},
        {"AddAfterDeletingTheLast",
         [](TStringList& l, Lines& m, int) {
             l.Delete(l.Count() - 1);
             m.pop_back();
             l.Add("added");
             m.push_back("added");
         }},
    };
    for (const Edit& edit : edits) {
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(std::string(edit.name) + " at line " + std::to_string(i));
            TStringList list = LoadBytes(dir, c.bytes);
            Lines model = c.lines;
            edit.apply(list, model, i);
            const std::string out = dir.File("out.dat");
            list.SaveToFile(out);
            ASSERT_EQ(ReadBytes(out), DeckBytes(model));
            // Saved again after a second edit at the start.
            list.Insert(0, "first");
            model.insert(model.begin(), "first");
            list.SaveToFile(out);
            ASSERT_EQ(ReadBytes(out), DeckBytes(model));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OddFileRoundTrip, ::testing::ValuesIn(kOddFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A deck saved with CR LF comes back byte for byte, also once its cards
// were moved and swapped, which breaks the runs of lines that stand in the
// text as they are written.
TEST(LineStorage, CrLfDeckWithMovedLinesSavesEachLineOnce) {
    TempFolder dir;
    Lines lines;
    for (int i = 0; i < 3000; ++i) lines.push_back(Letters(static_cast<std::size_t>(i % 90)) + std::to_string(i));
    TStringList list = LoadBytes(dir, DeckBytes(lines));
    list.SaveToFile(dir.File("same.dat"));
    EXPECT_EQ(ReadBytes(dir.File("same.dat")), DeckBytes(lines));

    for (int i = 3; i + 1 < list.Count(); i += 3) {
        list.Exchange(i, i + 1);
        std::swap(lines[static_cast<std::size_t>(i)], lines[static_cast<std::size_t>(i) + 1]);
    }
    list.Move(3, 3, list.Count() - 3);
    lines.insert(lines.end(), lines.begin() + 3, lines.begin() + 6);
    lines.erase(lines.begin() + 3, lines.begin() + 6);
    list.Delete(100);
    lines.erase(lines.begin() + 100);
    list.SaveToFile(dir.File("moved.dat"));
    EXPECT_EQ(ReadBytes(dir.File("moved.dat")), DeckBytes(lines));
}

// --------------------------------------------- edits against a plain vector

// Applies the same random edit to the list and to a vector of lines, with an
// index now and then outside the range: the list then raises EListError with
// the index the vector's rules name, and changes nothing.
class EditModel {
public:
    EditModel(TStringList& list, Lines& model, std::uint32_t seed) : list_(list), model_(model), rng_(seed) {}

    void Step() {
        const int n = static_cast<int>(model_.size());
        const std::string text = Text();
        switch (rng_() % 9) {
            case 0: {
                const int i = Index(n);
                Expect(InRange(i, n) ? std::nullopt : std::optional<int>(i), [&] { list_.Put(i, text); },
                       [&] { model_[static_cast<std::size_t>(i)] = text; });
                break;
            }
            case 1:
                Expect(std::nullopt, [&] { list_.Add(text); }, [&] { model_.push_back(text); });
                break;
            case 2: {
                const int i = Index(n + 1);
                Expect(InRange(i, n + 1) ? std::nullopt : std::optional<int>(i), [&] { list_.Insert(i, text); },
                       [&] { model_.insert(model_.begin() + i, text); });
                break;
            }
            case 3: {
                const int i = Index(n + 1);
                const Lines three = {text, Text(), Text()};
                Expect(InRange(i, n + 1) ? std::nullopt : std::optional<int>(i),
                       [&] { list_.InsertLines(i, three); },
                       [&] { model_.insert(model_.begin() + i, three.begin(), three.end()); });
                break;
            }
            case 4: {
                const int i = Index(n);
                Expect(InRange(i, n) ? std::nullopt : std::optional<int>(i), [&] { list_.Delete(i); },
                       [&] { model_.erase(model_.begin() + i); });
                break;
            }
            case 5:
            case 6: {
                const int count = static_cast<int>(rng_() % 5);
                const int from = Index(n - count + 1);
                const int to = Index(n - count + 1);
                std::optional<int> error;
                if (count > 0 && (from < 0 || from >= n)) error = from;
                else if (count > 0 && from + count > n) error = n;
                else if (to < 0 || to > n - count) error = to;
                Expect(error, [&] { list_.Move(from, count, to); }, [&] {
                    const Lines moved(model_.begin() + from, model_.begin() + from + count);
                    model_.erase(model_.begin() + from, model_.begin() + from + count);
                    model_.insert(model_.begin() + to, moved.begin(), moved.end());
                });
                break;
            }
            case 7: {
                const int first = Index(n);
                const int step = static_cast<int>(rng_() % 4);
                std::optional<int> error;
                if (first < 0) error = first;
                else if (step <= 0) error = step;
                Expect(error, [&] { list_.ExchangePairs(first, step); }, [&] {
                    for (int k = first; k + 1 < n; k += step)
                        std::swap(model_[static_cast<std::size_t>(k)], model_[static_cast<std::size_t>(k + 1)]);
                });
                break;
            }
            default: {
                const int i = Index(n);
                const int j = Index(n);
                std::optional<int> error;
                if (!InRange(i, n)) error = i;
                else if (!InRange(j, n)) error = j;
                Expect(error, [&] { list_.Exchange(i, j); },
                       [&] { std::swap(model_[static_cast<std::size_t>(i)], model_[static_cast<std::size_t>(j)]); });
                break;
            }
        }
    }

private:
    static bool InRange(int i, int limit) { return i >= 0 && i < limit; }

    // Mostly inside 0..limit-1, sometimes just outside it.
    int Index(int limit) {
        if (rng_() % 16 == 0) return rng_() % 2 ? -1 : std::max(limit, 0);
        return limit <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(limit));
    }

    std::string Text() {
        std::string s;
        const std::size_t len = rng_() % 4 == 0 ? rng_() % 100 : rng_() % 12;
        for (std::size_t i = 0; i < len; ++i) s += static_cast<char>(rng_() % 256);
        // What no line may hold is left out of it: the model does the same.
        std::erase_if(s, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
        return s;
    }

    template <class Op, class Model>
    void Expect(std::optional<int> error, Op op, Model model) {
        if (!error) {
            op();
            model();
            return;
        }
        const TStringList before = list_;
        try {
            op();
            ADD_FAILURE() << "no error for index " << *error;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Index(), *error);
        }
        EXPECT_EQ(list_, before);
    }

    TStringList& list_;
    Lines& model_;
    std::mt19937 rng_;
};

TEST(LineStorage, RandomEditsOfALoadedDeckMatchAVectorOfLines) {
    TempFolder dir;
    Lines model;
    for (int i = 0; i < 60; ++i) model.push_back(i % 7 == 0 ? "" : Letters(static_cast<std::size_t>(i * 3)) + "\x82\xA0");
    TStringList list = LoadBytes(dir, DeckBytes(model));
    EditModel edits(list, model, 20240611);
    for (int step = 0; step < 4000; ++step) {
        edits.Step();
        ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << "step " << step;
        ASSERT_EQ(list.Lines(), model) << "step " << step;
        if (step % 250 == 249) {
            const std::string path = dir.File("saved.dat");
            list.SaveToFile(path);
            ASSERT_EQ(ReadBytes(path), DeckBytes(model)) << "step " << step;
            // Going on from the saved file: a list whose lines are all loaded again.
            list.LoadFromFile(path);
        }
    }
}

// A copy shares the loaded bytes but not the lines: an edit of one leaves
// the other as it was.
TEST(LineStorage, CopiesOfALoadedListAreIndependent) {
    TempFolder dir;
    TStringList a = LoadBytes(dir, "one\r\ntwo\r\nthree\r\n");
    TStringList b = a;
    b.Put(0, "changed");
    b.Exchange(1, 2);
    b.Delete(1);
    EXPECT_EQ(a.Lines(), (Lines{"one", "two", "three"}));
    EXPECT_EQ(b.Lines(), (Lines{"changed", "two"}));
    a = b;
    b.Clear();
    EXPECT_EQ(a.Lines(), (Lines{"changed", "two"}));
    EXPECT_EQ(b.Count(), 0);
}

// A list equals another with the same lines wherever each holds them.
TEST(LineStorage, EqualityComparesLinesNotWhereTheyAreHeld) {
    TempFolder dir;
    const TStringList loaded = LoadBytes(dir, "a\r\nb\r\n");
    TStringList added;
    added.Add("a");
    added.Add("b");
    EXPECT_EQ(loaded, added);
    added.Put(1, "c");
    EXPECT_FALSE(loaded == added);
    added.Delete(1);
    EXPECT_FALSE(loaded == added);
}

// ---------------------------------------------------- bulk edits' indexes

struct BadMove {
    int from, count, to;
    int error;
};

void PrintTo(const BadMove& c, std::ostream* os) {
    *os << "Move(" << c.from << ", " << c.count << ", " << c.to << ") -> " << c.error;
}

class MoveBadIndex : public ::testing::TestWithParam<BadMove> {};

// Six lines; the error names the first line that is not there, then a
// negative count, then a target the lines do not fit at.
TEST_P(MoveBadIndex, RaisesListErrorBeforeAnythingMoves) {
    const BadMove& c = GetParam();
    TempFolder dir;
    TStringList list = LoadBytes(dir, "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    list.Put(2, "edited");
    const TStringList before = list;
    try {
        list.Move(c.from, c.count, c.to);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Index(), c.error);
    }
    EXPECT_EQ(list, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveBadIndex,
                         ::testing::Values(BadMove{6, 1, 0, 6}, BadMove{-1, 3, 0, -1}, BadMove{4, 3, 0, 6},
                                           BadMove{5, 2, 0, 6}, BadMove{1, INT_MAX, 0, 6},
                                           BadMove{INT_MAX, 3, 0, INT_MAX}, BadMove{INT_MIN, 1, 0, INT_MIN},
                                           BadMove{0, -1, 0, -1}, BadMove{0, 3, 4, 4}, BadMove{0, 3, -1, -1},
                                           BadMove{0, 0, 7, 7}));

TEST(LineStorage, ExchangeAndInsertLinesOutsideTheListChangeNothing) {
    TempFolder dir;
    TStringList list = LoadBytes(dir, "a\r\nb\r\n");
    const TStringList before = list;
    const Lines three = {"x", "y", "z"};
    const struct {
        std::function<void()> op;
        int error;
    } cases[] = {
        {[&] { list.Exchange(0, 2); }, 2},
        {[&] { list.Exchange(-1, 0); }, -1},
        {[&] { list.Exchange(2, -1); }, 2},
        {[&] { list.InsertLines(3, three); }, 3},
        {[&] { list.InsertLines(-1, three); }, -1},
        {[&] { (void)list.View(2); }, 2},
    };
    for (const auto& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Index(), c.error);
        }
        EXPECT_EQ(list, before);
    }
}

TEST(LineStorage, InsertLinesIsInsertOfEachFromTheLast) {
    TempFolder dir;
    TStringList bulk = LoadBytes(dir, "t\r\n1\r\n20\r\nq\r\na\r\ne\r\n");
    TStringList single = bulk;
    const Lines card = {"new\rq", "new a", "new\0e"s};
    bulk.InsertLines(3, card);
    for (int k = 2; k >= 0; --k) single.Insert(3, card[static_cast<std::size_t>(k)]);
    EXPECT_EQ(bulk, single);
    EXPECT_EQ(bulk.Lines(), (Lines{"t", "1", "20", "newq", "new a", "newe", "q", "a", "e"}));
}

// ------------------------------------------------------------ failed load

// A load that fails keeps every line of the list, the loaded and the edited
// ones, and what a save of it writes.
TEST(LineStorage, FailedLoadLeavesALoadedAndEditedListAsItWas) {
    TempFolder dir;
    TStringList list = LoadBytes(dir, "title\r\n1\r\n20\r\nq\r\na\r\ne\r\n");
    list.Put(0, "edited title");
    list.Exchange(3, 4);
    list.Add("added");
    const TStringList before = list;
    const std::string bytes = list.FileText();
    for (const std::string& path : {dir.File("missing.dat"), dir.Path().string(), std::string("/dev/null")}) {
        EXPECT_THROW(list.LoadFromFile(path), EFOpenError) << path;
        EXPECT_EQ(list, before) << path;
        EXPECT_EQ(list.FileText(), bytes) << path;
    }
    // And a load that succeeds afterwards replaces all of it.
    WriteBytes(dir.File("next.dat"), "n\r\n");
    list.LoadFromFile(dir.File("next.dat"));
    EXPECT_EQ(list.Lines(), Lines{"n"});
}

// A NUL ends the text and nothing after it is read: a file a terabyte long
// whose text ends at a NUL, the rest a hole, loads at once.
TEST(LineStorage, TextEndingAtANulBeforeAHoleLoadsWithoutTheRest) {
    TempFolder dir;
    const std::string path = dir.File("sparse.dat");
    WriteBytes(path, "title\r\n1\r\nlast"s + '\0' + "never read");
    if (::truncate(path.c_str(), off_t{1} << 40) != 0) GTEST_SKIP() << "no sparse files here";
    TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(list.Lines(), (Lines{"title", "1", "last"}));
}

// ------------------------------------------------------------ the index

// The index at both entry widths against a vector of refs; widening in the
// middle keeps every entry.
class IndexWidth : public ::testing::TestWithParam<bool> {};

TEST_P(IndexWidth, EditsMatchAVectorOfRefs) {
    LineIndex index;
    if (GetParam()) index.Widen();
    std::vector<LineRef> model;
    std::mt19937 rng(7);
    // The largest values each width holds.
    const std::uint64_t limit = GetParam() ? LineIndex::kWideLimit - 1 : LineIndex::kNarrowLimit - 1;
    auto ref = [&] { return LineRef{rng() % 2 == 0, rng() % 4 == 0 ? limit - rng() % 3 : rng() % 1000}; };
    for (int step = 0; step < 3000; ++step) {
        const std::size_t n = model.size();
        const unsigned op = n == 0 ? 0 : rng() % 6;
        if (op == 0) {
            const LineRef r[2] = {ref(), ref()};
            const std::size_t at = rng() % (n + 1);
            index.ReserveMore(2);
            index.Insert(at, r, 2);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), r, r + 2);
        } else if (op == 1) {
            const LineRef r = ref();
            index.PushBack(r);
            model.push_back(r);
        } else if (op == 2) {
            const std::size_t at = rng() % n;
            index.Erase(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (op == 3) {
            const std::size_t count = rng() % (n + 1);
            const std::size_t from = rng() % (n - count + 1);
            const std::size_t to = rng() % (n - count + 1);
            index.Move(from, count, to);
            const std::vector<LineRef> moved(model.begin() + static_cast<std::ptrdiff_t>(from),
                                             model.begin() + static_cast<std::ptrdiff_t>(from + count));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(from),
                        model.begin() + static_cast<std::ptrdiff_t>(from + count));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), moved.begin(), moved.end());
        } else if (op == 4) {
            const std::size_t i = rng() % n, j = rng() % n;
            index.Exchange(i, j);
            std::swap(model[i], model[j]);
        } else {
            const std::size_t i = rng() % n;
            const LineRef r = ref();
            index.Set(i, r);
            model[i] = r;
        }
        if (step == 1500) index.Widen();
        ASSERT_EQ(index.Size(), model.size()) << "step " << step;
        for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(index.At(i), model[i]) << "step " << step;
    }
    EXPECT_TRUE(index.Wide());
    index.Release();
    EXPECT_EQ(index.Size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Widths, IndexWidth, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wide" : "NarrowThenWide"; });

// An offset or slot that does not fit in four bytes widens the entries
// rather than losing its top bit.
TEST(LineIndexWidth, AnEntryBeyondFourBytesWidensTheIndex) {
    LineIndex index;
    index.PushBack({false, 5});
    index.PushBack({true, 6});
    EXPECT_FALSE(index.Wide());
    index.PushBack({false, LineIndex::kNarrowLimit});
    EXPECT_TRUE(index.Wide());
    EXPECT_EQ(index.At(0), (LineRef{false, 5}));
    EXPECT_EQ(index.At(1), (LineRef{true, 6}));
    EXPECT_EQ(index.At(2), (LineRef{false, LineIndex::kNarrowLimit}));
}

}  // namespace
