// Errors of the deck layer. Every message is text in the program's code
// page, ready for the error box; what() gives the same bytes.
#pragma once

#include <stdexcept>
#include <string>

namespace deck {

// Base of every error the program reports to the user.
class EError : public std::runtime_error {
public:
    explicit EError(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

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
