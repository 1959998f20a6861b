// Message boxes, as the commands meet them. The Qt layer shows real ones;
// tests answer them with scripted replies.
#pragma once

#include <string>

#include "deck/code_page.h"

namespace study {

enum class Answer { Yes, No, Cancel, Retry, Ok };

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Yes / No / Cancel, owned by the main window. Runs a nested event loop
    // in the real window, so timer ticks may arrive before it returns.
    virtual Answer Confirm(const std::string& text, const std::string& caption) = 0;
    // Retry / Cancel (Load's open failure). Returns Retry or Cancel.
    virtual Answer RetryCancel(const std::string& text, const std::string& caption) = 0;
    // The error box: stop icon, one OK button, the application title as
    // caption. `text` is already the box's text (full stop rule applied).
    virtual void ErrorBox(const std::string& text) = 0;
    // Yes / No: characters typed into a code-page-932 deck's card that the
    // code page cannot hold will become "?" if the command goes on. `text`
    // holds "%s" where the characters are named; `characters` are they, in
    // UTF-8. This form names them by code point (U+00E9), in a Confirm box;
    // a box that can show any character shows them too.
    virtual Answer ConfirmLoss(const std::string& text, const std::string& characters,
                               const std::string& caption);
    // Yes / No (Yes the default), owned by the main window. Returns Yes or
    // No. This form asks through Confirm, taking Cancel for No.
    virtual Answer AskYesNo(const std::string& text, const std::string& caption);

    // The code page of the texts the boxes are given and of their own (the
    // error box's caption, the full stop the guard adds): the one at `*cp`
    // from now on, which may change between boxes (the form's, which binds
    // its boxes when it is made); code page 932 while `cp` is null. Boxes
    // that pass texts on to others bind those too.
    virtual void BindCodePage(const deck::CodePage* cp) { codePage_ = cp; }
    deck::CodePage TextCodePage() const { return codePage_ != nullptr ? *codePage_ : deck::CodePage::Cp932; }

private:
    const deck::CodePage* codePage_ = nullptr;
};

// The characters of the UTF-8 text `utf8` named by code point,
// "U+00E9 U+20BB7" for "é𠮷", or each after the character itself,
// "é (U+00E9)  𠮷 (U+20BB7)".
std::string NameCharacters(const std::string& utf8, bool withCharacters);

}  // namespace study
