// Stand-ins for the study window's message boxes and random numbers in the
// benchmarks: every confirmation answered Yes (or as told),
// a retry declined, error boxes dropped, and a fixed sequence for the random
// order, so that each run does the same work.
#pragma once

#include <cstdint>
#include <string>

#include "study/dialogs.h"
#include "study/random.h"

namespace bench_support {

// Every confirmation answered alike (Yes unless told otherwise).
class Answering final : public study::IMessageBoxes {
public:
    explicit Answering(study::Answer confirm = study::Answer::Yes) : confirm_(confirm) {}

    study::Answer Confirm(const std::string&, const std::string&) override { return confirm_; }
    study::Answer RetryCancel(const std::string&, const std::string&) override {
        return study::Answer::Cancel;
    }
    void ErrorBox(const std::string&) override {}

private:
    study::Answer confirm_;
};

class Counting final : public study::IRandom {
public:
    void Seed(std::uint32_t) override {}
    std::uint32_t Next() override { return n_ += 7919; }

private:
    std::uint32_t n_ = 0;
};

}  // namespace bench_support
