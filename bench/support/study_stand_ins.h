// Stand-ins for the study window's message boxes and random numbers in the
// benchmarks that run it on plain controls: every confirmation answered Yes,
// a retry declined, error boxes dropped, and a fixed sequence for the random
// order, so that each run does the same work.
#pragma once

#include <cstdint>
#include <string>

#include "study/dialogs.h"
#include "study/random.h"

namespace bench_support {

class AlwaysYes final : public study::IMessageBoxes {
public:
    study::Answer Confirm(const std::string&, const std::string&) override {
        return study::Answer::Yes;
    }
    study::Answer RetryCancel(const std::string&, const std::string&) override {
        return study::Answer::Cancel;
    }
    void ErrorBox(const std::string&) override {}
};

class Counting final : public study::IRandom {
public:
    void Seed(std::uint32_t) override {}
    std::uint32_t Next() override { return n_ += 7919; }

private:
    std::uint32_t n_ = 0;
};

}  // namespace bench_support
