// The program's text, bytes in its code page (deck::ProgramCodePage), and
// Qt's Unicode strings, as the widgets show them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "deck/code_page.h"

namespace ui {

// Bytes that do not decode come through as private code points and go back
// unchanged (see deck/codec.h).
QString FromText(std::string_view bytes);
std::string ToText(const QString& text);

// The same in a given code page: code page 932 for a font's face, which
// the program always names so, and a file's own code page for user.txt.
QString FromCodePage(std::string_view bytes, deck::CodePage cp);
std::string ToCodePage(const QString& text, deck::CodePage cp);
inline QString FromCp932(std::string_view bytes) { return FromCodePage(bytes, deck::CodePage::Cp932); }
inline std::string ToCp932(const QString& text) { return ToCodePage(text, deck::CodePage::Cp932); }

// The characters of `text` that code page 932 cannot hold, each once.
QString CharactersCp932CannotHold(const QString& text);

// `text` with every form of line break (CR LF, CR, LF, U+2028, U+2029) as
// Qt's "\n".
QString WithLineFeeds(QString text);

}  // namespace ui
