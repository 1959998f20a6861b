// Finding where deck text's lines start, 64 bytes at a time, as the text
// is read. Internal to the deck layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "deck/detail/line_scan.h"

namespace deck::detail {

// The deck file's line rules as a property of each byte: a line starts at
// the text's first byte, after a LF, and after a CR that no LF follows (so
// CR, LF, CR LF each end a line, and LF CR two). NUL ends the text, and a
// line starts only before the text's end: no empty line follows a final
// line break. Every CR and LF before the end belongs to a line break.
//
// The scanner looks at whole blocks of 64 bytes, each once, and hands the
// sink the starts of each block as a mask:
//   sink.Starts(base, mask, count)  bit i of mask: a line starts at base + i;
//                                   count set bits (mask != 0).
class LineStartScanner {
public:
    static constexpr std::size_t kNoEnd = static_cast<std::size_t>(-1);

    // Scans the blocks that lie wholly within text[0, upTo), from where the
    // last call stopped. Returns false once a NUL has ended the text.
    template <class Sink>
    bool Scan(const char* text, std::size_t upTo, Sink& sink) {
        while (end_ == kNoEnd && scanned_ + 64 <= upTo) Block(text, sink);
        return end_ == kNoEnd;
    }

    // The text's last bytes, up to `size`: it ends there unless a NUL ended
    // it before. text[size] must be NUL, and 64 bytes from there readable.
    template <class Sink>
    void Finish(const char* text, std::size_t size, Sink& sink) {
        while (end_ == kNoEnd && scanned_ <= size) Block(text, sink);
    }

    // Where a NUL ended the text (kNoEnd before one has).
    std::size_t End() const { return end_; }
    // The CR and LF bytes scanned before the text's end.
    std::size_t BreakBytes() const { return breakBytes_; }
    // Where the first line break that is not CR LF starts (a lone CR, a
    // lone LF), among the blocks scanned; kNoEnd when every break scanned
    // is CR LF. A CR at a block's last byte is judged with the next block.
    std::size_t FirstOtherBreak() const { return firstOther_; }

private:
    template <class Sink>
    void Block(const char* text, Sink& sink) {
        const BlockMasks m = BlockMasksAt(text + scanned_);
        // The byte before the block: the text's start counts as after a LF.
        std::uint64_t starts = ((m.lf << 1) | afterLf_) | (((m.cr << 1) | afterCr_) & ~m.lf);
        std::uint64_t breaks = m.cr | m.lf;
        if (m.nul != 0) {
            const int at = __builtin_ctzll(m.nul);
            const std::uint64_t before = (std::uint64_t{1} << at) - 1;
            starts &= before;
            breaks &= before;
            end_ = scanned_ + static_cast<std::size_t>(at);
        }
        if (firstOther_ == kNoEnd) FindOtherBreak(m, breaks);
        afterLf_ = m.lf >> 63;
        afterCr_ = m.cr >> 63;
        breakBytes_ += static_cast<std::size_t>(Popcount64(breaks));
        if (starts != 0) sink.Starts(scanned_, starts, Popcount64(starts));
        scanned_ += 64;
    }

    // The first break of this block (bits of `breaks`, the text's end cut
    // off) that is not CR LF, or the CR that ended the block before.
    void FindOtherBreak(const BlockMasks& m, std::uint64_t breaks) {
        if (afterCr_ != 0 && (m.lf & 1) == 0) {
            firstOther_ = scanned_ - 1;
            return;
        }
        const std::uint64_t loneLf = m.lf & ~((m.cr << 1) | afterCr_);
        // A CR at bit 63 waits for the next block's first byte.
        const std::uint64_t loneCr = m.cr & ~(m.lf >> 1) & ~(std::uint64_t{1} << 63);
        const std::uint64_t other = (loneLf | loneCr) & breaks;
        if (other != 0) firstOther_ = scanned_ + static_cast<std::size_t>(__builtin_ctzll(other));
    }

    std::size_t scanned_ = 0;
    std::size_t end_ = kNoEnd;
    std::size_t firstOther_ = kNoEnd;
    std::size_t breakBytes_ = 0;
    std::uint64_t afterLf_ = 1;
    std::uint64_t afterCr_ = 0;
};

}  // namespace deck::detail
