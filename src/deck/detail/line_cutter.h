// Cutting deck file bytes into lines, a piece of the file at a time.
// Internal to the deck layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "deck/detail/line_scan.h"

namespace deck::detail {

// Feeds file bytes, in pieces of any size, through the deck file's line
// rules and reports the lines to a sink:
//   sink.Piece(p, n)  part of the current line (n > 0); more follows;
//   sink.Line(p, n)   the rest of the current line (n may be 0); it ends here.
// A line runs up to the next CR, LF or NUL; after it one CR is skipped, then
// one LF. NUL ends the text. No empty line follows a final line break.
//
// The bytes are looked at 64 at a time: one mask of their line ends, whose
// set bits are then taken in turn.
template <class Sink>
class LineCutter {
public:
    explicit LineCutter(Sink& sink) : sink_(sink) {}

    // Returns false once a NUL has ended the text; later bytes are ignored.
    bool Feed(const char* data, std::size_t n) {
        if (ended_) return false;
        std::size_t pos = 0;  // first byte of the current line not yet reported
        if (skipLf_ && n > 0) {
            skipLf_ = false;
            if (data[0] == '\n') pos = 1;
        }
        for (std::size_t block = 0; block < n; block += 64) {
            const std::size_t len = n - block < 64 ? n - block : 64;
            for (std::uint64_t mask = LineEndMask(data + block, len); mask != 0; mask &= mask - 1) {
                const std::size_t q = block + static_cast<std::size_t>(__builtin_ctzll(mask));
                if (q < pos) continue;  // the LF of a CR LF
                const char c = data[q];
                if (c == '\0') {
                    if (q > pos) {
                        sink_.Piece(data + pos, q - pos);
                        open_ = true;
                    }
                    Finish();
                    ended_ = true;
                    return false;
                }
                sink_.Line(data + pos, q - pos);
                open_ = false;
                pos = q + 1;
                if (c == '\r') {
                    if (pos == n) skipLf_ = true;
                    else if (data[pos] == '\n') ++pos;
                }
            }
        }
        if (pos < n) {
            sink_.Piece(data + pos, n - pos);
            open_ = true;
        }
        return true;
    }

    // The end of the bytes: a last line without a line break is a line.
    void Finish() {
        if (open_) sink_.Line(nullptr, 0);
        open_ = false;
    }

private:
    Sink& sink_;
    bool open_ = false;   // bytes of an unfinished line have been reported
    bool skipLf_ = false; // the last piece ended with the CR that ended a line
    bool ended_ = false;  // a NUL has ended the text
};

}  // namespace deck::detail
