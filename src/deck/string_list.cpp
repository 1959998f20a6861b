#include "deck/string_list.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "deck/errors.h"

namespace deck {
namespace {

using detail::LineRef;

// `s` without the bytes no line may hold.
std::string AsLine(std::string s) {
    if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        std::erase_if(s, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    }
    return s;
}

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
    if (listener_.to != nullptr) listener_.to->Inserted(*this, i, static_cast<int>(lines.size()));
}

void TStringList::Delete(int i) {
    CheckIndex(i, Count());
    if (freeSlots_.capacity() < edits_.size()) freeSlots_.reserve(edits_.capacity());
    const LineRef ref = index_.At(static_cast<std::size_t>(i));
    fileBytes_ -= FileBytesOf(LineAt(ref));
    FreeSlot(ref);
    index_.Erase(static_cast<std::size_t>(i));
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
    if (listener_.to != nullptr) listener_.to->Moved(*this, from, count, to);
}

void TStringList::Exchange(int i, int j) {
    CheckIndex(i, Count());
    CheckIndex(j, Count());
    index_.Exchange(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
    if (listener_.to != nullptr) listener_.to->Exchanged(*this, i, j);
}

void TStringList::ExchangePairs(int first, int step) {
    if (first < 0) throw EListError(first);
    if (step <= 0) throw EListError(step);
    index_.ExchangePairs(static_cast<std::size_t>(first), static_cast<std::size_t>(step));
    if (listener_.to != nullptr) listener_.to->PairsExchanged(*this, first, step);
}

void TStringList::ReleaseLines() noexcept {
    index_.Release();
    text_.reset();
    std::vector<std::string>().swap(edits_);
    std::vector<std::uint32_t>().swap(freeSlots_);
    fileBytes_ = 0;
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

}  // namespace deck
