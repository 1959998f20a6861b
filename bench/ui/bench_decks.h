// Generated decks for the window benchmarks: realistic Japanese cards in
// code page 932 (a fixed table of words, as byte escapes with the readable
// text beside them), mixed with ASCII, and the few cards with huge fields.
#pragma once

#include <cstddef>
#include <string>

namespace bench_decks {

// The k-th card's three fields (k from 1), as the deck file holds them; the
// explanation holds one "|" (a line break inside the box).
std::string Question(int k);
std::string Answer(int k);
std::string Note(int k);

// Characters of a code-page-932 text (one- and two-byte characters).
std::size_t CharCount(const std::string& cp932);

// A text of exactly `chars` characters of Japanese words and spaces; with
// `lineEvery` > 0 a "|" after every `lineEvery` characters (counted in).
std::string JapaneseText(std::size_t chars, std::size_t lineEvery = 0);

// A field of `lines` lines joined by "|".
std::string ManyLines(int lines);

// The deck file of `cards` generated cards, every one unlearned: title,
// count, font size 12, three lines a card, CR LF after each line.
std::string DeckFile(int cards);

// The deck of huge fields: card 1's question has 1,000 lines, card 2's
// 50,000 characters, card 3's 100,000 characters in one line, card 4's
// 100,000 characters in lines of 50, card 5's 500,000 characters in one line
// (about 0.9 MB); then `restCards` ordinary cards.
std::string HugeDeckFile(int restCards);

// user.txt with the marker and a greeting line of about `greetingBytes`
// bytes of Japanese text.
std::string UserTxt(std::size_t greetingBytes);

// The same cards as `DeckFile(cards)` for another program: UTF-8, one card
// a line, question, answer and explanation separated by tabs, the box line
// break "|" as a space.
std::string TabSeparatedUtf8(int cards);

// The deck's title line, "ベンチマーク <cards>".
std::string Title(int cards);

}  // namespace bench_decks
