// A saved deck keeps what was set on it beside its bytes: its access control
// list, its extended attributes and every mode bit, set with the system's
// own tools (setfacl, setfattr, chmod). Where the user who saves may not
// give the new file one of them, the deck is rewritten in place and keeps
// them all the same.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "deck/string_list.h"
#include "files.h"
#include "support/sjis.h"

namespace {

namespace fs = std::filesystem;
using deck::TStringList;
using test::Outcome;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using test::Sj;

// Every extended attribute of the file at `path` (the access control list
// is system.posix_acl_access), by name.
std::map<std::string, std::string> AttributesOf(const std::string& path) {
    std::map<std::string, std::string> values;
    std::string names(65536, '\0');
    const ssize_t n = ::listxattr(path.c_str(), names.data(), names.size());
    if (n < 0) throw std::runtime_error("test could not list the attributes of " + path);
    for (std::size_t at = 0; at < static_cast<std::size_t>(n); at += std::strlen(names.c_str() + at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0) throw std::runtime_error("test could not read " + name);
        value.resize(static_cast<std::size_t>(got));
        values[name] = value;
    }
    return values;
}

struct Kept {
    std::map<std::string, std::string> attributes;
    mode_t mode;
    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Kept& k) {
    os << "mode " << std::oct << k.mode << std::dec;
    for (const auto& [name, value] : k.attributes) os << ", " << name << " (" << value.size() << " bytes)";
    return os;
}

Kept KeptOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("test could not stat " + path);
    return {AttributesOf(path), st.st_mode & 07777};
}

void RunCommand(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (the acl and attr packages)";
}

struct Case {
    const char* name;
    // Shell commands run in the deck's folder, with the deck as deck.dat.
    const char* setUp;
    bool byNobody;  // the deck and its folder are nobody's, who saves it
    bool replaced;  // a new file takes its place
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"AccessControlList", "chmod 640 deck.dat && setfacl -m u:nobody:rw deck.dat", false, true},
    {"AccessControlListWithDefault", "setfacl -m u:nobody:r,g::-,o::- deck.dat && setfacl -d -m u:nobody:rwx .",
     false, true},
    {"NoListWhereTheFolderHasADefault", "chmod 600 deck.dat && setfacl -d -m u:nobody:rw .", false, true},
    {"UserAttributes", "setfattr -n user.origin -v 0sgqKCoQ== deck.dat && setfattr -n user.empty deck.dat", false,
     true},
    {"SetGroupIdBit", "chmod 2664 deck.dat", false, true},
    {"SetUserIdAndStickyBits", "chmod 5640 deck.dat", false, true},
    {"AllAtOnce", "chmod 2660 deck.dat && setfacl -m u:nobody:r deck.dat && setfattr -n user.a -v 1 deck.dat",
     false, true},
    // Only a privileged process may set a security.* attribute.
    {"SecurityAttributeByAUser", "setfattr -n security.karteva -v kept deck.dat && setfattr -n user.b -v 2 deck.dat",
     true, false},
};

class KeptAttributes : public ::testing::TestWithParam<Case> {};

TEST_P(KeptAttributes, SurviveASave) {
    const Case& c = GetParam();
    if (::geteuid() != 0) {
        std::printf("skipped: setting these attributes needs the tests to run as root\n");
        GTEST_SKIP() << "setting these attributes needs the tests to run as root";
    }
    TempFolder dir;
    const std::string folder = dir.File("decks");
    fs::create_directory(folder);
    const std::string deck = folder + "/deck.dat";
    WriteBytes(deck, TStringList().FileText() + Sj("古い\r\n"));
    if (c.byNobody) {
        ASSERT_EQ(::chown(folder.c_str(), test::kNobody, test::kNoGroup), 0);
        ASSERT_EQ(::chown(deck.c_str(), test::kNobody, test::kNoGroup), 0);
    }
    RunCommand("cd '" + folder + "' && " + c.setUp);
    const Kept before = KeptOf(deck);
    struct stat old {};
    ASSERT_EQ(::stat(deck.c_str(), &old), 0);

    TStringList next;
    next.Add(Sj("新しいデッキ"));
    next.Add("1");
    const auto save = [&] { next.SaveToFile(deck); };
    ASSERT_EQ(c.byNobody ? test::RunUnprivileged(save) : test::Catch(save), Outcome::kDone);

    EXPECT_EQ(ReadBytes(deck), next.FileText());
    EXPECT_EQ(KeptOf(deck), before);
    struct stat now {};
    ASSERT_EQ(::stat(deck.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino != old.st_ino, c.replaced);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
    EXPECT_EQ(test::EntriesOf(folder), std::vector<std::string>{"deck.dat"});
}

INSTANTIATE_TEST_SUITE_P(Attributes, KeptAttributes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
