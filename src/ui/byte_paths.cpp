/*
 * Turns paths from bytes into QStrings and back, and runs a file dialog on top of that. The dialog
 * keeps the offered path as bytes; ChosenPath sends the selection through PathFromQt, which puts
 * the offered bytes back wherever the shown text still matches them. accept checks that same
 * result, so the file it asks about is the one the caller gets.
 */
#include "ui/byte_paths.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <string_view>
#include <vector>

#include "deck/codec.h"

namespace ui {
namespace {

// Empty segments are kept, so "/a//b" gives "", "a", "", "b", as QString::split does; PathFromQt
// pairs the two lists by index. The views point into the caller's bytes.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return out;
        path.remove_prefix(slash + 1);
    }
}

// Whether `path` is there and no folder, as the file system sees its bytes.
bool IsExistingFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

QString PathToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string PathFromQt(const QString& shown, const std::string& offered) {
    if (offered.empty() || offered.front() != '/' || !shown.startsWith(QLatin1Char('/'))) {
        return QFile::encodeName(shown).toStdString();
    }
    if (shown == PathToQt(offered)) return offered;
    const std::vector<std::string_view> kept = Segments(offered);
    const QStringList parts = shown.split(QLatin1Char('/'));
    std::string out;
    bool same = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        const auto k = static_cast<std::size_t>(i);
        // Once a part differs, `same` stays false: a later part that reads alike lies under
        // another folder. Offered "/d/x/f" and shown "/e/x/f" share only the empty part before the
        // first slash.
        same = same && k < kept.size() && PathToQt(std::string(kept[k])) == parts[i];
        if (same) out += kept[k];
        else out += QFile::encodeName(parts[i]).toStdString();
    }
    return out;
}

std::string LocalFilePath(const QUrl& url) {
    std::string out;
    if (const QString host = url.host(); !host.isEmpty()) out = "//" + host.toStdString();
    // The fully encoded form is ASCII, so toLatin1 loses nothing and %83 becomes byte 0x83 without
    // passing through a QString.
    out += QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    return out;
}

BytePathFileDialog::BytePathFileDialog(QWidget* owner) : QFileDialog(owner) {}

std::string BytePathFileDialog::ChosenPath() const {
    const QStringList files = selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return {};
    return PathFromQt(QFileInfo(files.first()).absoluteFilePath(), offered_);
}

void BytePathFileDialog::accept() {
    const QStringList files = selectedFiles();
    // A name Qt can see is left to QFileDialog::accept, so the person is not asked twice.
    if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) && !files.isEmpty() &&
        !QFileInfo::exists(files.first())) {
        // Qt sees nothing under the name it shows and would replace the file
        // without a word: the same question as Qt's own.
        const std::string path = ChosenPath();
        if (IsExistingFile(path)) {
            const QString name = QString::fromStdString(deck::NativeToText(NameOf(path), deck::CodePage::Utf8));
            const QString question =
                QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
            if (QMessageBox::warning(this, windowTitle(), question.arg(name), QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) != QMessageBox::Yes) {
                // Leaving before the base accept keeps the dialog open for another name.
                return;
            }
        }
    }
    QFileDialog::accept();
}

}  // namespace ui
