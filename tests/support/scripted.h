// The scripted dialogs and message boxes of every test: each answers from a
// queue and records what it was asked, so a test says what the person
// answers and then reads what the program showed.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "study/dialogs.h"
#include "study/font.h"

namespace test {

// What a scripted dialog does when it is opened with no answer queued.
enum class Unscripted {
    Fail,    // the test fails (and the dialog is cancelled)
    Cancel,  // cancelled, as a person closing it would
};

template <class T>
std::optional<T> NextOf(std::deque<T>& queue, Unscripted unscripted, const char* what) {
    if (queue.empty()) {
        if (unscripted == Unscripted::Fail) ADD_FAILURE() << what << " without a scripted answer";
        return std::nullopt;
    }
    T next = std::move(queue.front());
    queue.pop_front();
    return next;
}

struct Box {
    enum Kind { Confirm, RetryCancel, Error } kind;
    std::string text;
    std::string caption;  // empty for the error box
};

// Confirmations and the retry box answer from `answers`; every box is
// recorded. `whileOpen` runs inside every box before it is answered, as the
// real box's nested event loop runs timer ticks while it waits; `onError`
// runs inside the error box.
class ScriptedMessages : public study::IMessageBoxes {
public:
    explicit ScriptedMessages(Unscripted unscripted = Unscripted::Fail) : unscripted_(unscripted) {}

    std::deque<study::Answer> answers;
    std::vector<Box> boxes;
    std::function<void()> whileOpen;
    std::function<void()> onError;
    // Kinds of box the code under test must never show: one shown fails.
    std::vector<Box::Kind> never;
    int errorDepth = 0;    // error boxes open now
    int deepestError = 0;  // most error boxes open at once

    study::Answer Confirm(const std::string& text, const std::string& caption) override {
        return Answer({Box::Confirm, text, caption}, "confirmation");
    }
    study::Answer RetryCancel(const std::string& text, const std::string& caption) override {
        return Answer({Box::RetryCancel, text, caption}, "retry box");
    }
    void ErrorBox(const std::string& text) override {
        Record({Box::Error, text, {}});
        ++errorDepth;
        if (errorDepth > deepestError) deepestError = errorDepth;
        if (onError) onError();
        --errorDepth;
    }

    // The texts of the error boxes shown, in order.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const Box& b : boxes) {
            if (b.kind == Box::Error) out.push_back(b.text);
        }
        return out;
    }

private:
    void Record(Box box) {
        for (Box::Kind k : never) {
            if (k == box.kind) ADD_FAILURE() << "a box this code never shows: " << box.text;
        }
        boxes.push_back(std::move(box));
        if (whileOpen) whileOpen();
    }
    study::Answer Answer(Box box, const char* what) {
        Record(std::move(box));
        return NextOf(answers, unscripted_, what).value_or(study::Answer::Cancel);
    }

    Unscripted unscripted_;
};

// Execute gives the next queued reply, or Cancel (nullopt); what it was
// offered (the file name, the font) is recorded.
template <class Interface, class Reply, class Offered>
class ScriptedDialog : public Interface {
public:
    explicit ScriptedDialog(Unscripted unscripted = Unscripted::Fail) : unscripted_(unscripted) {}

    std::deque<std::optional<Reply>> replies;
    std::vector<Offered> offered;

    std::optional<Reply> Execute(const Offered& initial) override {
        offered.push_back(initial);
        return NextOf(replies, unscripted_, "dialog").value_or(std::nullopt);
    }

private:
    Unscripted unscripted_;
};

using ScriptedFileDialog = ScriptedDialog<app::IFileDialog, std::string, std::string>;
using ScriptedFontDialog = ScriptedDialog<app::IFontDialog, study::FontSpec, study::FontSpec>;

}  // namespace test
