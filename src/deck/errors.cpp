#include "deck/errors.h"

#include <utility>

#include "deck/codec.h"
#include "deck/numbers.h"
#include "deck/texts.h"

namespace deck {
namespace {

// Puts `value` in place of the first `placeholder` of `pattern`.
std::string Format(std::string pattern, std::string_view placeholder, const std::string& value) {
    std::string s = std::move(pattern);
    auto at = s.find(placeholder);
    if (at != std::string::npos) s.replace(at, placeholder.size(), value);
    return s;
}

}  // namespace

EListError::EListError(int index)
    : EError(Format(text::kListIndexError, "%d", IntToStr(index))), index_(index) {}

EFOpenError::EFOpenError(const std::string& path)
    : EError(Format(text::kFileOpenError, "%s", NativeToText(path))), path_(path) {}

EFCreateError::EFCreateError(const std::string& path)
    : EError(Format(text::kFileCreateError, "%s", NativeToText(path))), path_(path) {}

EWriteError::EWriteError() : EError(text::kWriteError) {}

}  // namespace deck
