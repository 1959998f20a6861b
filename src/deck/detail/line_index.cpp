/*
 * Keeps the order of lines in one of two vectors, narrow or wide, and edits it through Visit,
 * which runs the same generic lambda on whichever is in use. Operations that take new refs or
 * offsets first widen the entries if a value needs it, and only then call Visit, because widening
 * switches vectors.
 */
#include "deck/detail/line_index.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace deck::detail {
namespace {

// Inside the lambdas decltype(v) is a reference type, which has no value_type until the reference
// is removed.
template <class V>
using EntryOf = typename std::remove_reference_t<V>::value_type;

}  // namespace

void LineIndex::Set(std::size_t i, LineRef ref) {
    // Without this, offset 2^31 in a four-byte entry would set the edited flag and read back as
    // slot 0.
    MakeRoomFor(ref);
    Visit([&](auto& v) { v[i] = Encode<EntryOf<decltype(v)>>(ref); });
}

namespace {

// Asks for pages of 2 MiB under a large index, as the loaded text has: a
// deck of a million cards has three million entries, which in pages of
// 4 KiB cost the system thousands of faults as they are first written.
// Only a hint; the pages stay the heap's.
template <class T>
void HintLargePages(const std::vector<T>& v) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(v.data());
    const std::uintptr_t end = begin + v.capacity() * sizeof(T);
    // Rounds inwards to whole large pages: storage from 3 MiB to 9 MiB gives 4 to 8 MiB, and a
    // small vector gives nothing.
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = end & ~(kLargePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void LineIndex::Reserve(std::size_t n) {
    Visit([&](auto& v) {
        v.reserve(n);
        HintLargePages(v);
    });
}

void LineIndex::ReserveMore(std::size_t n) {
    Visit([&](auto& v) { detail::ReserveMore(v, n); });
}

void LineIndex::PushBack(LineRef ref) {
    MakeRoomFor(ref);
    Visit([&](auto& v) { v.push_back(Encode<EntryOf<decltype(v)>>(ref)); });
}

void LineIndex::Insert(std::size_t i, const LineRef* refs, std::size_t n) {
    // Every ref is checked before the shift, so that all of them are encoded at one width.
    for (std::size_t k = 0; k < n; ++k) MakeRoomFor(refs[k]);
    Visit([&](auto& v) {
        using Entry = EntryOf<decltype(v)>;
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), n, Entry{});
        for (std::size_t k = 0; k < n; ++k) v[i + k] = Encode<Entry>(refs[k]);
    });
}

void LineIndex::AppendOffsets(const std::uint64_t* offsets, std::size_t n) {
    if (n == 0) return;
    // Only the last offset is checked, so the offsets must ascend.
    MakeRoomFor({false, offsets[n - 1]});
    ReserveMore(n);
    Visit([&](auto& v) {
        using Entry = EntryOf<decltype(v)>;
        const std::size_t old = v.size();
        v.resize(old + n);
        Entry* const d = v.data() + old;
        for (std::size_t k = 0; k < n; ++k) d[k] = Encode<Entry>({false, offsets[k]});
    });
}

void LineIndex::Erase(std::size_t i) {
    Visit([&](auto& v) { v.erase(v.begin() + static_cast<std::ptrdiff_t>(i)); });
}

void LineIndex::Move(std::size_t from, std::size_t count, std::size_t to) {
    if (count == 0 || from == to) return;
    Visit([&](auto& v) {
        using Entry = EntryOf<decltype(v)>;
        // Moving 2 entries from 1 to 2 in A B C D E saves B C, shifts D down to 1 and writes B C
        // at 2: A D B C E.
        const std::vector<Entry> moved(v.begin() + static_cast<std::ptrdiff_t>(from),
                                       v.begin() + static_cast<std::ptrdiff_t>(from + count));
        Entry* const d = v.data();
        // The entries between the old place and the new one close the gap.
        if (to > from) std::memmove(d + from, d + from + count, (to - from) * sizeof(Entry));
        else std::memmove(d + to + count, d + to, (from - to) * sizeof(Entry));
        std::memcpy(d + to, moved.data(), count * sizeof(Entry));
    });
}

void LineIndex::Exchange(std::size_t i, std::size_t j) {
    Visit([&](auto& v) { std::swap(v[i], v[j]); });
}

void LineIndex::ExchangePairs(std::size_t first, std::size_t step) {
    Visit([&](auto& v) {
        auto* const d = v.data();
        const std::size_t n = v.size();
        // Testing i + 1 < n leaves an odd last entry in place and avoids n - 1 wrapping round on
        // an empty index.
        for (std::size_t i = first; i + 1 < n; i += step) std::swap(d[i], d[i + 1]);
    });
}

void LineIndex::Release() {
    wide_ = false;
    // Swapping with a temporary frees the storage, which clear() would keep.
    std::vector<std::uint32_t>().swap(narrowEntries_);
    std::vector<WideEntry>().swap(wideEntries_);
}

void LineIndex::Widen() {
    if (wide_) return;
    std::vector<WideEntry> wide;
    // Keeps the room reserved earlier, with space for at least one more entry. The narrow entries
    // stay untouched until the copy is complete, so a failed allocation changes nothing.
    wide.reserve(std::max(narrowEntries_.capacity(), narrowEntries_.size() + 1));
    for (const std::uint32_t e : narrowEntries_) wide.push_back(Encode<WideEntry>(Decode(e)));
    wideEntries_.swap(wide);
    std::vector<std::uint32_t>().swap(narrowEntries_);
    wide_ = true;
}

}  // namespace deck::detail
