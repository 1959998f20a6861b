// Files that are not the decks the program expects: each loads by the line
// rules or fails with the open error, and none of them is changed on disk.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "deck/errors.h"
#include "deck/string_list.h"
#include "files.h"

namespace {

namespace fs = std::filesystem;
using deck::EFOpenError;
using deck::TStringList;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Runs TStringList's load, and for large inputs its save, over odd byte content: empty, cut by
// NULs, huge, or not a file at all. Load writes the bytes to the fixture's folder, reads them back
// through the list and returns it, so tests that use it also check that the file stayed as
// written.
class BadInput : public ::testing::Test {
protected:
    // Loads `bytes` from a file and checks that the file still holds them.
    TStringList Load(const std::string& bytes) {
        const std::string path = dir.File("input.dat");
        WriteBytes(path, bytes);
        // Taken after the write, so the nanosecond modification time also shows a rewrite with
        // identical bytes, which comparing contents would miss.
        struct stat before {};
        ::stat(path.c_str(), &before);
        TStringList list;
        list.LoadFromFile(path);
        struct stat after {};
        ::stat(path.c_str(), &after);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_TRUE(ReadBytes(path) == bytes) << "loading changed the file";
        return list;
    }
    TempFolder dir;
};

TEST_F(BadInput, ZeroByteFile) {
    // No bytes means no lines, not one empty line.
    EXPECT_EQ(Load("").Count(), 0);
}

TEST_F(BadInput, NulBytesEndTheText) {
    std::string bytes = "title\r\n3\r\nab";
    // Appended as a char, since a NUL inside the literal would end it there. The list keeps "ab",
    // the unfinished line before the NUL, and drops "cd" and the 1000 zeros.
    bytes += '\0';
    bytes += "cd\r\n";
    bytes += std::string(1000, '\0');
    const TStringList list = Load(bytes);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"title", "3", "ab"}));
}

TEST_F(BadInput, EveryByteValueOutsideLineEndsPassesThrough) {
    std::string line;
    // Starts at 1 because NUL ends the text; without CR and LF, 253 values remain.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') line += static_cast<char>(b);
    // The second copy has no line end, so the last line is checked too.
    const TStringList list = Load(line + "\r\n" + line);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), line);
    EXPECT_EQ(list.Get(1), line);
}

TEST_F(BadInput, MissingFileAndFolder) {
    TStringList list;
    list.Add("kept");
    EXPECT_THROW(list.LoadFromFile(dir.File("missing.dat")), EFOpenError);
    // POSIX lets a directory be opened for reading and fails only at the read, yet the same error
    // is expected.
    EXPECT_THROW(list.LoadFromFile(dir.Path().string()), EFOpenError);
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(fs::exists(dir.File("missing.dat")));
    EXPECT_TRUE(fs::is_directory(dir.Path()));
}

TEST_F(BadInput, SingleLineOf100MB) {
    const std::size_t size = std::size_t{100} << 20;
    std::string bytes(size, 'x');
    for (std::size_t i = 0; i < size; i += 4093) bytes[i] = static_cast<char>('a' + i % 26);
    bytes[size - 2] = '\x88';  // a lone lead byte near the end
    TStringList list = Load(bytes);
    ASSERT_EQ(list.Count(), 1);
    // EXPECT_TRUE keeps a failure from printing 100 MB.
    EXPECT_TRUE(list.Get(0) == bytes);
    // And back: the saved file is the line and one CR LF.
    const std::string out = dir.File("out.dat");
    list.SaveToFile(out);
    EXPECT_EQ(fs::file_size(out), size + 2);
    const std::string saved = ReadBytes(out);
    EXPECT_TRUE(saved.compare(0, size, bytes) == 0);
    EXPECT_EQ(saved.substr(size), "\r\n");
}

TEST_F(BadInput, ThreeMillionLines) {
    const int count = 3000000;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * 9);
    for (int i = 0; i < count; ++i) {
        bytes += std::to_string(i % 1000);
        // Mixes bare LF with CR LF; both must end one line.
        bytes += i % 3 == 0 ? "\n" : "\r\n";
    }
    TStringList list = Load(bytes);
    ASSERT_EQ(list.Count(), count);
    EXPECT_EQ(list.Get(0), "0");
    EXPECT_EQ(list.Get(1234567), "567");
    EXPECT_EQ(list.Get(count - 1), "999");
    const std::string out = dir.File("out.dat");
    list.SaveToFile(out);
    TStringList back;
    back.LoadFromFile(out);
    EXPECT_TRUE(back == list);
}

}  // namespace
