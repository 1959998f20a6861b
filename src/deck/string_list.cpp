#include "deck/string_list.h"

#include <utility>

#include "deck/errors.h"

namespace deck {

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
    lines_[static_cast<std::size_t>(i)] = std::move(s);
}

void TStringList::Add(std::string s) { lines_.push_back(std::move(s)); }

void TStringList::Insert(int i, std::string s) {
    CheckIndex(i, Count() + 1);
    lines_.insert(lines_.begin() + i, std::move(s));
}

void TStringList::Delete(int i) {
    CheckIndex(i, Count());
    lines_.erase(lines_.begin() + i);
}

void TStringList::Clear() { lines_.clear(); }

}  // namespace deck
