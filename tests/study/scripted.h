// Scripted stand-ins for the message boxes and the generator that the study
// commands meet.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "study/dialogs.h"
#include "study/random.h"

namespace study_test {

struct Asked {
    std::string text;
    std::string caption;
};

// Answers each confirmation from a queue and records what it was asked.
// `whileOpen`, when set, runs before each answer is given, as the real box's
// nested event loop runs timer ticks while it waits.
class ScriptedMessages final : public study::IMessageBoxes {
public:
    std::deque<study::Answer> answers;
    std::vector<Asked> asked;
    std::function<void()> whileOpen;

    study::Answer Confirm(const std::string& text, const std::string& caption) override {
        asked.push_back({text, caption});
        if (whileOpen) whileOpen();
        if (answers.empty()) {
            ADD_FAILURE() << "confirmation asked without a scripted answer";
            return study::Answer::Cancel;
        }
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    study::Answer RetryCancel(const std::string&, const std::string&) override {
        ADD_FAILURE() << "the study commands never show the retry box";
        return study::Answer::Cancel;
    }
    void ErrorBox(const std::string&) override {
        ADD_FAILURE() << "the study commands never show the error box themselves";
    }
};

// Gives the queued draws in order; a draw nobody scripted fails the test.
class ScriptedRandom final : public study::IRandom {
public:
    std::deque<std::uint32_t> draws;
    int taken = 0;

    void Seed(std::uint32_t) override { ADD_FAILURE() << "the study commands never seed"; }
    std::uint32_t Next() override {
        ++taken;
        if (draws.empty()) {
            ADD_FAILURE() << "random draw without a scripted value";
            return 0;
        }
        auto d = draws.front();
        draws.pop_front();
        return d;
    }
};

}  // namespace study_test
