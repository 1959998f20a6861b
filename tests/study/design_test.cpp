// The design table holds together: every name once per window, parents
// before their children, one place in the Tab order each, mnemonics and
// shortcuts that agree, the key that runs an item being the first of its
// kind in menu order, texts the code page can hold, and a row of the right
// kind behind every control the study logic reaches.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "deck/codec.h"
#include "study/controls.h"
#include "study/design.h"

namespace {

using study::design::Control;
using study::design::Kind;
using study::design::Tab;
using study::design::Window;

// The per-window tests loop over this list, so a new window is checked by them only once it is
// added here.
constexpr Window kWindows[] = {Window::Form1, Window::AboutBox};

// Names need to be unique within a window only: Panel1 exists in both.
TEST(Design, EachWindowStartsWithItsOwnRowAndNamesEachControlOnce) {
    for (Window w : kWindows) {
        const auto rows = study::design::ControlsOf(w);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().kind, Kind::Window);
        std::set<std::string> seen;
        for (const Control& c : rows) {
            EXPECT_TRUE(seen.insert(c.name).second) << c.name;
            if (&c != &rows.front()) {
                EXPECT_NE(c.kind, Kind::Window) << c.name;
            }
        }
    }
}

// `before` holds only rows already passed, so a parent listed after its child is not found and the
// test fails.
TEST(Design, ParentsComeBeforeTheirChildrenAndCanHoldThem) {
    for (Window w : kWindows) {
        std::map<std::string, Kind> before;
        for (const Control& c : study::design::ControlsOf(w)) {
            SCOPED_TRACE(c.name);
            if (c.parent != nullptr) {
                // Has to be an ASSERT: looking up a missing parent with [] on the next line would
                // insert a default Kind and go on with it.
                ASSERT_TRUE(before.count(c.parent)) << "parent " << c.parent;
                const Kind p = before[c.parent];
                // Menus hang on the bar and items on a menu, so a submenu is not allowed; anything
                // else with a parent sits in a panel.
                switch (c.kind) {
                    case Kind::Menu: EXPECT_EQ(p, Kind::MenuBar); break;
                    case Kind::MenuItem:
                    case Kind::Separator: EXPECT_EQ(p, Kind::Menu); break;
                    default: EXPECT_EQ(p, Kind::Panel); break;
                }
            } else {
                EXPECT_NE(c.kind, Kind::MenuItem);
                EXPECT_NE(c.kind, Kind::Menu);
            }
            before[c.name] = c.kind;
        }
    }
}

TEST(Design, TabOrderHasEachPlaceOnceWithTheStopsFirst) {
    for (Window w : kWindows) {
        const auto order = study::design::TabOrder(w);
        std::set<int> places;
        // Set at the first skipped control and not reset within a window: Stop, Stop, Skipped
        // passes, while Stop, Skipped, Stop fails at the third.
        bool skippedSeen = false;
        for (const Control* c : order) {
            EXPECT_TRUE(places.insert(c->tabIndex).second) << c->name;
            if (c->tab == Tab::Skipped) skippedSeen = true;
            if (c->tab == Tab::Stop) {
                EXPECT_FALSE(skippedSeen) << c->name << " after a skipped one";
            }
        }
        // Controls that take no part in the order must carry -1, so that a leftover place cannot
        // be mistaken for a real one.
        for (const Control& c : study::design::ControlsOf(w)) {
            if (c.tab == Tab::None) {
                EXPECT_EQ(c.tabIndex, -1) << c.name;
            }
        }
    }
    const auto main = study::design::TabOrder(Window::Form1);
    ASSERT_FALSE(main.empty());
    EXPECT_STREQ(main.front()->name, "Yomikomi") << "the first Tab stop has the focus at first";
}

// "記憶完了(&Q)" -> 'Q'; 0 when the caption has no mnemonic ("&&" is an "&").
char Mnemonic(std::string_view text) {
    // i + 1 < size leaves out a lone & at the end and also copes with an empty text, where size -
    // 1 would wrap around. Scanning bytes is enough, since no byte of a multi-byte UTF-8 character
    // equals &.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // Both signs are skipped, or the second would be read as the start of a mnemonic. In
        // "A&&B&C" i goes from 1 to 3 and the result is 'C'.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const char c = text[i + 1];
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

TEST(Design, AMnemonicOfAMenuOrButtonIsItsAltShortcut) {
    for (const Control& c : study::design::Controls()) {
        if (c.kind != Kind::Menu && c.kind != Kind::Button) continue;
        SCOPED_TRACE(c.name);
        // A menu or button needs a text here, because a string_view cannot be built from null.
        const char m = Mnemonic(c.text);
        if (m == 0) {
            EXPECT_EQ(c.shortcut, nullptr);
            continue;
        }
        ASSERT_NE(c.shortcut, nullptr);
        EXPECT_EQ(std::string(c.shortcut), std::string("Alt+") + m);
        ASSERT_NE(study::design::KeyThatRuns(c), nullptr);
        EXPECT_STREQ(study::design::KeyThatRuns(c), c.shortcut);
    }
}

// `taken` gathers the keys seen so far in row order. The first item with a key must run by it; a
// later one with the same key only shows it, and an item without a key must get null.
TEST(Design, AMenuKeyRunsTheFirstItemInMenuOrderThatShowsIt) {
    std::set<std::string> taken;
    for (const Control& c : study::design::ControlsOf(Window::Form1)) {
        if (c.kind != Kind::MenuItem || c.shortcut == nullptr) {
            if (c.kind == Kind::MenuItem) {
                EXPECT_EQ(study::design::KeyThatRuns(c), nullptr) << c.name;
            }
            continue;
        }
        SCOPED_TRACE(c.name);
        const bool first = taken.insert(c.shortcut).second;
        if (first) {
            ASSERT_NE(study::design::KeyThatRuns(c), nullptr);
            EXPECT_STREQ(study::design::KeyThatRuns(c), c.shortcut);
        } else {
            EXPECT_EQ(study::design::KeyThatRuns(c), nullptr) << "an earlier item takes " << c.shortcut;
        }
    }
    EXPECT_TRUE(taken.count("Ctrl+A")) << "K8 shows Add's key";
    // What a person meets: Ctrl+A, shown by both, runs Add; K8 has no key.
    const Control& add = study::design::Row(Window::Form1, "Add1");
    const Control& k8 = study::design::Row(Window::Form1, "K8");
    EXPECT_STREQ(study::design::KeyThatRuns(add), "Ctrl+A");
    EXPECT_STREQ(k8.shortcut, "Ctrl+A");
    EXPECT_EQ(study::design::KeyThatRuns(k8), nullptr);
}

// How each control is presented follows from its kind: the frames as
// groups, the counters and the status strip reading their text, the link by
// its address; everything else as the toolkit presents it.
TEST(Design, EachKindIsPresentedAsItsControlsAreRead) {
    using study::design::Presented;
    using study::design::PresentedAs;
    // Only controls that differ from Plain are listed; a new frame, counter or status strip in the
    // main window has to be added here too.
    const std::map<std::string, Presented> expected = {
        {"Panel1", Presented::Group},   {"Panel2", Presented::Group},  {"Panel3", Presented::Group},
        {"Label4", Presented::Counter}, {"nmon", Presented::Counter},  {"kmon", Presented::Counter},
        {"zmon", Presented::Counter},   {"Panel4", Presented::Status},
    };
    for (const Control& c : study::design::ControlsOf(Window::Form1)) {
        const auto it = expected.find(c.name);
        EXPECT_EQ(PresentedAs(c.kind), it != expected.end() ? it->second : Presented::Plain) << c.name;
    }
    const auto about = study::design::ControlsOf(Window::AboutBox);
    for (const Control& c : about) {
        const Presented want = std::string_view(c.name) == "Panel1"      ? Presented::Group
                               : std::string_view(c.name) == "URLLabel1" ? Presented::Link
                                                                         : Presented::Plain;
        EXPECT_EQ(PresentedAs(c.kind), want) << c.name;
    }
}

TEST(Design, EveryTextIsOneTheCodePageHolds) {
    for (const Control& c : study::design::Controls()) {
        for (const char* text : {c.text, c.hint, c.accessibleName, c.description}) {
            if (text == nullptr) continue;
            const std::string bytes = deck::Utf8ToCp932(text);
            // A '?' in the result is taken as a character the code page lacks, so a text with a
            // question mark of its own fails as well. A second byte in code page 932 starts at
            // 0x40, so '?' (0x3F) cannot be half of another character.
            EXPECT_EQ(bytes.find('?'), std::string::npos) << c.name << ": " << text;
        }
    }
}

TEST(Design, EveryControlTheLogicReachesHasARowOfItsKind) {
    study::Controls fields;
    // The lambda runs for each field that ForEachField hands over. The field's type is read inside
    // decltype, which evaluates nothing, so the pointers in `fields` are not followed.
    study::ForEachField(fields, [](const char* name, auto*& field) {
        SCOPED_TRACE(name);
        const Control* row = study::design::Find(Window::Form1, name);
        ASSERT_NE(row, nullptr);
        using Field = std::remove_reference_t<decltype(*field)>;
        if constexpr (std::is_same_v<Field, study::IBox>) {
            EXPECT_EQ(row->kind, Kind::Box);
        } else if constexpr (std::is_same_v<Field, study::IButton>) {
            EXPECT_EQ(row->kind, Kind::Button);
        } else if constexpr (std::is_same_v<Field, study::IMenuItem>) {
            EXPECT_EQ(row->kind, Kind::MenuItem);
        } else if constexpr (std::is_same_v<Field, study::ILabel>) {
            // One interface serves three kinds of row, so all three are accepted.
            EXPECT_TRUE(row->kind == Kind::Label || row->kind == Kind::Counter ||
                        row->kind == Kind::Status);
        }
    });
}

TEST(Design, EveryButtonAndItemRunsAHandlerAndNothingElseDoes) {
    for (const Control& c : study::design::Controls()) {
        SCOPED_TRACE(c.name);
        const bool clickable = c.kind == Kind::Button || c.kind == Kind::MenuItem;
        // One comparison checks both directions: a clickable row without a handler fails, and so
        // does a handler on any other row.
        EXPECT_EQ(c.handler != study::design::Handler::None, clickable);
    }
}

}  // namespace
