/*
 * Records the edits of a deck as a log of checksummed frames and plays them back. EncodeHeader
 * makes the mark and first frame, OpAppender lays out operations, and EncodeCommit wraps them with
 * a time; JournalFile appends such bytes to a file it holds locked, and Sync puts them on the
 * disk. Reading runs the other way: ReadAll, then DecodeJournal, then ApplyOps on a list. The
 * writers and Reader share no description of the layout, so a field must change on both sides
 * together. WriteBaseCopy stores a separate copy of a text beside the journal.
 */
#include "deck/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "deck/string_list.h"

namespace deck {
namespace {

// The save journals of detail/save_journal.cpp begin with the same eight characters but have
// another layout, so the mark alone does not tell the two kinds apart.
constexpr std::string_view kMark = "KRTVJNL1";
constexpr std::uint8_t kHeaderFrame = 'H';
constexpr std::uint8_t kCommitFrame = 'C';
// A frame longer than this is no frame the program wrote (a cut length).
constexpr std::uint64_t kMaxFrame = std::uint64_t{1} << 31;
// Also the most that WriteBaseCopy writes between two looks at its cancel flag.
constexpr std::size_t kCopyPiece = std::size_t{4} << 20;

// The table of the common reflected CRC-32, built at the first call. For n = 128, seven shifts
// leave 1 and the eighth round turns that into 0xEDB88320, so t[128] is the polynomial itself.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// One table step per byte, with all bits inverted at the start and the end. The text "123456789"
// gives 0xCBF43926, a quick check after any change here.
std::uint32_t Crc32(std::string_view bytes) {
    const auto& table = CrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) c = table[(c ^ static_cast<std::uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Lowest byte first whatever the machine's order: 0x01020304 becomes 04 03 02 01. Going through
// the unsigned type keeps the shifts free of sign bits, so a 32-bit -1 is four FF bytes.
template <class T>
void PutInt(std::string& out, T value) {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t k = 0; k < sizeof(T); ++k) {
        out.push_back(static_cast<char>(u & 0xFFu));
        u = static_cast<decltype(u)>(u >> 8);
    }
}

// The length in front lets a string hold any byte, line ends and zeros included; an empty one is
// just four zero bytes.
void PutBytes(std::string& out, std::string_view s) {
    PutInt<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
    out.append(s);
}

// PutInt takes each width from the field's own type, while Reader::Identity asks for eight bytes
// each time, so the types in FileIdentity are part of the format.
void PutIdentity(std::string& out, const FileIdentity& id) {
    out.push_back(id.exists ? 1 : 0);
    PutInt(out, id.device);
    PutInt(out, id.inode);
    PutInt(out, id.size);
    PutInt(out, id.mtimeNs);
}

// Length, checksum, payload. The checksum covers the payload alone; a wrong length shows because
// the sum is then taken over the wrong bytes. A nine-byte payload makes a frame of 17.
std::string Frame(std::string_view payload) {
    std::string out;
    out.reserve(payload.size() + 8);
    PutInt<std::uint32_t>(out, static_cast<std::uint32_t>(payload.size()));
    PutInt<std::uint32_t>(out, Crc32(payload));
    out.append(payload);
    return out;
}

// Reads what PutInt and PutBytes wrote; `ok` turns false at the first read
// beyond the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : s_(bytes) {}
    bool ok = true;
    bool AtEnd() const { return at_ >= s_.size(); }

    // A read past the end gives zero and moves to the end, so the reads after it fail too. Callers
    // can therefore read a run of fields and look at `ok` once. at_ never passes the size, which
    // keeps the subtraction from wrapping.
    template <class T>
    T Int() {
        if (s_.size() - at_ < sizeof(T)) {
            ok = false;
            at_ = s_.size();
            return T{};
        }
        std::make_unsigned_t<T> u = 0;
        for (std::size_t k = 0; k < sizeof(T); ++k)
            u |= static_cast<decltype(u)>(static_cast<std::uint8_t>(s_[at_ + k])) << (8 * k);
        at_ += sizeof(T);
        return static_cast<T>(u);
    }
    std::string Bytes() {
        const auto n = Int<std::uint32_t>();
        // The length is checked against what is left before any memory is taken for it, so a
        // damaged one cannot ask for a huge string.
        if (!ok || s_.size() - at_ < n) {
            ok = false;
            at_ = s_.size();
            return {};
        }
        std::string s(s_.substr(at_, n));
        at_ += n;
        return s;
    }
    FileIdentity Identity() {
        FileIdentity id;
        id.exists = Int<std::uint8_t>() != 0;
        id.device = Int<std::uint64_t>();
        id.inode = Int<std::uint64_t>();
        id.size = Int<std::uint64_t>();
        id.mtimeNs = Int<std::int64_t>();
        return id;
    }

private:
    std::string_view s_;
    std::size_t at_ = 0;
};

// The frame at `at`, or nothing when no whole frame with a good checksum
// starts there.
bool NextFrame(std::string_view bytes, std::size_t& at, std::string_view& payload) {
    // `at` moves only past a good frame; after a false it still marks where the last good one
    // ended, which DecodeJournal relies on. It must not lie beyond the end of `bytes` on entry.
    if (bytes.size() - at < 8) return false;
    Reader r(bytes.substr(at, 8));
    const auto length = r.Int<std::uint32_t>();
    const auto crc = r.Int<std::uint32_t>();
    if (length > kMaxFrame || bytes.size() - at - 8 < length) return false;
    payload = bytes.substr(at + 8, length);
    if (Crc32(payload) != crc) return false;
    at += 8 + length;
    return true;
}

// Takes the fields in the order OpAppender writes them. Operations carry no length of their own,
// so reading one field too few or too many would put every later operation of the commit out of
// step.
JournalOp ReadOp(Reader& r) {
    JournalOp op;
    const auto kind = r.Int<std::uint8_t>();
    op.kind = static_cast<JournalOp::Kind>(kind);
    switch (op.kind) {
    case JournalOp::Kind::Put:
        op.a = r.Int<std::int32_t>();
        op.lines.push_back(r.Bytes());
        break;
    case JournalOp::Kind::Insert: {
        op.a = r.Int<std::int32_t>();
        const auto n = r.Int<std::uint32_t>();
        // Testing `ok` ends the loop at the first missing line, however large a count was read.
        for (std::uint32_t k = 0; k < n && r.ok; ++k) op.lines.push_back(r.Bytes());
        break;
    }
    case JournalOp::Kind::Delete: op.a = r.Int<std::int32_t>(); break;
    case JournalOp::Kind::Move:
        op.a = r.Int<std::int32_t>();
        op.b = r.Int<std::int32_t>();
        op.c = r.Int<std::int32_t>();
        break;
    case JournalOp::Kind::Exchange:
    case JournalOp::Kind::ExchangePairs:
        op.a = r.Int<std::int32_t>();
        op.b = r.Int<std::int32_t>();
        break;
    case JournalOp::Kind::Clear: break;
    case JournalOp::Kind::FileName: op.lines.push_back(r.Bytes()); break;
    case JournalOp::Kind::Saved:
        op.lines.push_back(r.Bytes());
        op.identity = r.Identity();
        break;
    // The length of an unknown kind cannot be known, so it cannot be skipped and the whole commit
    // fails.
    default: r.ok = false; break;
    }
    return op;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        // A write may take fewer bytes than asked; the loop goes on from where it stopped, and a
        // signal before any byte was taken just repeats the call.
        const ssize_t put = ::write(fd, p, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives ".", the current folder.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A new or renamed file's name belongs to its folder and needs a sync of its own. A failure is not
// reported to the caller.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// stat follows links, so the identity is that of the file a link leads to. A time of 2 s and 5 ns
// becomes 2000000005.
FileIdentity IdentityOf(const std::string& path) {
    struct stat st {};
    FileIdentity id;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.mtimeNs = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

// The kind byte comes first, then the fields: Put(7, "AB") appends 1 + 4 + 4 + 2 = 11 bytes. The
// numeric values of JournalOp::Kind are thus stored in journals, and renumbering them would change
// what existing ones mean.
void OpAppender::Put(int i, std::string_view line) {
    out_.push_back(static_cast<char>(JournalOp::Kind::Put));
    PutInt<std::int32_t>(out_, i);
    PutBytes(out_, line);
}

void OpAppender::Insert(int i, const std::vector<std::string_view>& lines) {
    out_.push_back(static_cast<char>(JournalOp::Kind::Insert));
    PutInt<std::int32_t>(out_, i);
    PutInt<std::uint32_t>(out_, static_cast<std::uint32_t>(lines.size()));
    for (const auto line : lines) PutBytes(out_, line);
}

void OpAppender::Delete(int i) {
    out_.push_back(static_cast<char>(JournalOp::Kind::Delete));
    PutInt<std::int32_t>(out_, i);
}

// ReadOp returns these as a, b and c, and ApplyOps passes them to the list's Move in that same
// order.
void OpAppender::Move(int from, int count, int to) {
    out_.push_back(static_cast<char>(JournalOp::Kind::Move));
    PutInt<std::int32_t>(out_, from);
    PutInt<std::int32_t>(out_, count);
    PutInt<std::int32_t>(out_, to);
}

void OpAppender::Exchange(int i, int j) {
    out_.push_back(static_cast<char>(JournalOp::Kind::Exchange));
    PutInt<std::int32_t>(out_, i);
    PutInt<std::int32_t>(out_, j);
}

void OpAppender::ExchangePairs(int first, int step) {
    out_.push_back(static_cast<char>(JournalOp::Kind::ExchangePairs));
    PutInt<std::int32_t>(out_, first);
    PutInt<std::int32_t>(out_, step);
}

void OpAppender::Clear() { out_.push_back(static_cast<char>(JournalOp::Kind::Clear)); }

void OpAppender::FileName(std::string_view name) {
    out_.push_back(static_cast<char>(JournalOp::Kind::FileName));
    PutBytes(out_, name);
}

void OpAppender::Saved(std::string_view path, const FileIdentity& identity) {
    out_.push_back(static_cast<char>(JournalOp::Kind::Saved));
    PutBytes(out_, path);
    PutIdentity(out_, identity);
}

namespace {

// The byte that names a code page in a journal's header.
std::uint8_t JournalByte(CodePage cp) {
    // The bytes are spelled out rather than taken from the enum's values, so reordering CodePage
    // leaves the meaning of existing journals alone.
    switch (cp) {
        case CodePage::Cp932: return 0;
        case CodePage::Utf8: return 1;
    }
    return 0;
}

// The code page a header's byte names; code page 932 for a byte that names
// none.
CodePage CodePageOfJournalByte(std::uint8_t b) {
    // Searching through JournalByte keeps both directions in agreement: 1 gives Utf8, while 7
    // matches nothing and falls through to Cp932.
    for (CodePage cp : kCodePages) {
        if (JournalByte(cp) == b) return cp;
    }
    return CodePage::Cp932;
}

}  // namespace

std::string EncodeHeader(const JournalHeader& h) {
    std::string payload;
    payload.push_back(static_cast<char>(kHeaderFrame));
    PutInt(payload, h.createdMs);
    payload.push_back(static_cast<char>(JournalByte(h.codePage)));
    PutBytes(payload, h.deckPath);
    PutIdentity(payload, h.identity);
    payload.push_back(h.baseIsFile ? 1 : 0);
    PutInt<std::uint32_t>(payload, static_cast<std::uint32_t>(h.baseLines.size()));
    for (const auto& line : h.baseLines) PutBytes(payload, line);
    // The mark stands before the frame, outside its length and checksum; DecodeJournal tests it
    // separately.
    return std::string(kMark) + Frame(payload);
}

std::string EncodeCommit(std::int64_t timeMs, std::string_view ops) {
    std::string payload;
    // The nine bytes are the frame's kind and the 64-bit time.
    payload.reserve(ops.size() + 9);
    payload.push_back(static_cast<char>(kCommitFrame));
    PutInt(payload, timeMs);
    payload.append(ops);
    return Frame(payload);
}

// A bad mark or header throws, for without it the commits have nothing to start from. A broken
// frame after the header merely ends the reading, and the commits before it are kept.
JournalContent DecodeJournal(std::string_view bytes, const std::string& failure) {
    const EJournalError bad(failure);
    if (!bytes.starts_with(kMark)) throw bad;
    std::size_t at = kMark.size();
    std::string_view payload;
    if (!NextFrame(bytes, at, payload)) throw bad;

    JournalContent content;
    Reader h(payload);
    JournalHeader& header = content.header;
    if (h.Int<std::uint8_t>() != kHeaderFrame) throw bad;
    header.createdMs = h.Int<std::int64_t>();
    header.codePage = CodePageOfJournalByte(h.Int<std::uint8_t>());
    header.deckPath = h.Bytes();
    header.identity = h.Identity();
    header.baseIsFile = h.Int<std::uint8_t>() != 0;
    const auto n = h.Int<std::uint32_t>();
    for (std::uint32_t k = 0; k < n && h.ok; ++k) header.baseLines.push_back(h.Bytes());
    // Bytes left over mean the header was not laid out as read here, so it is refused like one
    // that is too short.
    if (!h.ok || !h.AtEnd()) throw bad;

    content.goodLength = at;
    while (NextFrame(bytes, at, payload)) {
        Reader r(payload);
        JournalCommit commit;
        if (r.Int<std::uint8_t>() != kCommitFrame) throw bad;
        commit.timeMs = r.Int<std::int64_t>();
        while (r.ok && !r.AtEnd()) commit.ops.push_back(ReadOp(r));
        // The checksum was good, so this is no cut write but content this reader does not
        // understand. It throws instead of dropping the commit.
        if (!r.ok) throw bad;
        content.commits.push_back(std::move(commit));
        content.goodLength = at;
    }
    // With 512 bytes of which the good frames fill 500, goodLength is 500 and the last 12 are the
    // cut tail.
    content.cutTail = content.goodLength < bytes.size();
    return content;
}

// The order matters: an index refers to the list as the operations before it left it. A Put needs
// one line in `lines`, which ReadOp supplies; FileName and Saved change no lines.
void ApplyOps(TStringList& list, const std::vector<JournalOp>& ops) {
    for (const JournalOp& op : ops) {
        switch (op.kind) {
        case JournalOp::Kind::Put: list.Put(op.a, op.lines[0]); break;
        case JournalOp::Kind::Insert: list.InsertLines(op.a, op.lines); break;
        case JournalOp::Kind::Delete: list.Delete(op.a); break;
        case JournalOp::Kind::Move: list.Move(op.a, op.b, op.c); break;
        case JournalOp::Kind::Exchange: list.Exchange(op.a, op.b); break;
        case JournalOp::Kind::ExchangePairs: list.ExchangePairs(op.a, op.b); break;
        case JournalOp::Kind::Clear: list.Clear(); break;
        case JournalOp::Kind::FileName:
        case JournalOp::Kind::Saved: break;
        }
    }
}

std::unique_ptr<JournalFile> JournalFile::Create(const std::string& path, std::string_view header,
                                                 const std::string& failure) {
    int fd = -1;
    do {
        // O_EXCL makes an existing file of that name an error, so an earlier journal is never
        // overwritten.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw EJournalError(failure);
    std::unique_ptr<JournalFile> file(new JournalFile(path, fd));
    // The lock comes before the first byte, so no header goes into a file another process has
    // locked. Nothing is synced yet; that waits for the first Sync.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !file->Append(header)) {
        file->Remove();
        throw EJournalError(failure);
    }
    return file;
}

// Null means there is no journal to take up here; a file that cannot be opened or is not a regular
// one throws. Whichever way it ends early, the unique_ptr closes the descriptor, and any lock goes
// with it.
std::unique_ptr<JournalFile> JournalFile::Open(const std::string& path, const std::string& failure) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT) return nullptr;  // ended since it was listed
    if (fd < 0) throw EJournalError(failure);
    std::unique_ptr<JournalFile> file(new JournalFile(path, fd));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return nullptr;  // a running program's
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw EJournalError(failure);
    // Its program ended it (removed it, then let go of it) between our open
    // and our lock: nothing is kept there any more.
    if (st.st_nlink == 0) return nullptr;
    file->size_ = static_cast<std::uint64_t>(st.st_size);
    // The name was in the folder already, so Sync need not sync the folder for it.
    file->folderSynced_ = true;
    return file;
}

// Closing releases the lock but leaves the journal on the disk; Remove is what deletes it.
JournalFile::~JournalFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Needs a journal from Open: the descriptor Create makes is for writing only, and pread fails on
// it, giving an empty string. A read error or early end gives the bytes got so far.
std::string JournalFile::ReadAll() const {
    std::string bytes(size_, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// Only ever shortens. The file is in append mode, so the next Append lands right at the new end.
void JournalFile::Truncate(std::uint64_t length) {
    if (length < size_ && ::ftruncate(fd_, static_cast<off_t>(length)) == 0) size_ = length;
}

bool JournalFile::Append(std::string_view bytes) {
    if (fd_ < 0) return false;
    if (WriteAll(fd_, bytes.data(), bytes.size())) {
        // Counted only once all bytes are written, so size_ remains the end of the last whole
        // append and the cut below can return to it.
        size_ += bytes.size();
        return true;
    }
    // A frame written in part would hide every later one: the file ends
    // where it ended before.
    if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
        // The reader drops the part as a cut tail.
    }
    return false;
}

// The data goes first, then, once per journal, the folder that holds its name. Append alone
// promises nothing about a power cut.
bool JournalFile::Sync() {
    if (fd_ < 0) return false;
    if (::fdatasync(fd_) != 0) return false;
    if (!folderSynced_) {
        SyncFolder(FolderOf(path_));
        folderSynced_ = true;
    }
    return true;
}

// The names go while the lock is still held. A process that opened the file earlier and gets the
// lock afterwards then finds no links left, the case Open tests for. With fd_ at -1, later Append
// and Sync calls return false.
void JournalFile::Remove() {
    ::unlink(BasePath(path_).c_str());
    ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string BasePath(const std::string& journalPath) { return journalPath + ".base"; }

// The copy grows under a ".part" name and is renamed when complete, so the final name never stands
// for half a copy. `text` must stay valid until the return; a size of 0 still makes an empty copy.
bool WriteBaseCopy(const std::string& journalPath, const char* text, std::size_t size,
                   const std::atomic<bool>& cancel) {
    const std::string final = BasePath(journalPath);
    const std::string part = final + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t at = 0; ok && at < size; at += kCopyPiece) {
        // A text of 10 MiB goes out as pieces of 4, 4 and 2 MiB.
        if (cancel.load(std::memory_order_relaxed)) ok = false;
        else ok = WriteAll(fd, text + at, std::min(kCopyPiece, size - at));
    }
    // Synced before the rename, or a power cut could leave the final name on a file whose bytes
    // never reached the disk.
    ok = ok && !cancel.load() && ::fdatasync(fd) == 0;
    // close stands first so that it runs even when `ok` is already false.
    ok = ::close(fd) == 0 && ok;
    ok = ok && !cancel.load() && ::rename(part.c_str(), final.c_str()) == 0;
    if (!ok) {
        ::unlink(part.c_str());
        return false;
    }
    // Told to stop just as it was renamed: whoever told it may have removed
    // the copy's place already.
    if (cancel.load()) {
        ::unlink(final.c_str());
        return false;
    }
    SyncFolder(FolderOf(final));
    return true;
}

}  // namespace deck
