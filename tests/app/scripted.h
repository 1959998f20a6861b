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
#include "support/scripted.h"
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

namespace test {

using BoxCall = test::Box;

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
    int aboutBoxes = 0;
    void Close() override { ++closes; }
    void K7Click() override { ++aboutBoxes; }
};

}  // namespace test
