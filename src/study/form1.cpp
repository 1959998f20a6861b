#include "study/form1.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "deck/card_text.h"
#include "deck/code_page.h"
#include "deck/deck_layout.h"
#include "deck/lead_bytes.h"
#include "deck/numbers.h"
#include "study/texts.h"

namespace study {
namespace {

namespace layout = deck::layout;
using layout::kLinesPerCard;

// The window's integers are 32-bit and wrap around silently (a header count
// of "2147483647" tripled, a position stepped past the largest int); the
// arithmetic goes through these so that it never overflows in C++.
int Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
int Plus(int a, int b) { return Wrap(static_cast<std::int64_t>(a) + b); }
int Times3(int a) { return Wrap(static_cast<std::int64_t>(a) * 3); }

// "第 " + number + " 問", in code page `cp`.
std::string NumberCaption(const std::string& numberText, deck::CodePage cp) {
    std::string caption(text::kNumberPrefix.In(cp));
    caption += numberText;
    caption += text::kNumberSuffix.In(cp);
    return caption;
}

// `prefix` in code page `cp`, then `rest`.
std::string Joined(const deck::ProgramText& prefix, deck::CodePage cp, std::string_view rest) {
    std::string joined(prefix.In(cp));
    joined += rest;
    return joined;
}

// Moves the three lines of the card at `at` behind every other card. When the
// deck ends in one or two lines that make no complete card, those stay last,
// so every card keeps its three lines together. A card that is not complete
// raises the list index error at its first missing line before anything
// moves.
void MoveCardBehindAll(deck::TStringList& deck, int at) {
    const int loose = deck.Count() % kLinesPerCard;
    deck.Move(at, kLinesPerCard, deck.Count() - loose - kLinesPerCard);
}

}  // namespace

struct TForm1::Asked {
    int cardIndex;
    int questionNo;
    std::string questionNoText;
    // With the boxes only:
    std::shared_ptr<BoxField> fields[kLinesPerCard];  // question, answer, explanation
    std::string box1Text;                             // box 1's lines joined by CR LF
    std::string lost;                                 // the characters the code page cannot hold

    // The fields as the boxes gave them when asked.
    std::array<std::string, kLinesPerCard> Fields() const {
        return {fields[0]->Get(), fields[1]->Get(), fields[2]->Get()};
    }
};

TForm1::Asked TForm1::AskingAbout(bool withBoxes) const {
    Asked asked{CardIndex, QuestionNo, QuestionNoText, {}, {}, {}};
    if (withBoxes) {
        // Taken now, read when Yes needs them: reading a long field's lines
        // means laying it out, which the question need not wait for.
        asked.fields[0] = c_.Memo1->TakeField();
        asked.fields[1] = c_.Memo2->TakeField();
        asked.fields[2] = c_.Memo3->TakeField();
        asked.box1Text = c_.Memo1->Text();
        asked.lost = LostInBoxes();
    }
    return asked;
}

template <class Apply>
bool TForm1::OnYes(const Asked& asked, const std::string& question, const std::string& caption,
                   Apply&& apply) {
    if (messages_.Confirm(question, caption) != Answer::Yes) return false;
    std::forward<Apply>(apply)(asked);
    return true;
}

void TForm1::ReturnTo(const Asked& asked) {
    CardIndex = asked.cardIndex;
    QuestionNo = asked.questionNo;
    QuestionNoText = asked.questionNoText;
}

void TForm1::SetQuestionNo(int n) {
    QuestionNo = n;
    QuestionNoText = deck::IntToStr(n);
}

void TForm1::ToTitlePosition() {
    CardIndex = layout::kTitlePosition;
    SetQuestionNo(0);
}

TForm1::TForm1(const BindControls& bind, IMessageBoxes& messages, IRandom& random)
    : c_(bind(CodePage)), messages_(messages), random_(random) {
    messages_.BindCodePage(&CodePage);
}

TForm1::~TForm1() { messages_.BindCodePage(nullptr); }

// --- Card display ---

void TForm1::ShowCard() {
    c_.Label4->SetCaption(NumberCaption(QuestionNoText, CodePage));

    const std::string countText = Deck.Get(layout::kUnlearnedLine);
    c_.nmon->SetCaption(Joined(text::kUnlearnedPrefix, CodePage, countText));

    UnlearnedCount = deck::ParseCount(countText);
    LastCardIndex = Times3(UnlearnedCount);

    const int slots = layout::Slots(Deck.Count());
    c_.zmon->SetCaption(Joined(text::kTotalPrefix, CodePage, deck::IntToStr(layout::CardCount(Deck.Count()))));
    const int completed = Wrap(std::int64_t{slots} - UnlearnedCount - 1);
    c_.kmon->SetCaption(Joined(text::kCompletedPrefix, CodePage, deck::IntToStr(completed)));

    c_.Susumeru->SetEnabled(true);

    switch (DisplayMode) {
    case ModeAll:
        c_.Memo1->SetVisible(true);
        c_.Memo2->SetVisible(true);
        c_.Memo3->SetVisible(true);
        c_.Miru->SetEnabled(false);
        c_.Button2->SetEnabled(false);
        break;
    case ModeQuestion:
        c_.Memo1->SetVisible(true);
        c_.Memo2->SetVisible(false);
        c_.Memo3->SetVisible(false);
        c_.Miru->SetEnabled(true);
        c_.Button2->SetEnabled(true);
        break;
    case ModeQuestionNote:
        c_.Memo1->SetVisible(true);
        c_.Memo2->SetVisible(false);
        c_.Memo3->SetVisible(true);
        c_.Miru->SetEnabled(true);
        c_.Button2->SetEnabled(false);
        break;
    default:
        break;
    }

    if (LastCardIndex <= 0) {
        c_.Memo1->SetText("");
        c_.Memo2->SetText("");
        c_.Memo3->SetText("");
        c_.Form1->SetCaption(BaseCaption);
        DeckFileName.clear();
        return;
    }
    IBox* boxes[kLinesPerCard] = {c_.Memo1, c_.Memo2, c_.Memo3};
    for (int j = 0; j < kLinesPerCard; ++j) {
        boxes[j]->SetText("");
        deck::SplitToBox(Deck.Get(Plus(CardIndex, j)), *boxes[j], deck::LeadBytesOf(CodePage));
    }
}

// --- Navigation and reveal ---

void TForm1::RandomStep() {
    SlotCount = layout::Slots(Deck.Count());
    DrawnSlot = SlotCount == 0
                    ? 0
                    : static_cast<int>(random_.Next() % static_cast<std::uint32_t>(SlotCount));
    // The caller's step adds a card's lines: a draw d shows card d, and a
    // draw of 0 card 2 (which comes up twice as often as the others).
    CardIndex = Plus(Times3(DrawnSlot), -kLinesPerCard);
    if (CardIndex < 0) CardIndex = layout::kFirstCard;
    LastCardIndex = Deck.Count() - kLinesPerCard;
}

bool TForm1::StepForward(bool endScreen) {
    if (RandomOrder == On) RandomStep();
    CardIndex = Plus(CardIndex, kLinesPerCard);
    if (CardIndex > 1 && RandomOrder != On) c_.Sakujo->SetEnabled(true);
    if (CardIndex < Plus(LastCardIndex, kLinesPerCard)) {
        SetQuestionNo(Plus(QuestionNo, 1));
        c_.Memo2->SetVisible(false);
        c_.Memo3->SetVisible(false);
        return true;
    }
    if (endScreen) {
        c_.Memo1->SetText(std::string(text::kEnd.In(CodePage)));
        c_.Memo2->SetText("");
        c_.Memo3->SetText("");
    }
    c_.Sakujo->SetEnabled(false);
    QuestionNo = 0;
    // Through a temporary: g++ 12 misreports assigning a short literal in
    // place as an overlapping copy (-Wrestrict).
    QuestionNoText = std::string(text::kZero.In(CodePage));
    c_.Label4->SetCaption(NumberCaption(QuestionNoText, CodePage));
    CardIndex = layout::kTitlePosition;
    return false;
}

// Next and the auto-advance tick take the same step; they differ in four
// ways. Next (1) stops auto-advance, (2) shows "終了" past the last card,
// (3) shows no card there (the counters and the boxes' visibility stay) and
// (4) moves the focus on; the tick does none of these and shows the title
// position for a period before card 1 comes again.
void TForm1::SusumeruClick() {
    AutoOn = Off;                                          // (1)
    if (StepForward(/*endScreen=*/true)) ShowCard();       // (2), (3)
    if (DisplayMode == ModeQuestion) FocusTo(*c_.Miru);    // (4)
}

void TForm1::ModoruClick() {
    const int old = CardIndex;
    CardIndex = Plus(old, -kLinesPerCard);
    int number = Plus(QuestionNo, -1);
    if (Plus(old, -kLinesPerCard) < 0) {
        // From the title position round to the last unlearned card.
        CardIndex = LastCardIndex;
        number = LastCardIndex / kLinesPerCard;
    }
    SetQuestionNo(number);
    ShowCard();
}

void TForm1::Button3Click() {
    ModoruClick();
    FocusTo(*c_.Susumeru);
}

void TForm1::K5Click() {
    if (Deck.Count() == 0) return;
    CardIndex = layout::kFirstCard;
    SetQuestionNo(1);
    ShowCard();
}

void TForm1::N4Click() {
    if (RandomOrder != Off) {
        RandomOrder = Off;
        c_.Sakujo->SetEnabled(true);
        ToTitlePosition();
        c_.N4->SetChecked(false);
    } else {
        RandomOrder = On;
        c_.Sakujo->SetEnabled(false);
        c_.N4->SetChecked(true);
    }
}

void TForm1::Button1Click() {
    if (Deck.Count() != 0) {
        switch (DisplayMode) {
        case ModeAll: DisplayMode = ModeQuestion; break;
        case ModeQuestion: DisplayMode = ModeQuestionNote; break;
        case ModeQuestionNote: DisplayMode = ModeAll; break;
        default: break;
        }
        ShowCard();
    }
    FocusTo(*c_.Susumeru);
}

void TForm1::K8Click() { Button1Click(); }

void TForm1::MiruClick() {
    c_.Memo2->SetVisible(true);
    if (c_.Button2->Enabled()) {
        FocusTo(*c_.Button2);
    } else {
        FocusTo(*c_.Susumeru);
    }
}

void TForm1::Button2Click() {
    c_.Memo3->SetVisible(true);
    FocusTo(*c_.Susumeru);
}

// --- Deck editing ---

void TForm1::SakujoClick() {
    // Only a card among the unlearned ones can be memorised. The title
    // position, the end screen and a memorised card (reached by the first
    // question command on a deck without unlearned cards, or by Back after a
    // random step) leave the deck and the count alone; so does a position
    // between cards, which only Back after a random step on a deck with loose
    // lines reaches.
    const bool unlearnedCard = Deck.Count() != 0 && CardIndex > 0 &&
                               CardIndex <= LastCardIndex && CardIndex % kLinesPerCard == 0;
    if (unlearnedCard) {
        const Asked asked = AskingAbout(/*withBoxes=*/false);
        const std::string question = Deck.Get(CardIndex) + std::string(text::kMoveQuestion.In(CodePage));
        OnYes(asked, question, std::string(text::kMoveCaption.In(CodePage)), [this](const Asked& card) {
            ReturnTo(card);  // the card the question named
            MoveCardBehindAll(Deck, CardIndex);
            SetQuestionNo(QuestionNo);
            LastCardIndex = Plus(LastCardIndex, -kLinesPerCard);
            c_.nmon->SetCaption(deck::IntToStr(LastCardIndex / kLinesPerCard));
            Deck.Put(layout::kUnlearnedLine, c_.nmon->Caption());
            if (CardIndex >= LastCardIndex) {
                CardIndex = layout::kFirstCard;
                SetQuestionNo(1);
            }
        });
        ShowCard();
    }
    FocusTo(*c_.Susumeru);
}

void TForm1::Button6Click() {
    if (Deck.Count() != 0) {
        const int kept = CardIndex;
        Deck.ExchangePairs(layout::kFirstCard, kLinesPerCard);
        CardIndex = kept;
        ShowCard();
    }
    FocusTo(*c_.Susumeru);
}

void TForm1::K3Click() {
    AutoOn = Off;
    AutoTicks = 0;
    c_.BitBtn2->SetCaption(std::string(text::kTimerStart.In(CodePage)));

    RandomOrder = Off;
    c_.Sakujo->SetEnabled(true);
    SetQuestionNo(QuestionNo);
    c_.N4->SetChecked(false);

    DisplayMode = ModeAll;

    c_.Memo1->SetText("");
    c_.Memo2->SetText("");
    c_.Memo3->SetText("");

    FocusTo(*c_.Memo1);
}

std::string TForm1::LostInBoxes() const {
    std::string lost;
    // Each character looked up once, not searched for in all those before.
    std::unordered_set<char32_t> seen;
    for (const IBox* box : {c_.Memo1, c_.Memo2, c_.Memo3}) {
        const std::string chars = box->CharactersLost();
        const auto* p = reinterpret_cast<const unsigned char*>(chars.data());
        for (std::size_t i = 0; i < chars.size();) {
            const std::size_t n = deck::Utf8CharacterLength(p + i, chars.size() - i);
            // A stray byte stands for itself, apart from every character.
            const char32_t key = n == 1 && p[i] >= 0x80 ? 0x110000 + p[i] : deck::Utf8CodePoint(p + i, n);
            if (seen.insert(key).second) lost.append(chars, i, n);
            i += n;
        }
    }
    return lost;
}

bool TForm1::AcceptLoss(const Asked& asked) {
    if (asked.lost.empty()) return true;
    return messages_.ConfirmLoss(std::string(text::kLossQuestion.In(CodePage)), asked.lost,
                                 std::string(text::kLossCaption.In(CodePage))) == Answer::Yes;
}

void TForm1::Add1Click() {
    if (Deck.Count() == 0) return;
    // Taken before the first box opens: while the warning or the question
    // waits, ticks of the auto-advance can move on and rewrite the boxes.
    const Asked asked = AskingAbout(/*withBoxes=*/true);
    if (!AcceptLoss(asked)) return;
    const std::string question = asked.box1Text + std::string(text::kAddQuestion.In(CodePage));
    const bool added = OnYes(asked, question, std::string(text::kAddCaption.In(CodePage)), [this](const Asked& boxes) {
        // The boxes as the question saw them, not as the ticks left them;
        // the new card goes in front of every other.
        Deck.InsertLines(layout::kFirstCard, boxes.Fields());
        c_.nmon->SetCaption(deck::IntToStr(Plus(UnlearnedCount, 1)));
        Deck.Put(layout::kUnlearnedLine, c_.nmon->Caption());
    });
    if (!added) return;
    c_.Button3->SetEnabled(true);
    CardIndex = layout::kFirstCard;
    ShowCard();
}

void TForm1::Change1Click() {
    if (Deck.Count() == 0) return;
    const Asked asked = AskingAbout(/*withBoxes=*/true);  // before any box, as Add
    if (!AcceptLoss(asked)) return;
    const std::string question = asked.box1Text + std::string(text::kChangeQuestion.In(CodePage));
    const bool changed = OnYes(asked, question, std::string(text::kChangeCaption.In(CodePage)), [this](const Asked& card) {
        // The position and the boxes as the question saw them, so that the
        // card changed is the card shown afterwards.
        const std::array<std::string, kLinesPerCard> fields = card.Fields();
        ReturnTo(card);
        for (int j = 0; j < kLinesPerCard; ++j) Deck.Put(Plus(CardIndex, j), fields[j]);
    });
    if (changed) ShowCard();
}

// --- Auto-advance ---

void TForm1::Timer1Timer() {
    AutoSeconds = deck::ParseCount(c_.ComboBox1->Text());
    if (AutoOn != On) return;
    AutoTicks = Plus(AutoTicks, 1);
    if (AutoTicks != AutoSeconds) return;

    // The step of Next, without its four differences (see SusumeruClick).
    StepForward(/*endScreen=*/false);
    AutoTicks = 0;
    ShowCard();
}

void TForm1::BitBtn2Click() {
    if (AutoOn != Off) {
        AutoOn = Off;
        AutoTicks = 0;
        c_.BitBtn2->SetCaption(std::string(text::kTimerStart.In(CodePage)));
    } else {
        AutoOn = On;
        AutoTicks = 0;
        c_.BitBtn2->SetCaption(std::string(text::kTimerStop.In(CodePage)));
    }
    FocusTo(*c_.Susumeru);
}

void TForm1::N2Click() {
    AutoOn = On;
    AutoTicks = 0;
}

void TForm1::N3Click() { AutoOn = Off; }

}  // namespace study
