#include "deck/errors.h"

#include <utility>

#include "deck/codec.h"
#include "deck/numbers.h"
#include "deck/placeholder.h"
#include "deck/texts.h"

namespace deck {

EListError::EListError(int index)
    : EError(ReplaceFirst(text::kListIndexError, "%d", IntToStr(index))), index_(index) {}

EFOpenError::EFOpenError(const std::string& path)
    : EError(ReplaceFirst(text::kFileOpenError, "%s", NativeToText(path))), path_(path) {}

EFCreateError::EFCreateError(const std::string& path)
    : EError(ReplaceFirst(text::kFileCreateError, "%s", NativeToText(path))), path_(path) {}

EWriteError::EWriteError() : EError(text::kWriteError) {}

}  // namespace deck
