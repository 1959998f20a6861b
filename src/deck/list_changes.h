// What a line list tells about each change made to it, so that the changes
// can be kept outside the program as they happen.
#pragma once

#include <string>

namespace deck {

class TStringList;

// Told after each change has been made, with the list as it is then. None of
// these may fail: a list change must not be stopped half-way by whoever
// listens.
class IListChanges {
public:
    virtual ~IListChanges() = default;
    virtual void Put(const TStringList& list, int i) noexcept = 0;
    // `n` lines inserted before line `i`: now lines i to i + n - 1.
    virtual void Inserted(const TStringList& list, int i, int n) noexcept = 0;
    virtual void Deleted(const TStringList& list, int i) noexcept = 0;
    virtual void Moved(const TStringList& list, int from, int count, int to) noexcept = 0;
    virtual void Exchanged(const TStringList& list, int i, int j) noexcept = 0;
    // ExchangePairs(first, step).
    virtual void PairsExchanged(const TStringList& list, int first, int step) noexcept = 0;
    virtual void Cleared(const TStringList& list) noexcept = 0;
    // The whole list replaced by the file at `path`.
    virtual void Loaded(const TStringList& list, const std::string& path) noexcept = 0;
    // Every line written to the file at `path`.
    virtual void Saved(const TStringList& list, const std::string& path) noexcept = 0;
};

}  // namespace deck
