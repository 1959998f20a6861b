// Code-page-932 bytes, as the program keeps its texts, and Qt's Unicode
// strings, as the widgets show them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ui {

// Bytes that do not decode come through as private code points and go back
// unchanged (see deck/codec.h).
QString FromCp932(std::string_view bytes);
std::string ToCp932(const QString& text);

// `text` with every form of line break (CR LF, CR, LF, U+2028, U+2029) as
// Qt's "\n".
QString WithLineFeeds(QString text);

}  // namespace ui
