// Paths between the file system's bytes, which the program keeps, and Qt's
// strings, which its dialogs and drops speak.
//
// A name whose bytes are not UTF-8 (code page 932 bytes from a Windows disk)
// has no QString of its own: Qt shows each byte that does not decode as
// U+FFFD, and the QString, given back to the file system, names another
// file. Qt's folder listings leave such files out, so the dialogs never
// offer one on their own; such a path reaches them only as the name the
// program offers, and it must come back as the path it was.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QUrl>
#include <string>

class QWidget;

namespace ui {

// `path` as Qt shows it, to offer it in a dialog.
QString PathToQt(const std::string& path);

// The file system's bytes of `shown`, an absolute path a dialog gave back
// after it was offered the absolute path `offered`: the folders (and the
// name) from the start that `shown` keeps of `offered` as Qt showed them are
// `offered`'s own bytes; what the person changed, and everything after it,
// is the bytes of what they typed or picked.
std::string PathFromQt(const QString& shown, const std::string& offered = {});

// The path of the local file `url` names, as the bytes of its
// percent-encoding ("file:///d/bad%83z.dat" is "/d/bad", 0x83, "z.dat"); a
// host other than the local one goes before it as "//host", as Qt writes it.
std::string LocalFilePath(const QUrl& url);

// Qt's widget-based file dialog, kept in step with the path it was offered:
// `ChosenPath` gives the bytes by PathFromQt, and in the save dialog an
// existing file that Qt cannot see under the name it shows (an offered name
// that is not UTF-8) gets the question before it is replaced all the same.
class BytePathFileDialog final : public QFileDialog {
public:
    explicit BytePathFileDialog(QWidget* owner);

    // The path the dialog is about to show, empty for none.
    void Offer(const std::string& path) { offered_ = path; }
    // The chosen file, once the dialog was accepted; empty for none.
    std::string ChosenPath() const;

    void accept() override;

private:
    std::string offered_;
};

}  // namespace ui
