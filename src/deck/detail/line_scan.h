// Finding the line ends in deck text, 16 or 64 bytes at a time. Internal to
// the deck layer.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace deck::detail {

// Bit i is set when byte i of the n <= 64 bytes at p is CR, LF or NUL, byte
// by byte.
inline std::uint64_t LineEndMaskBytes(const char* p, std::size_t n) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n' || p[i] == '\0') mask |= std::uint64_t{1} << i;
    return mask;
}

// The same for the 16 bytes at p.
inline unsigned LineEndMask16(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                     _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
#else
    return static_cast<unsigned>(LineEndMaskBytes(p, 16));
#endif
}

// Bit i is set when byte i of the n <= 64 bytes at p is CR, LF or NUL.
inline std::uint64_t LineEndMask(const char* p, std::size_t n) {
    if (n != 64) return LineEndMaskBytes(p, n);
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) mask |= static_cast<std::uint64_t>(LineEndMask16(p + 16 * i)) << (16 * i);
    return mask;
}

// The CR, LF and NUL bytes among 64, one mask each (bit i for byte i).
struct BlockMasks {
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    std::uint64_t nul = 0;
};

// The masks of the 64 bytes at p.
inline BlockMasks BlockMasksAt(const char* p) {
    BlockMasks m;
#if defined(__SSE2__)
    const auto bits = [](__m128i hits, int i) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * i);
    };
    __m128i anyNul = _mm_setzero_si128();
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        m.cr |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), i);
        m.lf |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), i);
        anyNul = _mm_or_si128(anyNul, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    }
    // A NUL is rare (it ends the text): its mask is made only when there is one.
    if (_mm_movemask_epi8(anyNul) != 0) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            m.nul |= bits(_mm_cmpeq_epi8(v, _mm_setzero_si128()), i);
        }
    }
#else
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (p[i] == '\r') m.cr |= bit;
        else if (p[i] == '\n') m.lf |= bit;
        else if (p[i] == '\0') m.nul |= bit;
    }
#endif
    return m;
}

// The number of set bits, inline: without the popcnt instruction in the
// target (it is not in baseline x86-64) the builtin would call a library
// routine.
inline int Popcount64(std::uint64_t x) {
#if defined(__POPCNT__) || !defined(__x86_64__)
    return __builtin_popcountll(x);
#else
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

// Bytes that must be readable after the end of a text that LineLength
// scans: it looks at up to 64 bytes at a time.
inline constexpr std::size_t kScanPadding = 64;

// The length of the line that starts at p: the bytes up to the next CR, LF
// or NUL. One of them must follow before the text ends, and kScanPadding
// readable bytes after that text's end. Most lines are short: the first 16
// bytes are looked at by themselves.
inline std::size_t LineLength(const char* p) {
    const unsigned first = LineEndMask16(p);
    if (first != 0) return static_cast<std::size_t>(__builtin_ctz(first));
    for (std::size_t n = 16;; n += 64) {
        const std::uint64_t mask = LineEndMask(p + n, 64);
        if (mask != 0) return n + static_cast<std::size_t>(__builtin_ctzll(mask));
    }
}

}  // namespace deck::detail
