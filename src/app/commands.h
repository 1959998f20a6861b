// Start-up of the main window and the commands that touch files and fonts.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "deck/code_page.h"
#include "study/font.h"
#include "study/form1.h"

namespace app {

// The marker that line 2 of user.txt must hold, byte for byte, for its
// caption and greeting to be used.
inline constexpr int kUserTxtMarker = 4104;
inline constexpr const char kUserTxtName[] = "user.txt";

// An open or save dialog: given a file name (it starts in that file's
// folder), returns the chosen file's full path, or nothing on Cancel.
// Paths are in the file system's encoding.
class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    virtual std::optional<std::string> Execute(const std::string& fileName) = 0;
};

// The font dialog: opens with `initial`, returns the chosen font on OK.
class IFontDialog {
public:
    virtual ~IFontDialog() = default;
    virtual std::optional<study::FontSpec> Execute(const study::FontSpec& initial) = 0;
};

// What only the main window itself does, for the commands: closing it
// (which ends the program) and showing the About box.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    virtual void Close() = 0;
    virtual void K7Click() = 0;
};

struct Services {
    IFileDialog* OpenDialog1 = nullptr;
    IFileDialog* SaveDialog1 = nullptr;
    IFontDialog* FontDialog1 = nullptr;
    IMainWindow* MainWindow = nullptr;
    // Seconds of calendar time, for seeding the generator.
    std::function<std::time_t()> Clock = [] { return std::time(nullptr); };
    // Folder in which user.txt is looked up; empty means the working folder.
    std::string UserTxtFolder;
};

// Whether a user.txt is there at `path`: an entry of that name that is not a
// folder. A link counts by what it points to; a link that leads nowhere
// (dangling, or a loop) is still an entry, and reading it then reports the
// error.
bool UserTxtExists(const std::string& path);

// Reads user.txt in `folder` (empty: the working folder), for both windows:
// false, with nothing read, when there is none (UserTxtExists); otherwise
// `read` is given its path and true returned. An EFOpenError from `read`
// comes out naming "user.txt", the name the user knows the file by,
// wherever it was looked up.
bool ReadUserTxt(const std::string& folder, const std::function<void(const std::string& path)>& read);

// The font FontDialog1 starts with: "ＭＳ Ｐゴシック", 12 px, window text.
study::FontSpec DefaultDialogFont();

class FileAndFontCommands {
public:
    FileAndFontCommands(study::TForm1& form, const Services& services);

    void FormCreate();
    void YomikomiClick();  // Load
    // Opens the deck at `path` as Load does once its dialog has given a
    // path: a file that cannot be opened offers Retry, which goes on with
    // Load's dialog. `path` is in the file system's encoding.
    void OpenFile(const std::string& path);
    void HozonClick();     // Save
    // Makes the deck already in Deck current as Load does once it has read
    // a file: `fileName` as DeckFileName (the caption shows it, or only the
    // base caption when it is empty), `cp` the form's code page. Nothing is read.
    void ShowRestoredDeck(const std::string& fileName, deck::CodePage cp);
    void TojiruClick();    // Exit
    void K10Click();       // font of box 1
    void K11Click();       // font of box 2
    void K1Click();        // font of box 3

    // The dialog's own font: the last one chosen in any font command.
    const study::FontSpec& DialogFont() const { return dialogFont_; }

private:
    void ChooseFont(study::IBox& box);
    // Load's dialog, given DeckFileName: the chosen path, or nothing on
    // Cancel.
    std::optional<std::string> ChooseDeckFile();
    // Reads `path` into Deck, with Load's retry loop: a file that cannot be
    // opened offers Retry (the dialog again) or Cancel. True once a file was
    // read.
    bool ReadDeck(std::string path);
    // Load's steps after the deck was read: font sizes, the title position,
    // the caption and panel, the enabled commands, the question, the focus.
    void ShowLoadedDeck();
    // BaseCaption <- `caption`, in the form's code page now, which
    // SpeakCodePage carries it from.
    void SetBaseCaption(std::string caption);
    // Makes `cp` the form's code page (that of the deck just read), with
    // the window's base caption in it.
    void SpeakCodePage(deck::CodePage cp);
    // Window caption <- BaseCaption + " - " + DeckFileName.
    void ShowPathInCaption();

    study::TForm1& f_;
    Services s_;
    study::FontSpec dialogFont_;
    // BaseCaption as start-up made it, so that a caption that went through a
    // code page that could not hold it all comes back whole.
    struct {
        std::string bytes;
        deck::CodePage codePage = deck::CodePage::Cp932;
    } caption_;
};

}  // namespace app
