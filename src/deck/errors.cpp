/*
 * Builds the error messages up front, once per code page, so that showing an error later only
 * picks one by index. The constructors fill the "%d" or "%s" of a program text and hand the
 * finished array to EError.
 */
#include "deck/errors.h"

#include <utility>

#include "deck/codec.h"
#include "deck/numbers.h"
#include "deck/placeholder.h"
#include "deck/texts.h"

namespace deck {

EError::EError(const std::string& message)
    : EError(InEveryCodePage([&message](CodePage) { return message; })) {}

EError::EError(const ProgramText& message)
    : EError(InEveryCodePage([&message](CodePage cp) { return std::string(message.In(cp)); })) {}

// The base class is built before messages_, so the code-page-932 text is copied for what() before
// the move empties the array.
EError::EError(Messages messages)
    : std::runtime_error(messages[static_cast<std::size_t>(CodePage::Cp932)]), messages_(std::move(messages)) {}

EListError::EListError(int index)
    : EError(InEveryCodePage([index](CodePage cp) {
          return ReplaceFirst(std::string(text::kListIndexError.In(cp)), "%d", IntToStr(index));
      })),
      index_(index) {}

EFOpenError::EFOpenError(const std::string& path)
    : EError(InEveryCodePage([&path](CodePage cp) {
          return ReplaceFirst(std::string(text::kFileOpenError.In(cp)), "%s", NativeToText(path, cp));
      })),
      path_(path) {}

EFCreateError::EFCreateError(const std::string& path)
    : EError(InEveryCodePage([&path](CodePage cp) {
          return ReplaceFirst(std::string(text::kFileCreateError.In(cp)), "%s", NativeToText(path, cp));
      })),
      path_(path) {}

EWriteError::EWriteError() : EError(text::kWriteError) {}

}  // namespace deck
