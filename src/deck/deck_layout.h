// Where things are in a deck's line list: three header lines, then three
// lines a card. A deck's position ("card index") is the index of its first
// line: 0 is the header (the title position), 3k is card k.
#pragma once

namespace deck::layout {

inline constexpr int kTitleLine = 0;      // the deck's title
inline constexpr int kUnlearnedLine = 1;  // the unlearned count, as text
inline constexpr int kFontSizeLine = 2;   // box 1's size in points, as text

inline constexpr int kLinesPerCard = 3;  // question, answer, explanation
inline constexpr int kTitlePosition = 0;
inline constexpr int kFirstCard = 3;  // card 1's first line

// Slots of three lines, the header's included; one or two lines after the
// last whole card make none.
inline constexpr int Slots(int lineCount) { return lineCount / kLinesPerCard; }
// The cards of a list of `lineCount` lines (the header is no card).
inline constexpr int CardCount(int lineCount) { return Slots(lineCount) - 1; }

}  // namespace deck::layout
