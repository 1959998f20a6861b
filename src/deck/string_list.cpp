#include "deck/string_list.h"

#include <string_view>
#include <utility>

#include "deck/errors.h"

namespace deck {
namespace {

// `s` without the bytes no line may hold.
std::string AsLine(std::string s) {
    if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        std::erase_if(s, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    }
    return s;
}

}  // namespace

int TStringList::Count() const { return static_cast<int>(lines_.size()); }

void TStringList::CheckIndex(int i, int limit) const {
    if (i < 0 || i >= limit) throw EListError(i);
}

std::string TStringList::Get(int i) const {
    CheckIndex(i, Count());
    return lines_[static_cast<std::size_t>(i)];
}

void TStringList::Put(int i, std::string s) {
    CheckIndex(i, Count());
    lines_[static_cast<std::size_t>(i)] = AsLine(std::move(s));
}

void TStringList::Add(std::string s) { lines_.push_back(AsLine(std::move(s))); }

void TStringList::Insert(int i, std::string s) {
    CheckIndex(i, Count() + 1);
    lines_.insert(lines_.begin() + i, AsLine(std::move(s)));
}

void TStringList::Delete(int i) {
    CheckIndex(i, Count());
    lines_.erase(lines_.begin() + i);
}

void TStringList::Clear() { lines_.clear(); }

}  // namespace deck
