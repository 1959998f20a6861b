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
#include "support/scripted.h"
#include "study/random.h"

namespace test {

// The study commands ask only confirmations: a retry or error box fails.
class StudyMessages : public test::ScriptedMessages {
public:
    StudyMessages() { never = {test::Box::RetryCancel, test::Box::Error}; }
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

}  // namespace test
