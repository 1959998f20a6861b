// The pseudo-random generator of the random order, behind a seam.
#pragma once

#include <cstdint>
#include <random>

namespace study {

class IRandom {
public:
    virtual ~IRandom() = default;
    virtual void Seed(std::uint32_t seed) = 0;
    // The next draw; the caller reduces it modulo the slot count.
    virtual std::uint32_t Next() = 0;
};

class StdRandom final : public IRandom {
public:
    void Seed(std::uint32_t seed) override { engine_.seed(seed); }
    std::uint32_t Next() override { return static_cast<std::uint32_t>(engine_()); }

private:
    std::mt19937 engine_{0};
};

}  // namespace study
