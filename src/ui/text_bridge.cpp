#include "ui/text_bridge.h"

#include "deck/codec.h"

namespace ui {

QString FromCp932(std::string_view bytes) {
    const std::u16string u = deck::DecodeCp932(bytes);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string ToCp932(const QString& text) {
    return deck::EncodeCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                            static_cast<std::size_t>(text.size())));
}

QString WithLineFeeds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = QLatin1Char('\n');
        }
    }
    return text;
}

}  // namespace ui
