#include "ui/deck_drop.h"

#include <QFile>

namespace ui {

std::optional<std::string> DroppedDeckPath(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return std::nullopt;
    const QUrl& url = urls.first();
    // The text shown in the open error leaves out any password.
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    return QFile::encodeName(path).toStdString();
}

}  // namespace ui
