// The order of a line list's lines: one small entry a line that tells where
// its bytes are. Internal to the deck layer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace deck::detail {

// Room in `v` for `n` more elements, grown by half at least, so that a run
// of inserts allocates seldom.
template <class T>
void ReserveMore(std::vector<T>& v, std::size_t n) {
    if (v.capacity() - v.size() >= n) return;
    v.reserve(v.size() + std::max(n, v.size() / 2 + 16));
}

// Where one line's bytes are: at an offset into the loaded file's text, or
// in a slot of the lines that were edited since.
struct LineRef {
    bool edited = false;
    std::uint64_t at = 0;  // the offset into the text, or the slot
    bool operator==(const LineRef&) const = default;
};

// An entry of five bytes, for offsets and slots of up to 39 bits: a text of
// a few gigabytes has an index of a quarter of its size or less, not half.
struct [[gnu::packed]] WideEntry {
    std::uint32_t low = 0;
    std::uint8_t high = 0;
};
static_assert(sizeof(WideEntry) == 5);

// The entries, four bytes each while every offset and slot fits in 31 bits
// (a file under 2 GiB), five bytes each from the first one that does not.
// Moving and exchanging lines moves entries only, never a line's bytes.
// Positions are not checked: the list checks them before it calls.
class LineIndex {
public:
    // Offsets and slots below this fit in entries of four bytes.
    static constexpr std::uint64_t kNarrowLimit = std::uint64_t{1} << 31;
    // Offsets and slots below this fit in entries of five bytes (a text of
    // 512 GiB: more than any this list can read).
    static constexpr std::uint64_t kWideLimit = std::uint64_t{1} << 39;

    std::size_t Size() const { return wide_ ? wideEntries_.size() : narrowEntries_.size(); }
    bool Wide() const { return wide_; }

    LineRef At(std::size_t i) const {
        return wide_ ? Decode(wideEntries_[i]) : Decode(narrowEntries_[i]);
    }
    void Set(std::size_t i, LineRef ref);
    // Room for `n` entries in all, so that as many PushBack, Insert and
    // InsertRef calls make no new allocation (and cannot fail).
    void Reserve(std::size_t n);
    // Room for `n` more entries than there are now (see ReserveMore above).
    void ReserveMore(std::size_t n);
    // These never allocate when Reserve or ReserveMore made the room (and
    // the entries are wide already or the refs fit in four bytes).
    void PushBack(LineRef ref);
    // Inserts the n refs before entry i, in their order, in one shift.
    void Insert(std::size_t i, const LineRef* refs, std::size_t n);
    // Appends entries of the loaded text at these offsets, in their order
    // (widening the entries first when the last does not fit in four bytes).
    void AppendOffsets(const std::uint64_t* offsets, std::size_t n);
    void Erase(std::size_t i);
    // Moves the `count` entries at `from` so that the first of them is at
    // `to` afterwards; the entries between shift to close the gap. Needs
    // memory for `count` entries only.
    void Move(std::size_t from, std::size_t count, std::size_t to);
    void Exchange(std::size_t i, std::size_t j);
    // Exchanges entries i and i + 1 for i = first, first + step, ... while
    // i + 1 < Size() (step > 0), in one pass.
    void ExchangePairs(std::size_t first, std::size_t step);
    // No entries and no memory held.
    void Release();
    // Entries of eight bytes from now on (kept until Release).
    void Widen();

private:
    static constexpr std::uint32_t kNarrowEdited = static_cast<std::uint32_t>(kNarrowLimit);
    static constexpr std::uint64_t kWideEdited = kWideLimit;

    static LineRef Decode(std::uint32_t e) { return {(e & kNarrowEdited) != 0, e & ~kNarrowEdited}; }
    static LineRef Decode(WideEntry e) {
        const std::uint64_t v = e.low | (std::uint64_t{e.high} << 32);
        return {(v & kWideEdited) != 0, v & ~kWideEdited};
    }
    template <class Entry>
    static Entry Encode(LineRef ref) {
        if constexpr (sizeof(Entry) == sizeof(std::uint32_t)) {
            return static_cast<std::uint32_t>(ref.at) | (ref.edited ? kNarrowEdited : 0);
        } else {
            const std::uint64_t v = ref.at | (ref.edited ? kWideEdited : 0);
            return WideEntry{static_cast<std::uint32_t>(v), static_cast<std::uint8_t>(v >> 32)};
        }
    }
    static bool FitsNarrow(LineRef ref) { return ref.at < kNarrowLimit; }
    // Widens the entries first when `ref` does not fit in four bytes.
    void MakeRoomFor(LineRef ref) {
        if (!wide_ && !FitsNarrow(ref)) Widen();
    }

    template <class F>
    void Visit(F&& f) {
        if (wide_) f(wideEntries_);
        else f(narrowEntries_);
    }

    bool wide_ = false;
    std::vector<std::uint32_t> narrowEntries_;
    std::vector<WideEntry> wideEntries_;
};

}  // namespace deck::detail
