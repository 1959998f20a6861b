#include "deck/detail/line_index.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace deck::detail {
namespace {

template <class V>
using EntryOf = typename std::remove_reference_t<V>::value_type;

}  // namespace

void LineIndex::Set(std::size_t i, LineRef ref) {
    MakeRoomFor(ref);
    Visit([&](auto& v) { v[i] = Encode<EntryOf<decltype(v)>>(ref); });
}

void LineIndex::Reserve(std::size_t n) {
    Visit([&](auto& v) { v.reserve(n); });
}

void LineIndex::ReserveMore(std::size_t n) {
    Visit([&](auto& v) { detail::ReserveMore(v, n); });
}

void LineIndex::PushBack(LineRef ref) {
    MakeRoomFor(ref);
    Visit([&](auto& v) { v.push_back(Encode<EntryOf<decltype(v)>>(ref)); });
}

void LineIndex::Insert(std::size_t i, const LineRef* refs, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) MakeRoomFor(refs[k]);
    Visit([&](auto& v) {
        using Entry = EntryOf<decltype(v)>;
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), n, Entry{});
        for (std::size_t k = 0; k < n; ++k) v[i + k] = Encode<Entry>(refs[k]);
    });
}

void LineIndex::Erase(std::size_t i) {
    Visit([&](auto& v) { v.erase(v.begin() + static_cast<std::ptrdiff_t>(i)); });
}

void LineIndex::Move(std::size_t from, std::size_t count, std::size_t to) {
    if (count == 0 || from == to) return;
    Visit([&](auto& v) {
        using Entry = EntryOf<decltype(v)>;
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
        for (std::size_t i = first; i + 1 < n; i += step) std::swap(d[i], d[i + 1]);
    });
}

void LineIndex::Release() {
    wide_ = false;
    std::vector<std::uint32_t>().swap(narrowEntries_);
    std::vector<std::uint64_t>().swap(wideEntries_);
}

void LineIndex::Widen() {
    if (wide_) return;
    std::vector<std::uint64_t> wide;
    wide.reserve(std::max(narrowEntries_.capacity(), narrowEntries_.size() + 1));
    for (const std::uint32_t e : narrowEntries_) wide.push_back(Encode<std::uint64_t>(Decode(e)));
    wideEntries_.swap(wide);
    std::vector<std::uint32_t>().swap(narrowEntries_);
    wide_ = true;
}

}  // namespace deck::detail
