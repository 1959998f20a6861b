#include "ui/deck_drop.h"

#include <QFile>

#include "ui/byte_paths.h"

namespace ui {

std::optional<std::string> DroppedDeckPath(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return std::nullopt;
    const QUrl& url = urls.first();
    if (url.isLocalFile()) return LocalFilePath(url);
    // The text shown in the open error leaves out any password.
    return QFile::encodeName(url.toDisplayString()).toStdString();
}

}  // namespace ui
