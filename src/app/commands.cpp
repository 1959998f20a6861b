/*
 * Sets up the main window's state at start-up and carries out loading, saving, closing and font
 * choice on the form it is given. A load runs from the dialog through ReadDeck, which fills Deck
 * and settles the code page, to ShowLoadedDeck, which puts the result on screen; a restored deck
 * skips the read and joins at that last step. Texts are made in the form's current code page, so
 * the page has to be settled before a caption is built. DeckFileName stays in the file system's
 * encoding and is converted only for display.
 */
#include "app/commands.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "app/texts.h"
#include "deck/codec.h"
#include "deck/deck_layout.h"
#include "deck/errors.h"
#include "deck/numbers.h"

namespace app {
namespace {

// Deck font sizes (header line 3, in points) that Load applies.
constexpr int kMinDeckFontSize = 9;
constexpr int kMaxDeckFontSize = 28;
// Box 2 shows the answer this many points smaller than the question.
constexpr int kAnswerSizeStep = 2;

// Changes a copy of the box's font and sets it back whole, so face, colour and style stay as they
// were.
void SetFontHeight(study::IBox& box, int pixels) {
    study::FontSpec font = box.Font();
    font.height = pixels;
    box.SetFont(font);
}

void SetFontColor(study::IBox& box, std::uint32_t color) {
    study::FontSpec font = box.Font();
    font.color = color;
    box.SetFont(font);
}

}  // namespace

bool UserTxtExists(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Looks at the entry itself, not at what a link points to, so a dangling link still counts as
    // present.
    const fs::file_status entry = fs::symlink_status(path, ec);
    if (ec || !fs::exists(entry)) return false;
    const fs::file_status target = fs::status(path, ec);
    // An error in following the link gives true, which leaves the report to the later read; only a
    // target known to be a folder gives false.
    return ec || !fs::is_directory(target);
}

bool ReadUserTxt(const std::string& folder, const std::function<void(const std::string& path)>& read) {
    const std::string path = folder.empty() ? std::string(kUserTxtName)
                                            : (std::filesystem::path(folder) / kUserTxtName).string();
    if (!UserTxtExists(path)) return false;
    try {
        read(path);
    } catch (const deck::EFOpenError&) {
        // Only a failed open is renamed; other exceptions from `read` pass through unchanged.
        throw deck::EFOpenError(kUserTxtName);
    }
    return true;
}

study::FontSpec DefaultDialogFont() {
    study::FontSpec font;
    font.face = study::kDefaultFace;
    font.height = 12;
    font.pitch = study::Pitch::Default;
    font.bold = false;
    font.italic = false;
    font.underline = false;
    font.strikeOut = false;
    font.color = study::color::kWindowText;
    font.charset = study::kCharsetShiftJis;
    return font;
}

// Services is copied, so later changes to the caller's struct have no effect here. The form and
// the objects behind the service pointers are not owned and must outlive this object.
FileAndFontCommands::FileAndFontCommands(study::TForm1& form, const Services& services)
    : f_(form), s_(services), dialogFont_(DefaultDialogFont()) {}

void FileAndFontCommands::FormCreate() {
    // Start-up speaks the code page of user.txt, and code page 932 without
    // one, until a deck is loaded.
    f_.CodePage = deck::CodePage::Cp932;
    f_.Deck.Clear();
    f_.UserLines.Clear();
    // UserLines lives only while this runs, also when user.txt fails it.
    struct DiscardUserLines {
        deck::TStringList& lines;
        ~DiscardUserLines() { lines.Clear(); }
    } discard{f_.UserLines};

    if (ReadUserTxt(s_.UserTxtFolder, [this](const std::string& path) { f_.UserLines.LoadFromFile(path); })) {
        // Must come before the texts below: SetBaseCaption stores this page with the caption, and
        // In picks the text by it.
        f_.CodePage = f_.UserLines.FileCodePage();
        // Compared as text, so a second line with a space after the number falls back to the
        // built-in caption and greeting.
        if (f_.UserLines.Get(1) == deck::IntToStr(kUserTxtMarker)) {
            // The byte-order mark is no part of the caption.
            std::string_view caption = f_.UserLines.View(0);
            const std::string_view mark = deck::ByteOrderMark(f_.CodePage);
            if (caption.starts_with(mark)) caption.remove_prefix(mark.size());
            SetBaseCaption(std::string(caption));
            f_.Greeting = f_.UserLines.Get(2);  // a user.txt of two lines stops here
        } else {
            SetBaseCaption(std::string(text::kCaptionUserTxt.In(f_.CodePage)));
            f_.Greeting = text::kGreeting.In(f_.CodePage);
        }
    } else {
        SetBaseCaption(std::string(text::kCaptionNoUserTxt.In(f_.CodePage)));
        f_.Greeting = text::kGreeting.In(f_.CodePage);
    }

    // Keeps the low 32 bits of the time: 4294967297 would seed with 1.
    f_.Random().Seed(static_cast<std::uint32_t>(s_.Clock()));
    f_.RandomOrder = study::Off;
    f_.DeckFileName.clear();

    const study::Controls& c = f_.Ctl();
    c.Form1->SetCaption(f_.BaseCaption);
    c.Memo1->SetText(f_.Greeting);
    c.BitBtn2->SetEnabled(false);

    f_.Deck.Add("");
    f_.Deck.Add("0");
    f_.Deck.Add("");
}

std::optional<std::string> FileAndFontCommands::ChooseDeckFile() {
    // A dialog that was not supplied acts like Cancel.
    if (s_.OpenDialog1 == nullptr) return std::nullopt;
    return s_.OpenDialog1->Execute(f_.DeckFileName);
}

// Retry does not read the same path again but asks for another one. Errors other than EFOpenError
// leave the loop and reach the caller, so ShowLoadedDeck is then not run.
bool FileAndFontCommands::ReadDeck(std::string path) {
    for (;;) {
        // Set before the read, so after a failed open the dialog starts from the path that failed.
        f_.DeckFileName = std::move(path);
        try {
            f_.Deck.LoadFromFile(f_.DeckFileName);
            // Done only after a successful read; the retry box still speaks the previous code
            // page.
            SpeakCodePage(f_.Deck.FileCodePage());
            return true;
        } catch (const deck::EFOpenError& e) {
            // The message as it is: this box adds no full stop.
            if (f_.Messages().RetryCancel(e.Message(f_.CodePage), std::string(text::kRetryCaption.In(f_.CodePage))) !=
                study::Answer::Retry) {
                return false;
            }
        }
        std::optional<std::string> chosen = ChooseDeckFile();
        if (!chosen) return false;
        path = std::move(*chosen);
    }
}

void FileAndFontCommands::SetBaseCaption(std::string caption) {
    // Takes a copy, because the next line moves `caption` away.
    caption_ = {caption, f_.CodePage};
    f_.BaseCaption = std::move(caption);
}

void FileAndFontCommands::SpeakCodePage(deck::CodePage cp) {
    const deck::CodePage was = f_.CodePage;
    if (cp == was) return;
    f_.BaseCaption = deck::Transcode(caption_.bytes, caption_.codePage, cp);
    // Set last: should Transcode throw, the old page still matches the old BaseCaption.
    f_.CodePage = cp;
}

// All three pieces are in the form's code page, so SpeakCodePage has to run before this.
void FileAndFontCommands::ShowPathInCaption() {
    f_.Ctl().Form1->SetCaption(f_.BaseCaption + std::string(text::kPathSeparator.In(f_.CodePage)) +
                               deck::NativeToText(f_.DeckFileName, f_.CodePage));
}

void FileAndFontCommands::YomikomiClick() {
    std::optional<std::string> chosen = ChooseDeckFile();
    if (!chosen) return;
    OpenFile(*chosen);
}

void FileAndFontCommands::OpenFile(const std::string& path) {
    if (ReadDeck(path)) ShowLoadedDeck();
}

// Expects Deck, DeckFileName and CodePage to belong to the new deck already.
void FileAndFontCommands::ShowLoadedDeck() {
    const study::Controls& c = f_.Ctl();

    f_.DeckFontSize = deck::ParseCount(f_.Deck.Get(deck::layout::kFontSizeLine));
    // Both limits are included. A size outside them, such as 30, leaves both boxes' fonts alone,
    // though DeckFontSize keeps the number.
    if (f_.DeckFontSize >= kMinDeckFontSize && f_.DeckFontSize <= kMaxDeckFontSize) {
        SetFontHeight(*c.Memo1, study::PointsToPixels(f_.DeckFontSize));
        // A deck size of 20 gives 18 points here; the smallest, 9, gives 7.
        SetFontHeight(*c.Memo2, study::PointsToPixels(f_.DeckFontSize - kAnswerSizeStep));
    }

    f_.ToTitlePosition();
    ShowPathInCaption();
    c.Panel4->SetCaption(f_.Deck.Get(deck::layout::kTitleLine));
    SetFontColor(*c.Memo1, study::color::kBlack);

    c.Susumeru->SetEnabled(true);
    c.Button3->SetEnabled(true);
    c.Sakujo->SetEnabled(true);
    c.BitBtn2->SetEnabled(true);
    c.Modoru->SetEnabled(true);
    c.N2->SetEnabled(true);
    c.N3->SetEnabled(true);

    f_.DisplayMode = study::ModeQuestion;
    f_.ShowCard();
    study::FocusTo(*c.Miru);
}

void FileAndFontCommands::ShowRestoredDeck(const std::string& fileName, deck::CodePage cp) {
    f_.DeckFileName = fileName;
    SpeakCodePage(cp);
    ShowLoadedDeck();
    // ShowLoadedDeck has just put the separator after the base caption; without a name to follow
    // it, the base caption alone replaces that.
    if (fileName.empty()) f_.Ctl().Form1->SetCaption(f_.BaseCaption);
}

void FileAndFontCommands::HozonClick() {
    // An empty deck opens no dialog and writes nothing.
    if (f_.Deck.Count() <= 0) return;
    if (s_.SaveDialog1 == nullptr) return;
    std::optional<std::string> chosen = s_.SaveDialog1->Execute(f_.DeckFileName);
    if (!chosen) return;
    // Set before saving, so that UnsavedWork::Saved, which reads DeckFileName, finds the new name.
    f_.DeckFileName = *chosen;
    ShowPathInCaption();
    f_.Deck.SaveToFile(f_.DeckFileName);
}

void FileAndFontCommands::TojiruClick() {
    if (s_.MainWindow != nullptr) s_.MainWindow->Close();
}

void FileAndFontCommands::K10Click() { ChooseFont(*f_.Ctl().Memo1); }
void FileAndFontCommands::K11Click() { ChooseFont(*f_.Ctl().Memo2); }
void FileAndFontCommands::K1Click() { ChooseFont(*f_.Ctl().Memo3); }

// The three boxes share one dialog font: after a choice for box 1, the dialog for box 2 opens with
// that font, not with box 2's own. Cancel changes neither the box nor the shared font.
void FileAndFontCommands::ChooseFont(study::IBox& box) {
    if (s_.FontDialog1 == nullptr) return;
    std::optional<study::FontSpec> chosen = s_.FontDialog1->Execute(dialogFont_);
    if (!chosen) return;
    dialogFont_ = *chosen;
    box.SetFont(dialogFont_);
}

}  // namespace app
