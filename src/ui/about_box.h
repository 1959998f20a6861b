// The About box (`TAboutBox`, object name "AboutBox") and what it shows.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstddef>
#include <memory>
#include <string>

#include "study/dialogs.h"

class QCloseEvent;
class QKeyEvent;

namespace ui {

// The program's own settings shown in the box.
namespace about {

// The application icon, a resource of the program.
inline constexpr const char kIconResource[] = ":/karteva/icons/karteva.png";

// The most text, in bytes with CR LF line ends, that the box's text area
// takes. The text area itself has no limit; this one keeps a stray huge
// user.txt from freezing start-up while leaving room for any real one.
inline constexpr std::size_t kMemoTextLimit = std::size_t{1} << 20;

}  // namespace about

// What the box's text area shows (user.txt's bytes, in its own code page,
// with CR LF line ends): the whole of user.txt in `userTxtFolder` (empty: the working folder) up to
// its first NUL byte, every lone CR and lone LF made CR LF; without the file,
// the single line "「user.txt」 を削除しちゃったね。". Raises EFOpenError
// naming "user.txt" when the file is there but cannot be read, and
// "文字列の大きさが ﾒﾓ の制限を越えました" when the text is larger than
// about::kMemoTextLimit.
std::string AboutMemoText(const std::string& userTxtFolder);

// `text` up to its first NUL byte, with every lone CR and every lone LF made
// CR LF.
std::string MemoLineBreaks(const std::string& text);

// The application icon (for the window system as well).
QIcon ApplicationIcon();
// Its picture, read as the PNG it is.
QPixmap ApplicationPicture();
// The picture as an image, read once and kept (the window's icon and the
// About box's picture are made from it).
QImage ApplicationImage();

class TAboutBox : public QDialog {
public:
    // When the box's FormCreate runs: from the constructor, or at the first
    // RunFormCreate (the program's start-up calls it once the main window
    // has painted, so that reading user.txt does not hold that paint up).
    enum class Start { Now, Later };

    // Builds the box hidden and runs its FormCreate (reading user.txt from
    // `userTxtFolder`, empty meaning the working folder) when `start` says;
    // a failure there is shown through `messages.ErrorBox` and the box goes
    // on.
    explicit TAboutBox(study::IMessageBoxes& messages, const std::string& userTxtFolder = {},
                       QWidget* mainWindow = nullptr, Start start = Start::Now);
    ~TAboutBox() override;

    // Runs FormCreate, through the error guard, if it has not run yet.
    void RunFormCreate();
    bool FormCreateHasRun() const;

    // Shows the box without blocking the main window; brings it to the front
    // when it is already visible (the main window's K7Click calls this).
    // Centred on the screen the first time; afterwards where it was left.
    void K7Show();

    // OKButton: hides the box, then shows the main window and brings it to
    // the front.
    void OKButtonClick();

protected:
    // Escape does nothing here: no button of the box answers it.
    void keyPressEvent(QKeyEvent* event) override;
    // The title bar's close button only hides the box.
    void closeEvent(QCloseEvent* event) override;

private:
    // Fills the text area from user.txt; runs once (see Start).
    void FormCreate();
    void CentreOnScreen();

    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace ui
