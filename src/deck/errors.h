// Errors of the deck layer. Every message is held in each code page, ready
// for the error box of whichever deck is loaded when it is shown.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "deck/code_page.h"
#include "deck/program_text.h"

namespace deck {

// Base of every error the program reports to the user.
class EError : public std::runtime_error {
public:
    // The message in each code page, in the order of kCodePages.
    using Messages = std::array<std::string, kCodePageCount>;

    // A message whose bytes are the same in every code page (made in the
    // code page it is to be shown in).
    explicit EError(const std::string& message);
    // A text of the program's own.
    explicit EError(const ProgramText& message);
    explicit EError(Messages messages);

    // The message in code page `cp`; what() gives the code-page-932 one.
    const std::string& Message(CodePage cp) const { return messages_[static_cast<std::size_t>(cp)]; }

private:
    Messages messages_;
};

// The messages `make(cp)` makes for each code page.
template <class Make>
EError::Messages InEveryCodePage(Make&& make) {
    EError::Messages messages;
    for (CodePage cp : kCodePages) messages[static_cast<std::size_t>(cp)] = make(cp);
    return messages;
}

// An index outside a list's range: "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (%d)".
class EListError : public EError {
public:
    explicit EListError(int index);
    int Index() const { return index_; }

private:
    int index_;
};

// A file that cannot be opened for reading: "ﾌｧｲﾙ %s は開けません".
class EFOpenError : public EError {
public:
    explicit EFOpenError(const std::string& path);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A file that cannot be created: "ﾌｧｲﾙ %s を作成できません".
class EFCreateError : public EError {
public:
    explicit EFCreateError(const std::string& path);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Fewer bytes written than asked: "ｽﾄﾘｰﾑへの書き込みｴﾗｰ".
class EWriteError : public EError {
public:
    EWriteError();
};

}  // namespace deck
