/*
 * Checks the list of lines through its public calls: edits by index, copying, bytes a line may not
 * hold, and indexes out of range. Where an edit is tested, the whole of Lines() is compared, so a
 * line that moved or changed by mistake shows up as well. The index checks run as one
 * parameterised test over a table that pairs an operation with a bad index.
 */
#include "deck/string_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "deck/errors.h"
#include "support/sjis.h"

namespace {

using deck::EListError;
using deck::TStringList;
using test::Sj;

TStringList ListOf(const std::vector<std::string>& lines) {
    TStringList list;
    for (const auto& l : lines) list.Add(l);
    return list;
}

TEST(StringList, AddGetPutCount) {
    TStringList list;
    EXPECT_EQ(list.Count(), 0);
    list.Add("a");
    list.Add("");
    list.Add(Sj("りんご"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0), "a");
    EXPECT_EQ(list.Get(1), "");
    EXPECT_EQ(list.Get(2), Sj("りんご"));
    list.Put(1, "b");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", Sj("りんご")}));
}

TEST(StringList, InsertShiftsLaterLinesUpAndAtCountAppends) {
    TStringList list = ListOf({"a", "c"});
    list.Insert(1, "b");
    list.Insert(0, "start");
    // An index equal to Count() is valid for Insert: here 4, as a, c has grown to start, a, b, c.
    // For Get, Put and Delete the last valid index is Count() - 1.
    list.Insert(list.Count(), "end");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"start", "a", "b", "c", "end"}));
    TStringList empty;
    empty.Insert(0, "only");
    EXPECT_EQ(empty.Lines(), std::vector<std::string>{"only"});
}

TEST(StringList, DeleteShiftsLaterLinesDown) {
    TStringList list = ListOf({"a", "b", "c", "d"});
    list.Delete(1);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "c", "d"}));
    list.Delete(2);
    list.Delete(0);
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"c"});
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

// A line never holds CR, LF or NUL, whichever edit put it there: saved, such
// a byte would end the line (or, a NUL, the whole file) at the next load.
TEST(StringList, EditsLeaveOutTheBytesNoLineMayHold) {
    using namespace std::string_literals;
    // The s suffix keeps the length, so the text goes on past the NUL; a plain literal made into a
    // string would stop at x.
    const std::string given = "x\0y\r\nz"s + Sj("ポ") + "\n"s;
    const std::string kept = "xyz" + Sj("ポ");
    TStringList list = ListOf({"a", "b"});
    list.Put(0, given);
    list.Insert(1, given);
    // The list goes from a, b to kept, b by Put, then to kept, kept, b by Insert, and gets its
    // fourth line here, so each way in is checked on its own.
    list.Add(given);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{kept, kept, "b", kept}));

    // The process id keeps test runs going on at the same time from writing each other's file.
    const std::string path =
        ::testing::TempDir() + "edited_lines_" + std::to_string(::getpid()) + ".dat";
    list.SaveToFile(path);
    TStringList reloaded;
    reloaded.LoadFromFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(reloaded, list) << "every line and every card after it comes back";
}

TEST(StringList, GetGivesACopy) {
    TStringList list = ListOf({"abc"});
    std::string line = list.Get(0);
    line += "changed";
    EXPECT_EQ(list.Get(0), "abc");
}

TEST(StringList, CopiesAreIndependent) {
    TStringList a = ListOf({"1", "2"});
    TStringList b = a;
    b.Put(0, "x");
    b.Add("3");
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1", "2"}));
    a = b;
    b.Delete(0);
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"x", "2", "3"}));
}

// Every operation given an index outside its range: the error carries the
// index, and the list stays as it was.
struct BadIndex {
    const char* name;
    int index;
    std::function<void(TStringList&, int)> op;
};

void PrintTo(const BadIndex& c, std::ostream* os) {
    *os << c.name << "(" << c.index << ")";
}


class StringListBadIndex : public ::testing::TestWithParam<BadIndex> {};

TEST_P(StringListBadIndex, RaisesListErrorAndLeavesTheListAlone) {
    const BadIndex& c = GetParam();
    TStringList list = ListOf({"a", "b", "c"});
    const TStringList before = list;
    try {
        c.op(list, c.index);
        // FAIL returns from the test when nothing was raised, so the list comparison at the end is
        // reached only after a caught EListError.
        FAIL() << c.name << " with index " << c.index << " did not raise";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Index(), c.index);
        // "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (%d)"
        EXPECT_EQ(e.Message(deck::CodePage::Cp932), Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (") + std::to_string(c.index) + ")");
        EXPECT_STREQ(e.what(), e.Message(deck::CodePage::Cp932).c_str());
    }
    EXPECT_EQ(list, before);
}

const auto kGet = [](TStringList& l, int i) { (void)l.Get(i); };
const auto kPut = [](TStringList& l, int i) { l.Put(i, "new"); };
const auto kInsert = [](TStringList& l, int i) { l.Insert(i, "new"); };
const auto kDelete = [](TStringList& l, int i) { l.Delete(i); };

// The list has three lines, so 3 is the first bad index for Get, Put and Delete, but 4 for Insert,
// which may append at 3. INT_MIN and INT_MAX catch bounds arithmetic that overflows, such as index
// + 1.
INSTANTIATE_TEST_SUITE_P(
    AllOperations, StringListBadIndex,
    ::testing::Values(BadIndex{"Get", 3, kGet}, BadIndex{"Get", -1, kGet}, BadIndex{"Get", INT_MAX, kGet},
                      BadIndex{"Get", INT_MIN, kGet}, BadIndex{"Put", 3, kPut}, BadIndex{"Put", -1, kPut},
                      BadIndex{"Insert", 4, kInsert}, BadIndex{"Insert", -1, kInsert},
                      BadIndex{"Insert", INT_MAX, kInsert}, BadIndex{"Delete", 3, kDelete},
                      BadIndex{"Delete", -1, kDelete}, BadIndex{"Delete", INT_MIN, kDelete}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so a minus sign
        // becomes m: Get with -1 is called Get_m1. The names must also differ within the suite.
        std::string n = std::string(info.param.name) + "_" + std::to_string(info.param.index);
        for (auto& ch : n)
            if (ch == '-') ch = 'm';
        return n;
    });

TEST(StringList, EmptyListHasNoLineZero) {
    TStringList list;
    EXPECT_THROW((void)list.Get(0), EListError);
    EXPECT_THROW(list.Delete(0), EListError);
    EXPECT_THROW(list.Put(0, "x"), EListError);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
