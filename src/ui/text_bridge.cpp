/*
 * Carries text between Qt's UTF-16 strings and the deck codec's bytes: a QString is lent to the
 * codec as a view, and what comes back is copied into a new QString.
 */
#include "ui/text_bridge.h"

#include "deck/codec.h"

namespace ui {

namespace {

// The view borrows the string's own buffer, so `text` must outlive it and stay unchanged; here it
// serves one codec call.
std::u16string_view Units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString FromCodePage(std::string_view bytes, deck::CodePage cp) {
    const std::u16string u = deck::Decode(bytes, cp);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string ToCodePage(const QString& text, deck::CodePage cp) { return deck::Encode(Units(text), cp); }

QString CharactersCp932CannotHold(const QString& text) {
    return QString::fromStdString(deck::CharactersCp932CannotHold(Units(text)));
}

QString CharactersCannotHold(const QString& text, deck::CodePage cp) {
    return QString::fromStdString(deck::CharactersCannotHold(Units(text), cp));
}

QString WithLineFeeds(QString text) {
    // CR LF has to go first: the loop alone would make two line feeds of it.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = QLatin1Char('\n');
        }
    }
    return text;
}

}  // namespace ui
