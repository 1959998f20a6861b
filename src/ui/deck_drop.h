// What a deck file dragged onto the main window opens.
#pragma once

#include <QList>
#include <QUrl>
#include <optional>
#include <string>

namespace ui {

// The path that Load's OpenFile is given for `urls` dropped on the window:
// the first URL only; a local file (or folder) as the bytes of its path
// (LocalFilePath); any other URL as its text, which names no file here,
// so that it gets Load's open error (naming what was dropped) and Retry
// box. Nothing for an empty list.
std::optional<std::string> DroppedDeckPath(const QList<QUrl>& urls);

}  // namespace ui
