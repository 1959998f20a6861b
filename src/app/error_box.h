// The error box, and the one guard every event handler runs through.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "deck/code_page.h"
#include "study/dialogs.h"

namespace app {

// The error box's text: the message (in code page `cp`), with "." appended
// when it is not empty and its last character (both bytes of a two-byte
// one) compares greater than "." byte by byte.
std::string ErrorBoxText(const std::string& message, deck::CodePage cp);

// The message of whatever was thrown, as text in code page `cp`; running
// out of memory is told as "ﾒﾓﾘが不足しています".
std::string MessageOf(std::exception_ptr e, deck::CodePage cp);

namespace detail {
inline int runningHandlers = 0;
}  // namespace detail

// How many handlers run now through Guarded: more than none while one waits
// for a dialog or box it opened.
inline int RunningHandlers() { return detail::runningHandlers; }

// Runs `handler`; an error that escapes it is shown in the error box, in the
// boxes' code page as it is then, and the program goes on. Nothing escapes
// this function.
template <class F>
void Guarded(study::IMessageBoxes& boxes, F&& handler) noexcept {
    ++detail::runningHandlers;
    struct Done {
        ~Done() { --detail::runningHandlers; }
    } done;
    try {
        std::forward<F>(handler)();
    } catch (...) {
        try {
            const deck::CodePage cp = boxes.TextCodePage();
            boxes.ErrorBox(ErrorBoxText(MessageOf(std::current_exception(), cp), cp));
        } catch (...) {
            // The error box itself failed (out of memory): nothing more to do.
        }
    }
}

}  // namespace app
