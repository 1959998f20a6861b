// The program's text, bytes in a deck's code page (the form's, see
// study::TForm1::CodePage), and Qt's Unicode strings, as the widgets show
// them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "deck/code_page.h"

namespace ui {

// Bytes that do not decode come through as private code points and go back
// unchanged (see deck/codec.h). Code page 932 for a font's face, which the
// program always names so, a file's own code page for user.txt, the form's
// for everything else.
QString FromCodePage(std::string_view bytes, deck::CodePage cp);
std::string ToCodePage(const QString& text, deck::CodePage cp);
inline QString FromCp932(std::string_view bytes) { return FromCodePage(bytes, deck::CodePage::Cp932); }
inline std::string ToCp932(const QString& text) { return ToCodePage(text, deck::CodePage::Cp932); }

// The characters of `text` that code page 932 cannot hold, each once.
QString CharactersCp932CannotHold(const QString& text);
// The same for code page `cp`.
QString CharactersCannotHold(const QString& text, deck::CodePage cp);

// `text` with every form of line break (CR LF, CR, LF, U+2028, U+2029) as
// Qt's "\n".
QString WithLineFeeds(QString text);

}  // namespace ui
