// Reading at most so many bytes of a file: the start of the file, whatever
// its size, without holding the rest (a file far larger than memory reads
// its start at once).
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "deck/string_list.h"
#include "files.h"

namespace {

using test::TempFolder;
using test::WriteBytes;

TEST(ReadFileBytes, GivesAtMostTheBytesAskedFor) {
    TempFolder dir;
    const std::string path = dir.File("user.txt");
    const std::string bytes = "0123456789";
    WriteBytes(path, bytes);
    struct Case {
        std::size_t most;
        std::string read;
    };
    for (const Case& c : {Case{0, ""}, Case{1, "0"}, Case{4, "0123"}, Case{9, "012345678"},
                          Case{10, bytes}, Case{11, bytes}, Case{1u << 20, bytes}}) {
        SCOPED_TRACE(c.most);
        EXPECT_EQ(deck::ReadFileBytes(path, c.most), c.read);
    }
}

TEST(ReadFileBytes, ReadsTheStartOfAFileOfATerabyte) {
    TempFolder dir;
    const std::string path = dir.File("huge.txt");
    WriteBytes(path, "text at the start");
    // A hole of a terabyte after it (this file system allows 16 TB).
    if (::truncate(path.c_str(), off_t{1} << 40) != 0) GTEST_SKIP() << "no file of a terabyte here";
    EXPECT_EQ(deck::ReadFileBytes(path, 20), std::string("text at the start\0\0\0", 20));
}

}  // namespace
