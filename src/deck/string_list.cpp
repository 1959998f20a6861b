// The line list, and its file.
//
// Load reads the file's text (up to its first NUL) into one buffer of the
// file's size, which the list keeps: the lines are entries of an index into
// it, found as the bytes come in, each piece while it is still in the cache.
// The text and its index are ready before the old lines are let go: a Load
// that fails leaves the deck as it was.
#include "deck/string_list.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "deck/errors.h"
#include "deck/detail/file_reader.h"
#include "deck/detail/line_cutter.h"
#include "deck/detail/line_starts.h"
#include "deck/detail/save_output.h"

namespace deck {
namespace {

using detail::LineRef;
using detail::ReadHandle;
using detail::ReadInto;
using detail::SaveOutput;
using detail::TextBuffer;

// `s` without the bytes no line may hold.
std::string AsLine(std::string s) {
    if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        std::erase_if(s, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    }
    return s;
}

// The entries of a text's lines, gathered a few thousand at a time and
// then put in the index.
class IndexSink {
public:
    explicit IndexSink(detail::LineIndex& index) : index_(index) {}
    void Starts(std::size_t base, std::uint64_t mask, int count) {
        if (pending_ + 64 > kBatch) Flush();
        std::uint64_t* const out = batch_ + pending_;
        for (int k = 0; k < count; ++k, mask &= mask - 1) out[k] = base + static_cast<std::size_t>(__builtin_ctzll(mask));
        pending_ += static_cast<std::size_t>(count);
    }
    // Every line found so far in the index.
    detail::LineIndex& Index() {
        Flush();
        return index_;
    }

private:
    static constexpr std::size_t kBatch = 2048;
    void Flush() {
        index_.AppendOffsets(batch_, pending_);
        pending_ = 0;
    }
    detail::LineIndex& index_;
    std::size_t pending_ = 0;
    std::uint64_t batch_[kBatch];
};

// The number of a text's lines.
struct CountSink {
    std::size_t lines = 0;
    void Starts(std::size_t, std::uint64_t, int count) { lines += static_cast<std::size_t>(count); }
};

template <class Sink>
void FeedBytes(const char* p, std::size_t n, Sink& sink) {
    detail::LineCutter<Sink> cutter(sink);
    cutter.Feed(p, n);
    cutter.Finish();
}

// The lines of a text as strings. The text is fed whole, so a line comes
// in one piece, or (the last one, without a line break) as a piece and an
// empty end.
struct LineCollector {
    std::vector<std::string> lines;
    std::string pending;
    void Piece(const char* p, std::size_t n) { pending.append(p, n); }
    void Line(const char* p, std::size_t n) {
        pending.append(p, n);
        lines.push_back(std::move(pending));
        pending.clear();
    }
};

}  // namespace

int TStringList::Count() const { return static_cast<int>(index_.Size()); }

void TStringList::CheckIndex(int i, int limit) const {
    if (i < 0 || i >= limit) throw EListError(i);
}

std::string_view TStringList::View(int i) const {
    CheckIndex(i, Count());
    return LineAt(index_.At(static_cast<std::size_t>(i)));
}

std::string TStringList::Get(int i) const { return std::string(View(i)); }

std::vector<LineRef> TStringList::ReserveSlots(std::size_t n) {
    const std::size_t reused = std::min(n, freeSlots_.size());
    detail::ReserveMore(edits_, n - reused);
    freeSlots_.reserve(edits_.capacity());
    std::vector<LineRef> slots;
    slots.reserve(n);
    for (std::size_t k = 0; k < reused; ++k) slots.push_back({true, freeSlots_[freeSlots_.size() - 1 - k]});
    for (std::size_t k = reused; k < n; ++k) slots.push_back({true, edits_.size() + (k - reused)});
    return slots;
}

void TStringList::StoreEdited(LineRef slot, std::string line) noexcept {
    if (slot.at < edits_.size()) {
        // A free slot, the last of the free list (ReserveSlots takes them in that order).
        freeSlots_.pop_back();
        edits_[slot.at] = std::move(line);
    } else {
        edits_.push_back(std::move(line));  // within the capacity ReserveSlots made
    }
}

void TStringList::FreeSlot(LineRef ref) noexcept {
    if (!ref.edited) return;
    edits_[ref.at] = std::string();
    freeSlots_.push_back(static_cast<std::uint32_t>(ref.at));  // within the capacity Delete made
}

void TStringList::Put(int i, std::string s) {
    CheckIndex(i, Count());
    std::string line = AsLine(std::move(s));
    const LineRef ref = index_.At(static_cast<std::size_t>(i));
    const std::size_t bytes = fileBytes_ - FileBytesOf(LineAt(ref)) + FileBytesOf(line);
    if (ref.edited) {
        edits_[ref.at] = std::move(line);
    } else {
        const LineRef slot = ReserveSlots(1).front();
        StoreEdited(slot, std::move(line));
        index_.Set(static_cast<std::size_t>(i), slot);
    }
    fileBytes_ = bytes;
    ChangedFrom(static_cast<std::size_t>(i));
    if (listener_.to != nullptr) listener_.to->Put(*this, i);
}

void TStringList::Add(std::string s) { Insert(Count(), std::move(s)); }

void TStringList::Insert(int i, std::string s) {
    CheckIndex(i, Count() + 1);
    std::string line = AsLine(std::move(s));
    InsertCleaned(i, std::span<std::string>(&line, 1));
}

void TStringList::InsertLines(int i, std::span<const std::string> lines) {
    CheckIndex(i, Count() + 1);
    std::vector<std::string> cleaned;
    cleaned.reserve(lines.size());
    for (const auto& l : lines) cleaned.push_back(AsLine(l));
    InsertCleaned(i, cleaned);
}

void TStringList::InsertCleaned(int i, std::span<std::string> lines) {
    // Everything that can fail comes first; then the slots are filled and the
    // entries inserted, neither of which can.
    index_.ReserveMore(lines.size());
    const std::vector<LineRef> slots = ReserveSlots(lines.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        fileBytes_ += FileBytesOf(lines[k]);
        StoreEdited(slots[k], std::move(lines[k]));
    }
    index_.Insert(static_cast<std::size_t>(i), slots.data(), slots.size());
    ChangedFrom(static_cast<std::size_t>(i));
    if (listener_.to != nullptr) listener_.to->Inserted(*this, i, static_cast<int>(lines.size()));
}

void TStringList::Delete(int i) {
    CheckIndex(i, Count());
    if (freeSlots_.capacity() < edits_.size()) freeSlots_.reserve(edits_.capacity());
    const LineRef ref = index_.At(static_cast<std::size_t>(i));
    fileBytes_ -= FileBytesOf(LineAt(ref));
    FreeSlot(ref);
    index_.Erase(static_cast<std::size_t>(i));
    ChangedFrom(static_cast<std::size_t>(i));
    if (listener_.to != nullptr) listener_.to->Deleted(*this, i);
}

void TStringList::Move(int from, int count, int to) {
    const std::int64_t n = Count();
    if (count > 0) {
        if (from < 0 || from >= n) throw EListError(from);
        if (std::int64_t{from} + count > n) throw EListError(Count());
    }
    if (count < 0) throw EListError(count);
    if (to < 0 || to > n - count) throw EListError(to);
    index_.Move(static_cast<std::size_t>(from), static_cast<std::size_t>(count), static_cast<std::size_t>(to));
    ChangedFrom(static_cast<std::size_t>(std::min(from, to)));
    if (listener_.to != nullptr) listener_.to->Moved(*this, from, count, to);
}

void TStringList::Exchange(int i, int j) {
    CheckIndex(i, Count());
    CheckIndex(j, Count());
    index_.Exchange(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
    ChangedFrom(static_cast<std::size_t>(std::min(i, j)));
    if (listener_.to != nullptr) listener_.to->Exchanged(*this, i, j);
}

void TStringList::ExchangePairs(int first, int step) {
    if (first < 0) throw EListError(first);
    if (step <= 0) throw EListError(step);
    index_.ExchangePairs(static_cast<std::size_t>(first), static_cast<std::size_t>(step));
    ChangedFrom(static_cast<std::size_t>(first));
    if (listener_.to != nullptr) listener_.to->PairsExchanged(*this, first, step);
}

void TStringList::ReleaseLines() noexcept {
    index_.Release();
    text_.reset();
    std::vector<std::string>().swap(edits_);
    std::vector<std::uint32_t>().swap(freeSlots_);
    fileBytes_ = 0;
    asLoaded_ = 0;
}

void TStringList::Clear() {
    ReleaseLines();
    if (listener_.to != nullptr) listener_.to->Cleared(*this);
}

std::vector<std::string> TStringList::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(index_.Size());
    for (std::size_t i = 0; i < index_.Size(); ++i) lines.emplace_back(LineAt(index_.At(i)));
    return lines;
}

bool TStringList::operator==(const TStringList& other) const {
    if (index_.Size() != other.index_.Size()) return false;
    for (std::size_t i = 0; i < index_.Size(); ++i)
        if (LineAt(index_.At(i)) != other.LineAt(other.index_.At(i))) return false;
    return true;
}

// ------------------------------------------------------------ the file

std::vector<std::string> TStringList::SplitFileText(const std::string& bytes) {
    LineCollector collector;
    FeedBytes(bytes.data(), bytes.size(), collector);
    return std::move(collector.lines);
}

std::string TStringList::FileText() const {
    std::string out;
    out.reserve(FileSize());
    for (std::size_t i = 0; i < index_.Size(); ++i) {
        out += LineAt(index_.At(i));
        out += "\r\n";
    }
    return out;
}

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes) {
    const ReadHandle file(path);
    TextBuffer buffer;
    const std::size_t size = ReadInto(file, buffer, maxBytes, 0, [](const char*, std::size_t) { return true; });
    return std::string(buffer.Data(), size);
}

namespace {

// How many of the first lines of a text just indexed end in CR LF: those
// before the first break that is not CR LF (at `firstOther`), or all but a
// last line that no break ends.
std::size_t LinesEndingInCrLf(const detail::LineIndex& index, std::size_t firstOther, const char* text,
                              std::size_t size) {
    const std::size_t n = index.Size();
    if (firstOther >= size) return n > 0 && text[size - 1] != '\n' ? n - 1 : n;
    // The line that break ends: the last to start at or before it (the
    // entries of a text just indexed are in the order of their offsets).
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (index.At(mid).at <= firstOther) lo = mid + 1;
        else hi = mid;
    }
    return lo - 1;
}

}  // namespace

void TStringList::LoadFromFile(const std::string& path) {
    const ReadHandle file(path);
    // Count() is an int: a file of more lines is no deck this list can
    // hold. Only a file of more bytes may have more: its lines are counted
    // as it is read, and indexed once they are known to fit.
    const bool mayHaveTooManyLines = file.SizeHint() > static_cast<std::size_t>(INT_MAX);
    detail::LineIndex index;
    IndexSink indexer(index);
    CountSink counter;
    detail::LineStartScanner scanner;
    std::size_t reserved = 0;
    // The text followed by NUL bytes, which the scanner and LineLength may look at.
    constexpr std::size_t kPadding = 2 * detail::kScanPadding;
    TextBuffer buffer;
    const std::size_t got = ReadInto(file, buffer, std::string::npos, kPadding, [&](const char* text, std::size_t read) {
        // A NUL ends the text: the bytes after it are not read.
        if (mayHaveTooManyLines) return scanner.Scan(text, read, counter);
        const bool more = scanner.Scan(text, read, indexer);
        if (reserved == 0 && read > 0) {
            // Room for as many lines again as the start of the file shows,
            // and some to grow: an address range, of which the pages that no
            // entry reaches take no memory.
            const std::size_t found = indexer.Index().Size();
            const double perByte = static_cast<double>(found) / static_cast<double>(read);
            reserved = static_cast<std::size_t>(perByte * static_cast<double>(file.SizeHint()) * 1.25) + 64;
            index.Reserve(std::max(reserved, found));
        }
        return more;
    });
    std::memset(buffer.Data() + got, 0, kPadding);
    if (!mayHaveTooManyLines) scanner.Finish(buffer.Data(), got, indexer);
    else scanner.Finish(buffer.Data(), got, counter);
    // The text ends at its first NUL, or where the file did.
    const std::size_t size = scanner.End();
    std::memset(buffer.Data() + size, 0, kPadding);
    if (mayHaveTooManyLines) {
        if (counter.lines > static_cast<std::size_t>(INT_MAX)) throw EFOpenError(path);
        if (size >= detail::LineIndex::kNarrowLimit) index.Widen();
        index.Reserve(counter.lines + counter.lines / 4 + 64);
        detail::LineStartScanner again;
        again.Finish(buffer.Data(), size, indexer);
    }
    indexer.Index();  // the last entries in
    if (index.Size() > static_cast<std::size_t>(INT_MAX)) throw EFOpenError(path);
    // Text that ended much before the room did keeps no more room than it needs.
    buffer.Resize(size + kPadding);
    const std::size_t fileBytes = size - scanner.BreakBytes() + 2 * index.Size();
    const CodePage codePage = DetectCodePage(std::string_view(buffer.Data(), size));
    std::shared_ptr<const char[]> text = std::move(buffer).Share();

    const std::size_t asLoaded = LinesEndingInCrLf(index, scanner.FirstOtherBreak(), text.get(), size);

    ReleaseLines();
    fileCodePage_ = codePage;
    index_ = std::move(index);
    text_ = std::move(text);
    fileBytes_ = fileBytes;
    asLoaded_ = asLoaded;
    if (listener_.to != nullptr) listener_.to->Loaded(*this, path);
}

void TStringList::SaveToFile(const std::string& path) const {
    // The size lets a save that must rewrite the file in place reserve its
    // room before the first old byte goes.
    AtomicFileWriter out(path, FileSize());
    SaveOutput output(out);
    // Loaded lines that end in CR LF in the text are written as they stand
    // there, each run of them that follow each other there in one piece;
    // the first run, of the lines as loaded, is known without a look.
    const char* run = nullptr;
    std::size_t runSize = 0;
    if (asLoaded_ > 0) {
        const LineRef last = index_.At(asLoaded_ - 1);
        run = text_.get();
        runSize = last.at + LineAt(last).size() + 2;
    }
    for (std::size_t i = asLoaded_; i < index_.Size(); ++i) {
        const LineRef ref = index_.At(i);
        const std::string_view line = LineAt(ref);
        const char* const end = line.data() + line.size();
        if (!ref.edited && end[0] == '\r' && end[1] == '\n') {
            if (run + runSize != line.data()) {
                output.Put(run, runSize);
                run = line.data();
                runSize = 0;
            }
            runSize += line.size() + 2;
            continue;
        }
        output.Put(run, runSize);
        runSize = 0;
        output.PutLine(line);
    }
    output.Put(run, runSize);
    output.Flush();
    out.Commit();
    if (listener_.to != nullptr) listener_.to->Saved(*this, path);
}

}  // namespace deck
