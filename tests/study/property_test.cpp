// Random sessions: random decks (short and malformed ones too), random
// commands, answers, draws, typing and ticks. Only the list index error may
// come out of a command; Memorised keeps the unlearned count within the deck;
// the cards change only through Add and Change (Swap turns them around).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <tuple>

#include "deck/card_text.h"
#include "deck/errors.h"
#include "deck/numbers.h"
#include "study/texts.h"
#include "study_fixture.h"

namespace test {
namespace {

using study::Answer;

class RngRandom final : public study::IRandom {
public:
    explicit RngRandom(std::mt19937& rng) : rng_(rng) {}
    void Seed(std::uint32_t) override {}
    std::uint32_t Next() override { return static_cast<std::uint32_t>(rng_()); }

private:
    std::mt19937& rng_;
};

// A card as its unordered question and answer, and its explanation.
using CardKey = std::tuple<std::string, std::string, std::string>;

CardKey Key(std::string q, std::string a, std::string e) {
    if (a < q) std::swap(q, a);
    return {std::move(q), std::move(a), std::move(e)};
}

// What only Add and Change may change: the title and font-size lines, the
// cards, and the loose lines after the last complete card.
struct Signature {
    std::string title, size;
    std::vector<CardKey> cards;
    std::vector<std::string> loose;
    bool operator==(const Signature&) const = default;
};

Signature Sign(const deck::TStringList& deck) {
    const auto& l = deck.Lines();
    Signature s;
    if (l.size() > 0) s.title = l[0];
    if (l.size() > 2) s.size = l[2];
    const std::size_t whole = l.size() / 3 * 3;
    for (std::size_t i = 3; i + 3 <= whole; i += 3)
        s.cards.push_back(Key(l[i], l[i + 1], l[i + 2]));
    for (std::size_t i = std::max<std::size_t>(whole, 3); i < l.size(); ++i)
        s.loose.push_back(l[i]);
    std::sort(s.cards.begin(), s.cards.end());
    std::sort(s.loose.begin(), s.loose.end());
    return s;
}

int Cards(const deck::TStringList& deck) { return deck.Count() / 3 - 1; }

class Session {
public:
    explicit Session(unsigned seed) : rng_(seed), random_(rng_) {}

    void Run(int steps);

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    std::string Field();
    Lines RandomDeck();
    void TypeSomething();
    void Confirming();
    void Step();
    std::string History() const;

    std::mt19937 rng_;
    RngRandom random_;
    study::PlainControls ctl_;
    StudyMessages messages_;
    study::TForm1 form_{ctl_.Binder(), messages_, random_};
    std::vector<std::string> history_;

    // Taken when a confirmation opens.
    bool asked_ = false;
    Answer answer_ = Answer::No;
    int askedAt_ = 0;
    std::string askedFields_[3];
};

std::string Session::Field() {
    static const std::vector<std::string> pool = {
        "", "a", "b", "b|c", "|", "||", Sj("ポ|x"), Sj("りんご"), "x y", "7", " 2", "-1",
        Sj("亜|"), "long field with words"};
    return pool[static_cast<std::size_t>(Pick(static_cast<int>(pool.size())))];
}

Lines Session::RandomDeck() {
    const int lines = Chance(70) ? 3 * (1 + Pick(7)) : Pick(20);
    const int cards = lines / 3 - 1;
    Lines deck;
    for (int i = 0; i < lines; ++i) deck.push_back(Field());
    if (lines > 1) {
        static const std::vector<std::string> odd = {"-1", "abc", "2147483647", "-2147483648",
                                                     "", "+1"};
        if (Chance(75) && cards >= 0) {
            deck[1] = std::to_string(Pick(cards + 1));
        } else if (Chance(50)) {
            deck[1] = std::to_string(cards + 1 + Pick(3));
        } else {
            deck[1] = odd[static_cast<std::size_t>(Pick(static_cast<int>(odd.size())))];
        }
    }
    return deck;
}

void Session::TypeSomething() {
    for (study::PlainBox* box : {&ctl_.Memo1, &ctl_.Memo2, &ctl_.Memo3}) {
        if (!Chance(60)) continue;
        Lines typed;
        for (int n = Pick(3); n > 0; --n) typed.push_back(Field());
        Study::Type(*box, typed);
        box->SetWrapWidth(static_cast<std::size_t>(std::vector<int>{0, 0, 3, 8}[Pick(4)]));
    }
}

// Runs while a confirmation waits: ticks as the real box's event loop would
// deliver them, each behind the guard that catches what a handler raises.
void Session::Confirming() {
    asked_ = true;
    askedAt_ = form_.CardIndex;
    askedFields_[0] = deck::JoinBox(ctl_.Memo1);
    askedFields_[1] = deck::JoinBox(ctl_.Memo2);
    askedFields_[2] = deck::JoinBox(ctl_.Memo3);
    for (int n = Pick(4); n > 0; --n) {
        try {
            form_.Timer1Timer();
        } catch (const deck::EListError&) {
        }
    }
    static const Answer answers[] = {Answer::Yes, Answer::Yes, Answer::No, Answer::Cancel};
    answer_ = answers[Pick(4)];
    messages_.answers.push_back(answer_);
}

std::string Session::History() const {
    std::ostringstream out;
    for (const auto& h : history_) out << h << ' ';
    return out.str();
}

void Session::Step() {
    if (Chance(8)) TypeSomething();
    if (Chance(5)) {
        static const char* periods[] = {"1", "2", "3", "0", "-1", "x", "5"};
        ctl_.ComboBox1.SetText(periods[Pick(7)]);
    }
    const Cmd cmd = Chance(20) ? Cmd::Tick : kAllCommands[Pick(static_cast<int>(std::size(kAllCommands)))];
    history_.push_back(Name(cmd));

    const Signature before = Sign(form_.Deck);
    const int countBefore = form_.Deck.Count() > 1 ? deck::ParseCount(form_.Deck.Get(1)) : -1;
    const int cardsBefore = Cards(form_.Deck);
    // Memorised counts from the last card display; it lowers header line 2
    // by one when that display read the line as it stands.
    const bool consistent = std::int64_t{form_.LastCardIndex} == std::int64_t{countBefore} * 3;
    asked_ = false;
    bool failed = false;
    try {
        test::Run(form_, cmd);
    } catch (const deck::EListError&) {
        failed = true;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected error '" << e.what() << "' from " << History();
        return;
    }
    history_.back() += failed ? "!" : "";
    const bool confirmed = asked_ && answer_ == Answer::Yes;
    const Signature after = Sign(form_.Deck);

    if (cmd == Cmd::Memorised && countBefore >= 0 && countBefore <= cardsBefore) {
        const int count = deck::ParseCount(form_.Deck.Get(1));
        EXPECT_GE(count, 0) << History();
        EXPECT_LE(count, Cards(form_.Deck)) << History();
        if (confirmed && !failed && consistent) {
            EXPECT_EQ(count, countBefore - 1) << History();
            const int last = form_.Deck.Count() / 3 * 3 - 3;
            const std::string question = messages_.boxes.back().text;
            EXPECT_EQ(form_.Deck.Get(last) + std::string(study::text::kMoveQuestion.In(form_.CodePage)), question)
                << "the card asked about is the one moved: " << History();
        }
    }
    if (cmd == Cmd::Change && confirmed) return;  // any card may have become anything
    Signature expected = before;
    if (cmd == Cmd::Add && confirmed && !failed) {
        expected.cards.push_back(Key(askedFields_[0], askedFields_[1], askedFields_[2]));
        std::sort(expected.cards.begin(), expected.cards.end());
    }
    EXPECT_TRUE(after == expected) << "the cards changed through " << History();
}

void Session::Run(int steps) {
    // Start-up as it goes, or as it leaves the window after a bad user.txt.
    form_.BaseCaption = "Base";
    form_.Deck.Clear();
    if (Chance(90)) {
        form_.Deck.Add("");
        form_.Deck.Add("0");
        form_.Deck.Add("");
    }
    messages_.whileOpen = [this] { Confirming(); };
    ctl_.ComboBox1.SetText("1");
    if (Chance(90)) {
        const Lines deck = RandomDeck();
        history_.push_back("Load(" + std::to_string(deck.size()) + " lines)");
        form_.Deck.Clear();
        for (const auto& l : deck) form_.Deck.Add(l);
        form_.CardIndex = 0;
        form_.QuestionNo = 0;
        form_.QuestionNoText = "0";
        form_.DisplayMode = study::ModeQuestion;
        for (study::PlainButton* b : {&ctl_.Susumeru, &ctl_.Button3, &ctl_.Sakujo, &ctl_.BitBtn2})
            b->SetEnabled(true);
        try {
            form_.ShowCard();
        } catch (const deck::EListError&) {
            history_.back() += "!";
        }
    }
    for (int i = 0; i < steps && !::testing::Test::HasFailure(); ++i) Step();
}

TEST(StudyProperty, RandomSessionsKeepTheDeckSound) {
    constexpr unsigned kFirstSeed = 20240611;
    for (unsigned seed = kFirstSeed; seed < kFirstSeed + 600; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Session(seed).Run(150);
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace test
