// The main window's study state and the commands that change it, told
// against the control interfaces so that they run without a window.
#pragma once

#include <functional>
#include <string>

#include "deck/code_page.h"
#include "deck/string_list.h"
#include "study/controls.h"
#include "study/dialogs.h"
#include "study/random.h"

namespace study {

// Which boxes a card shows (DisplayMode): every box, the question only, or
// the question with its explanation. 0 until the first Load.
inline constexpr int ModeAll = 100;
inline constexpr int ModeQuestion = 50;
inline constexpr int ModeQuestionNote = 30;

// The values of the window's two switches, RandomOrder and AutoOn.
inline constexpr int On = 1;
inline constexpr int Off = 0;

class TForm1 {
public:
    // Binds the window's controls to a form: given the form's code page
    // (CodePage, which a Load changes), which they turn text with for as
    // long as they are bound, returns them.
    using BindControls = std::function<Controls(const deck::CodePage& cp)>;

    // Binds the controls, and the message boxes too, to the form's code
    // page; the boxes are let go again when the form goes.
    TForm1(const BindControls& bind, IMessageBoxes& messages, IRandom& random);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // --- State (plain fields; every integer starts at 0, every text empty) ---
    deck::TStringList Deck;
    // The code page of the deck's text and of every text the form shows or
    // reads: its boxes, captions and messages. Start-up speaks user.txt's
    // (code page 932 without one), a Load its deck's.
    deck::CodePage CodePage = deck::CodePage::Cp932;
    std::string DeckFileName;  // file-system encoding
    int CardIndex = 0;
    int QuestionNo = 0;
    std::string QuestionNoText;
    int UnlearnedCount = 0;
    int LastCardIndex = 0;
    int DisplayMode = 0;
    int RandomOrder = 0;
    int SlotCount = 0;
    int DrawnSlot = 0;
    int AutoOn = 0;
    int AutoTicks = 0;
    int AutoSeconds = 0;
    std::string BaseCaption;
    std::string Greeting;
    deck::TStringList UserLines;  // used only while FormCreate runs
    int DeckFontSize = 0;

    // --- Card display ---
    void ShowCard();

    // --- Navigation and reveal ---
    void SusumeruClick();  // Next
    void ModoruClick();    // Back
    void Button3Click();   // Back, then focus to Susumeru
    void K5Click();        // to the first question
    void N4Click();        // random order on / off
    void Button1Click();   // display switch
    void K8Click();        // display switch (menu)
    void MiruClick();      // show answer
    void Button2Click();   // show explanation

    // --- Deck editing ---
    void SakujoClick();   // Memorised
    void Button6Click();  // swap question and answer
    void K3Click();       // Edit
    void Add1Click();     // Add
    void Change1Click();  // Change

    // --- Auto-advance ---
    void Timer1Timer();
    void BitBtn2Click();
    void N2Click();
    void N3Click();

    // The random step of the random order (used by Next and the tick).
    void RandomStep();

    // --- For the file commands ---
    // QuestionNo, and QuestionNoText as its text.
    void SetQuestionNo(int n);
    // Back at the title position, numbered 0: the next Next shows card 1.
    void ToTitlePosition();

    const Controls& Ctl() const { return c_; }
    IMessageBoxes& Messages() { return messages_; }
    IRandom& Random() { return random_; }

private:
    struct Asked;
    // What a confirmation asks about, taken before it opens: the position
    // and, `withBoxes`, the boxes' fields, box 1's text and the characters
    // the boxes hold that the code page cannot.
    Asked AskingAbout(bool withBoxes) const;
    // The characters of the three boxes the code page cannot hold, each
    // once, in UTF-8.
    std::string LostInBoxes() const;
    // True unless `asked` names characters the code page cannot hold and the
    // person chose to go back to editing them.
    bool AcceptLoss(const Asked& asked);
    // Asks `question`; only on Yes does `apply` run, with what was asked
    // about (ticks of the auto-advance may have moved the position and
    // rewritten the boxes while the question waited). True on Yes.
    template <class Apply>
    bool OnYes(const Asked& asked, const std::string& question, const std::string& caption, Apply&& apply);
    // Puts the position back where it was when `asked` was taken.
    void ReturnTo(const Asked& asked);

    // One step forward in the deck, for Next and for the auto-advance tick.
    // Past the last card it goes back to the title position and, with
    // `endScreen`, shows "終了" in box 1 and empties the others. True when
    // the step reached a card.
    bool StepForward(bool endScreen);

    Controls c_;
    IMessageBoxes& messages_;
    IRandom& random_;
};

}  // namespace study
