// The card display and the commands on a deck of 100,000 cards, beside the
// cost of copying the deck's lines once.
#include <benchmark/benchmark.h>

#include <string>

#include "study/form1.h"
#include "study/plain_controls.h"
#include "support/study_stand_ins.h"

namespace {

constexpr int kCards = 100000;

using bench_support::Answering;
using bench_support::Counting;

// A loaded window on a deck of kCards unlearned cards, at card `card`.
struct Window {
    study::PlainControls ctl;
    Answering messages;
    Counting random;
    study::TForm1 form{ctl.Binder(), messages, random};

    explicit Window(int card) {
        form.Deck.Add("Benchmark deck");
        form.Deck.Add(std::to_string(kCards));
        form.Deck.Add("12");
        for (int k = 1; k <= kCards; ++k) {
            const std::string n = std::to_string(k);
            // "りんご" and "果物" in code page 932, to make the lines look like a deck's.
            form.Deck.Add("question number " + n);
            form.Deck.Add("\x82\xE8\x82\xF1\x82\xB2 answer " + n);
            form.Deck.Add("\x89\xCA\x95\xA8|explanation of card " + n);
        }
        form.DisplayMode = study::ModeQuestion;
        form.CardIndex = 3 * card;
        form.QuestionNo = card;
        form.QuestionNoText = std::to_string(card);
        form.ShowCard();
    }
};

void BM_CopyDeckLines(benchmark::State& state) {
    Window w(0);
    for (auto _ : state) {
        deck::TStringList copy = w.form.Deck;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyDeckLines)->Unit(benchmark::kMicrosecond);

void BM_ShowCard(benchmark::State& state) {
    Window w(kCards / 2);
    for (auto _ : state) w.form.ShowCard();
}
BENCHMARK(BM_ShowCard)->Unit(benchmark::kMicrosecond);

void BM_Next(benchmark::State& state) {
    Window w(1);
    for (auto _ : state) w.form.SusumeruClick();
}
BENCHMARK(BM_Next)->Unit(benchmark::kMicrosecond);

void BM_NextRandom(benchmark::State& state) {
    Window w(1);
    w.form.N4Click();
    for (auto _ : state) w.form.SusumeruClick();
}
BENCHMARK(BM_NextRandom)->Unit(benchmark::kMicrosecond);

void BM_Back(benchmark::State& state) {
    Window w(kCards);
    for (auto _ : state) w.form.ModoruClick();
}
BENCHMARK(BM_Back)->Unit(benchmark::kMicrosecond);

// Card 1: every later line moves down, the worst case.
void BM_Memorised(benchmark::State& state) {
    Window w(1);
    for (auto _ : state) w.form.SakujoClick();
}
BENCHMARK(BM_Memorised)->Unit(benchmark::kMicrosecond);

void BM_Swap(benchmark::State& state) {
    Window w(kCards / 2);
    for (auto _ : state) w.form.Button6Click();
}
BENCHMARK(BM_Swap)->Unit(benchmark::kMicrosecond);

// A new first card: every line after the header moves up.
void BM_Add(benchmark::State& state) {
    Window w(kCards / 2);
    w.ctl.Memo1.SetText("typed question\r\nsecond line");
    w.ctl.Memo2.SetText("typed answer");
    w.ctl.Memo3.SetText("typed explanation");
    for (auto _ : state) {
        state.PauseTiming();
        w.ctl.Memo1.SetText("typed question\r\nsecond line");
        state.ResumeTiming();
        w.form.Add1Click();
    }
}
BENCHMARK(BM_Add)->Unit(benchmark::kMicrosecond);

void BM_Change(benchmark::State& state) {
    Window w(kCards / 2);
    for (auto _ : state) w.form.Change1Click();
}
BENCHMARK(BM_Change)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
