// Scripted stand-ins for the dialogs, message boxes, generator and window
// that the file and font commands meet.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "study/dialogs.h"
#include "study/font.h"
#include "study/random.h"

namespace study {

// Fonts in failure messages.
inline void PrintTo(const FontSpec& f, std::ostream* os) {
    *os << "{face bytes " << f.face.size() << ", " << f.height << " px, pitch "
        << static_cast<int>(f.pitch) << (f.bold ? ", bold" : "") << (f.italic ? ", italic" : "")
        << (f.underline ? ", underline" : "") << (f.strikeOut ? ", strike-out" : "") << ", colour 0x"
        << std::hex << f.color << std::dec << ", charset " << f.charset << "}";
}

}  // namespace study

namespace app_test {

// Answers each Execute with the next queued path, or Cancel (nullopt), and
// records the file names it was given.
class ScriptedFileDialog final : public app::IFileDialog {
public:
    std::deque<std::optional<std::string>> replies;
    std::vector<std::string> offered;

    std::optional<std::string> Execute(const std::string& fileName) override {
        offered.push_back(fileName);
        if (replies.empty()) {
            ADD_FAILURE() << "file dialog opened without a scripted reply";
            return std::nullopt;
        }
        auto reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

class ScriptedFontDialog final : public app::IFontDialog {
public:
    std::deque<std::optional<study::FontSpec>> replies;
    std::vector<study::FontSpec> offered;

    std::optional<study::FontSpec> Execute(const study::FontSpec& initial) override {
        offered.push_back(initial);
        if (replies.empty()) {
            ADD_FAILURE() << "font dialog opened without a scripted reply";
            return std::nullopt;
        }
        auto reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

struct BoxCall {
    enum Kind { Confirm, RetryCancel, Error } kind;
    std::string text;
    std::string caption;  // empty for the error box
};

// Records every box it is asked to show; confirmations and the retry box
// answer from a queue.
class ScriptedMessages final : public study::IMessageBoxes {
public:
    std::deque<study::Answer> answers;
    std::vector<BoxCall> calls;

    study::Answer Confirm(const std::string& text, const std::string& caption) override {
        calls.push_back({BoxCall::Confirm, text, caption});
        return Next();
    }
    study::Answer RetryCancel(const std::string& text, const std::string& caption) override {
        calls.push_back({BoxCall::RetryCancel, text, caption});
        return Next();
    }
    void ErrorBox(const std::string& text) override { calls.push_back({BoxCall::Error, text, ""}); }

    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const auto& c : calls)
            if (c.kind == BoxCall::Error) texts.push_back(c.text);
        return texts;
    }

private:
    study::Answer Next() {
        if (answers.empty()) {
            ADD_FAILURE() << "message box shown without a scripted answer";
            return study::Answer::Cancel;
        }
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Remembers its seeds; draws count up from 0.
class RecordingRandom final : public study::IRandom {
public:
    std::vector<std::uint32_t> seeds;
    std::uint32_t next = 0;

    void Seed(std::uint32_t seed) override { seeds.push_back(seed); }
    std::uint32_t Next() override { return next++; }
};

class RecordingWindow final : public app::IMainWindow {
public:
    int closes = 0;
    void Close() override { ++closes; }
};

}  // namespace app_test
