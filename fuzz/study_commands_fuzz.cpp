// Any bytes as a study session: a deck built from the first bytes, then one
// command per byte (with answers, draws, typed text and ticks taken from the
// bytes that follow), as a person could give them through the window: a
// click on any button or menu item of the design, which runs its handler
// through app::Run unless the control is disabled; a tick; typing into a
// box or the seconds box. The file and font dialogs are cancelled. After
// every command:
//  - nothing but the list index error ever comes out of a command;
//  - Memorised keeps the unlearned count between 0 and the number of cards;
//  - the cards (question and answer as an unordered pair, the explanation,
//    and any loose lines after the last card) change only through Add and
//    Change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/commands.h"
#include "app/dispatch.h"
#include "deck/errors.h"
#include "deck/numbers.h"
#include "fuzz_check.h"
#include "study/design.h"
#include "study/form1.h"
#include "study/plain_controls.h"

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string Text(std::size_t max) {
        std::size_t n = std::min<std::size_t>(Byte() % (max + 1), size_ - std::min(pos_, size_));
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        // A box holds no NUL; line breaks are its own business.
        std::replace(s.begin(), s.end(), '\0', ' ');
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class InputRandom final : public study::IRandom {
public:
    explicit InputRandom(Input& in) : in_(in) {}
    void Seed(std::uint32_t) override {}
    std::uint32_t Next() override { return in_.Byte(); }

private:
    Input& in_;
};

// Confirmations answered from the input; ticks may run while one waits, as
// in the real window's nested event loop (each tick has its own guard there).
class InputMessages final : public study::IMessageBoxes {
public:
    explicit InputMessages(Input& in) : in_(in) {}
    study::TForm1* form = nullptr;

    study::Answer Confirm(const std::string&, const std::string&) override {
        const std::uint8_t b = in_.Byte();
        for (int t = 0; t < (b >> 4) && form != nullptr; ++t) {
            try {
                form->Timer1Timer();
            } catch (const deck::EListError&) {
            }
        }
        switch (b % 3) {
            case 0: return study::Answer::Yes;
            case 1: return study::Answer::No;
            default: return study::Answer::Cancel;
        }
    }
    study::Answer RetryCancel(const std::string&, const std::string&) override {
        return study::Answer::Cancel;
    }
    void ErrorBox(const std::string&) override {}

private:
    Input& in_;
};

// The window's own commands (closing, the About box) leave the session as
// it is.
class NoWindow final : public app::IMainWindow {
public:
    void Close() override {}
    void K7Click() override {}
};

using study::design::Control;
using study::design::Handler;

// The buttons and menu items of the main window, in design order.
std::vector<const Control*> Clickable() {
    std::vector<const Control*> rows;
    for (const Control& row : study::design::ControlsOf(study::design::Window::Form1)) {
        if (row.handler != Handler::None) rows.push_back(&row);
    }
    return rows;
}

bool Enabled(study::PlainControls& controls, const Control& row) {
    return row.kind == study::design::Kind::MenuItem ? controls.MenuItem(row.name).Enabled()
                                                     : controls.Button(row.name).Enabled();
}

using Card = std::tuple<std::string, std::string, std::string>;

// The cards from line 3 on, in triples, question and answer unordered; the
// lines after the last whole card as loose lines.
std::multiset<Card> Cards(const deck::TStringList& deckLines, std::multiset<std::string>& loose) {
    std::multiset<Card> cards;
    loose.clear();
    const int n = deckLines.Count();
    int i = 3;
    for (; i + 2 < n; i += 3) {
        std::string q = deckLines.Get(i), a = deckLines.Get(i + 1);
        if (a < q) std::swap(q, a);
        cards.emplace(q, a, deckLines.Get(i + 2));
    }
    for (; i < n; ++i) loose.insert(deckLines.Get(i));
    return cards;
}

int CardTotal(const deck::TStringList& d) { return d.Count() / 3 - 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    study::PlainControls controls;
    InputMessages messages(in);
    InputRandom random(in);
    study::TForm1 f(controls.Binder(), messages, random);
    messages.form = &f;
    NoWindow window;
    app::Services services;  // no dialogs: the file and font commands end as cancelled
    services.MainWindow = &window;
    app::FileAndFontCommands commands(f, services);
    static const std::vector<const Control*> clickable = Clickable();
    // After the clicks: two for a tick, one for typing into a box, one for
    // typing into the seconds box.
    const std::size_t kinds = clickable.size() + 4;

    // The deck as Load leaves it.
    const int cards = in.Byte() % 12;
    const int count = static_cast<int>(in.Byte() % 16) - 2;
    const int loose = in.Byte() % 3;
    f.Deck.Add("title");
    f.Deck.Add(deck::IntToStr(count));
    f.Deck.Add("16");
    for (int k = 1; k <= cards; ++k) {
        f.Deck.Add("q" + deck::IntToStr(k) + "|x");
        f.Deck.Add("a" + deck::IntToStr(k));
        f.Deck.Add(k % 2 ? std::string() : "e" + deck::IntToStr(k));
    }
    for (int l = 0; l < loose; ++l) f.Deck.Add("loose" + deck::IntToStr(l));
    // Load enables these.
    for (auto* b : {&controls.Susumeru, &controls.Button3, &controls.Sakujo, &controls.BitBtn2}) {
        b->SetEnabled(true);
    }
    controls.Modoru.SetEnabled(true);
    controls.N2.SetEnabled(true);
    controls.N3.SetEnabled(true);
    f.DisplayMode = study::ModeQuestion;
    try {
        f.ShowCard();
    } catch (const deck::EListError&) {
    }

    std::multiset<std::string> looseLines;
    auto expected = Cards(f.Deck, looseLines);
    auto expectedLoose = looseLines;

    while (!in.Empty()) {
        const std::size_t op = in.Byte() % kinds;
        const Control* click = op < clickable.size() ? clickable[op] : nullptr;
        const int before = deck::ParseCount(f.Deck.Get(1));
        const bool countInRange = before >= 0 && before <= CardTotal(f.Deck);
        bool edits = false;
        try {
            if (click != nullptr) {
                if (Enabled(controls, *click)) {
                    edits = click->handler == Handler::Add1Click || click->handler == Handler::Change1Click;
                    app::Run(click->handler, f, commands, window);
                }
            } else if (op - clickable.size() < 2) {
                f.Timer1Timer();
            } else if (op - clickable.size() == 2) {
                study::PlainBox* boxes[] = {&controls.Memo1, &controls.Memo2, &controls.Memo3};
                boxes[in.Byte() % 3]->SetText(in.Text(24));
            } else {
                controls.ComboBox1.SetText(in.Text(3));
            }
        } catch (const deck::EListError&) {
            // The one error a command may end with; the window goes on.
        }
        // Any other exception escapes and ends the run as a finding.

        const int after = deck::ParseCount(f.Deck.Get(1));
        if (click != nullptr && click->handler == Handler::SakujoClick && countInRange) {
            FUZZ_CHECK(after >= 0 && after <= CardTotal(f.Deck));
        }
        auto now = Cards(f.Deck, looseLines);
        if (edits) {
            expected = now;
            expectedLoose = looseLines;
        } else {
            FUZZ_CHECK(now == expected);
            FUZZ_CHECK(looseLines == expectedLoose);
        }
    }
    return 0;
}
