// The real message boxes, file dialogs and font dialog behind the study and
// app layers' dialog interfaces.
//
// Each class has a static answer hook for tests: while a hook is set, no
// dialog is shown and the hook gives the answer (it sees what would have
// been shown). The owner widget, the main window, is set once it exists.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/commands.h"
#include "study/dialogs.h"
#include "study/font.h"

class QFileDialog;
class QWidget;

namespace ui {

class BytePathFileDialog;

// A message box as it is about to be shown.
struct MessageBoxRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;  // plain text, line breaks as "\n"
    QMessageBox::StandardButtons buttons = QMessageBox::NoButton;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget* owner = nullptr;
    // The lines of `text` that give way when the whole text is taller than
    // the screen: `cutLength` characters from `cutFrom` (-1: to the end).
    // The lines before and after them are always shown whole.
    qsizetype cutFrom = 0;
    qsizetype cutLength = -1;
};

// Confirmations (Yes / No / Cancel), the Retry / Cancel box of Load and the
// error box (stop icon, OK, the application title "Karteva" as caption), all
// owned by the main window. Each is modal and runs a nested event loop, in
// which the main window's Timer1 keeps ticking.
class QtMessageBoxes final : public study::IMessageBoxes {
public:
    // The button pressed, or NoButton when the box was closed otherwise.
    using Hook = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
    // While set (until set to null), every box is answered by `hook`.
    static void SetNextAnswer(Hook hook);

    void SetOwner(QWidget* owner);

    study::Answer Confirm(const std::string& text, const std::string& caption) override;
    study::Answer RetryCancel(const std::string& text, const std::string& caption) override;
    // A warning with Yes and No (the default): each character is shown
    // with its code point.
    study::Answer ConfirmLoss(const std::string& text, const std::string& characters,
                              const std::string& caption) override;
    void ErrorBox(const std::string& text) override;
    // A question with Yes (the default) and No.
    study::Answer AskYesNo(const std::string& text, const std::string& caption) override;

    // The box for `request`, built and not shown.
    static std::unique_ptr<QMessageBox> MakeBox(const MessageBoxRequest& request);

private:
    QMessageBox::StandardButton Show(const MessageBoxRequest& request) const;

    QPointer<QWidget> owner_;
};

enum class FileDialogKind { Open, Save };

// A file dialog as it is about to be shown.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string fileName;  // the name it is given, file-system encoding
    QWidget* owner = nullptr;
};

// OpenDialog1 and SaveDialog1: Qt's own widget-based file dialog, kept for
// the whole run so that each remembers the file type last chosen. Filters
// "ﾃﾞｰﾀ(*.dat)" (preselected) and "ﾃｷｽﾄ(*.txt)", default suffix "dat". It
// starts in the given file's folder with the file's name filled in and
// returns the full path in the file system's encoding (the given path's own
// bytes where the person kept what Qt showed of it). The open dialog
// accepts the name of a missing file; the save dialog asks before
// overwriting (answering No keeps it open).
class QtFileDialog final : public app::IFileDialog {
public:
    // The chosen path, or nothing for Cancel.
    using Hook = std::function<std::optional<std::string>(const FileDialogRequest&)>;
    static void SetNextAnswer(Hook hook);

    explicit QtFileDialog(FileDialogKind kind);
    ~QtFileDialog() override;
    QtFileDialog(const QtFileDialog&) = delete;
    QtFileDialog& operator=(const QtFileDialog&) = delete;

    void SetOwner(QWidget* owner);
    std::optional<std::string> Execute(const std::string& fileName) override;

    // The dialog kept for the run, made on first use.
    QFileDialog& Dialog();

private:
    void Prepare(const std::string& fileName);

    FileDialogKind kind_;
    QPointer<QWidget> owner_;
    QPointer<BytePathFileDialog> dialog_;
};

class FontChooser;

// FontDialog1: face, size, style, underline, strike-out and one of the
// sixteen standard colours, with no size limits of its own. Sizes are shown
// in points at 96 pixels per inch; a font the user leaves as it was comes
// back exactly as it was given.
class QtFontDialog final : public app::IFontDialog {
public:
    // The chosen font, or nothing for Cancel.
    using Hook = std::function<std::optional<study::FontSpec>(const study::FontSpec&)>;
    static void SetNextAnswer(Hook hook);

    QtFontDialog();
    ~QtFontDialog() override;
    QtFontDialog(const QtFontDialog&) = delete;
    QtFontDialog& operator=(const QtFontDialog&) = delete;

    void SetOwner(QWidget* owner);
    std::optional<study::FontSpec> Execute(const study::FontSpec& initial) override;

private:
    FontChooser& Chooser();

    QPointer<QWidget> owner_;
    QPointer<FontChooser> chooser_;
};

}  // namespace ui
