#include "study/form1.h"

#include <cstdint>
#include <string>
#include <utility>

#include "deck/card_text.h"
#include "deck/numbers.h"
#include "study/texts.h"

namespace study {
namespace {

// The window's integers are 32-bit and wrap around silently (a header count
// of "2147483647" tripled, a position stepped past the largest int); the
// arithmetic goes through these so that it never overflows in C++.
int Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
int Plus(int a, int b) { return Wrap(static_cast<std::int64_t>(a) + b); }
int Times3(int a) { return Wrap(static_cast<std::int64_t>(a) * 3); }

// "第 " + number + " 問"
std::string NumberCaption(const std::string& numberText) {
    return text::kNumberPrefix + numberText + text::kNumberSuffix;
}

// Moves the three lines of the card at `at` behind every other card. When the
// deck ends in one or two lines that make no complete card, those stay last,
// so every card keeps its three lines together. A card that is not complete
// raises the list index error at its first missing line before anything
// moves.
void MoveCardBehindAll(deck::TStringList& deck, int at) {
    std::string question = deck.Get(at);
    std::string answer = deck.Get(at + 1);
    std::string note = deck.Get(at + 2);
    const int loose = deck.Count() % 3;
    deck.Delete(at);
    deck.Delete(at);
    deck.Delete(at);
    const int to = deck.Count() - loose;
    deck.Insert(to, std::move(question));
    deck.Insert(to + 1, std::move(answer));
    deck.Insert(to + 2, std::move(note));
}

// What a confirmation asked about, taken before it opens: ticks of the
// auto-advance may move the position and rewrite the boxes while it waits.
struct Asked {
    int cardIndex;
    int questionNo;
    std::string questionNoText;
    std::string fields[3];
};

}  // namespace

TForm1::TForm1(const Controls& controls, IMessageBoxes& messages, IRandom& random,
               const deck::LeadBytes& lead)
    : c_(controls), messages_(messages), random_(random), lead_(lead) {}

// --- Card display ---

void TForm1::ShowCard() {
    c_.Label4->SetCaption(NumberCaption(QuestionNoText));

    const std::string countText = Deck.Get(1);
    c_.nmon->SetCaption(text::kUnlearnedPrefix + countText);

    UnlearnedCount = deck::ParseCount(countText);
    LastCardIndex = Times3(UnlearnedCount);

    const int slots = Deck.Count() / 3;
    c_.zmon->SetCaption(text::kTotalPrefix + deck::IntToStr(slots - 1));
    const int completed = Wrap(std::int64_t{slots} - UnlearnedCount - 1);
    c_.kmon->SetCaption(text::kCompletedPrefix + deck::IntToStr(completed));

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
    IBox* boxes[3] = {c_.Memo1, c_.Memo2, c_.Memo3};
    for (int j = 0; j < 3; ++j) {
        boxes[j]->SetText("");
        deck::SplitToBox(Deck.Get(Plus(CardIndex, j)), *boxes[j], lead_);
    }
}

// --- Navigation and reveal ---

void TForm1::RandomStep() {
    SlotCount = Deck.Count() / 3;
    DrawnSlot = SlotCount == 0
                    ? 0
                    : static_cast<int>(random_.Next() % static_cast<std::uint32_t>(SlotCount));
    CardIndex = Plus(Times3(DrawnSlot), -3);
    if (CardIndex < 0) CardIndex = 3;
    LastCardIndex = Deck.Count() - 3;
}

void TForm1::SusumeruClick() {
    AutoOn = 0;
    if (RandomOrder == 1) RandomStep();
    CardIndex = Plus(CardIndex, 3);
    if (CardIndex > 1 && RandomOrder != 1) c_.Sakujo->SetEnabled(true);
    if (CardIndex < Plus(LastCardIndex, 3)) {
        QuestionNo = Plus(QuestionNo, 1);
        QuestionNoText = deck::IntToStr(QuestionNo);
        c_.Memo2->SetVisible(false);
        c_.Memo3->SetVisible(false);
        ShowCard();
    } else {
        c_.Memo1->SetText(text::kEnd);
        c_.Memo2->SetText("");
        c_.Memo3->SetText("");
        c_.Sakujo->SetEnabled(false);
        QuestionNo = 0;
        // Through a temporary: g++ 12 misreports assigning a short literal
        // in place as an overlapping copy (-Wrestrict).
        QuestionNoText = std::string(text::kZero);
        c_.Label4->SetCaption(NumberCaption(QuestionNoText));
        CardIndex = 0;
    }
    if (DisplayMode == ModeQuestion) FocusTo(*c_.Miru);
}

void TForm1::ModoruClick() {
    const int old = CardIndex;
    CardIndex = Plus(old, -3);
    QuestionNo = Plus(QuestionNo, -1);
    if (Plus(old, -3) < 0) {
        CardIndex = LastCardIndex;
        QuestionNo = LastCardIndex / 3;
    }
    QuestionNoText = deck::IntToStr(QuestionNo);
    ShowCard();
}

void TForm1::Button3Click() {
    ModoruClick();
    FocusTo(*c_.Susumeru);
}

void TForm1::K5Click() {
    if (Deck.Count() == 0) return;
    CardIndex = 3;
    QuestionNo = 1;
    QuestionNoText = std::string(text::kOne);
    ShowCard();
}

void TForm1::N4Click() {
    if (RandomOrder != 0) {
        RandomOrder = 0;
        c_.Sakujo->SetEnabled(true);
        CardIndex = 0;
        QuestionNo = 0;
        QuestionNoText = std::string(text::kZero);
        c_.N4->SetChecked(false);
    } else {
        RandomOrder = 1;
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
                               CardIndex <= LastCardIndex && CardIndex % 3 == 0;
    if (unlearnedCard) {
        const Asked asked{CardIndex, QuestionNo, QuestionNoText, {}};
        const std::string question = Deck.Get(CardIndex) + text::kMoveQuestion;
        if (messages_.Confirm(question, text::kMoveCaption) == Answer::Yes) {
            // The card the question named, wherever the ticks went meanwhile.
            CardIndex = asked.cardIndex;
            QuestionNo = asked.questionNo;
            QuestionNoText = asked.questionNoText;

            MoveCardBehindAll(Deck, CardIndex);
            QuestionNoText = deck::IntToStr(QuestionNo);
            LastCardIndex = Plus(LastCardIndex, -3);
            c_.nmon->SetCaption(deck::IntToStr(LastCardIndex / 3));
            Deck.Put(1, c_.nmon->Caption());
            if (CardIndex >= LastCardIndex) {
                CardIndex = 3;
                QuestionNo = 1;
                QuestionNoText = std::string(text::kOne);
            }
        }
        ShowCard();
    }
    FocusTo(*c_.Susumeru);
}

void TForm1::Button6Click() {
    if (Deck.Count() != 0) {
        const int kept = CardIndex;
        for (int i = 3; i < Deck.Count() - 1; i += 3) {
            std::string question = Deck.Get(i);
            Deck.Put(i, Deck.Get(i + 1));
            Deck.Put(i + 1, std::move(question));
        }
        CardIndex = kept;
        ShowCard();
    }
    FocusTo(*c_.Susumeru);
}

void TForm1::K3Click() {
    AutoOn = 0;
    AutoTicks = 0;
    c_.BitBtn2->SetCaption(text::kTimerStart);

    RandomOrder = 0;
    c_.Sakujo->SetEnabled(true);
    QuestionNoText = deck::IntToStr(QuestionNo);
    c_.N4->SetChecked(false);

    DisplayMode = ModeAll;

    c_.Memo1->SetText("");
    c_.Memo2->SetText("");
    c_.Memo3->SetText("");

    FocusTo(*c_.Memo1);
}

void TForm1::Add1Click() {
    if (Deck.Count() == 0) return;
    const Asked asked{CardIndex,
                      QuestionNo,
                      QuestionNoText,
                      {deck::JoinBox(*c_.Memo1), deck::JoinBox(*c_.Memo2), deck::JoinBox(*c_.Memo3)}};
    const std::string question = c_.Memo1->Text() + text::kAddQuestion;
    if (messages_.Confirm(question, text::kAddCaption) != Answer::Yes) return;

    // The boxes as the question saw them, not as the ticks left them.
    Deck.Insert(3, asked.fields[2]);
    Deck.Insert(3, asked.fields[1]);
    Deck.Insert(3, asked.fields[0]);
    c_.nmon->SetCaption(deck::IntToStr(Plus(UnlearnedCount, 1)));
    Deck.Put(1, c_.nmon->Caption());
    c_.Button3->SetEnabled(true);
    CardIndex = 3;
    ShowCard();
}

void TForm1::Change1Click() {
    if (Deck.Count() == 0) return;
    const Asked asked{CardIndex,
                      QuestionNo,
                      QuestionNoText,
                      {deck::JoinBox(*c_.Memo1), deck::JoinBox(*c_.Memo2), deck::JoinBox(*c_.Memo3)}};
    const std::string question = c_.Memo1->Text() + text::kChangeQuestion;
    if (messages_.Confirm(question, text::kChangeCaption) != Answer::Yes) return;

    // The position and the boxes as the question saw them, so that the card
    // changed is the card shown afterwards.
    CardIndex = asked.cardIndex;
    QuestionNo = asked.questionNo;
    QuestionNoText = asked.questionNoText;
    Deck.Put(CardIndex, asked.fields[0]);
    Deck.Put(Plus(CardIndex, 1), asked.fields[1]);
    Deck.Put(Plus(CardIndex, 2), asked.fields[2]);
    ShowCard();
}

// --- Auto-advance ---

void TForm1::Timer1Timer() {
    AutoSeconds = deck::ParseCount(c_.ComboBox1->Text());
    if (AutoOn != 1) return;
    AutoTicks = Plus(AutoTicks, 1);
    if (AutoTicks != AutoSeconds) return;

    if (RandomOrder == 1) RandomStep();
    CardIndex = Plus(CardIndex, 3);
    if (CardIndex > 1 && RandomOrder != 1) c_.Sakujo->SetEnabled(true);
    if (CardIndex < Plus(LastCardIndex, 3)) {
        QuestionNo = Plus(QuestionNo, 1);
        QuestionNoText = deck::IntToStr(QuestionNo);
        c_.Memo2->SetVisible(false);
        c_.Memo3->SetVisible(false);
    } else {
        c_.Sakujo->SetEnabled(false);
        QuestionNo = 0;
        QuestionNoText = std::string(text::kZero);
        c_.Label4->SetCaption(NumberCaption(QuestionNoText));
        CardIndex = 0;
    }
    AutoTicks = 0;
    ShowCard();
}

void TForm1::BitBtn2Click() {
    if (AutoOn != 0) {
        AutoOn = 0;
        AutoTicks = 0;
        c_.BitBtn2->SetCaption(text::kTimerStart);
    } else {
        AutoOn = 1;
        AutoTicks = 0;
        c_.BitBtn2->SetCaption(text::kTimerStop);
    }
    FocusTo(*c_.Susumeru);
}

void TForm1::N2Click() {
    AutoOn = 1;
    AutoTicks = 0;
}

void TForm1::N3Click() { AutoOn = 0; }

}  // namespace study
