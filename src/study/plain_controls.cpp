/*
 * Stands in for the main window's widgets with in-memory objects, so the study logic can run
 * against plain values. Making a PlainControls first fills the maps with one control per matching
 * row of the design table, then points named references at them, and last copies captions, texts,
 * fonts and enabled states from the same rows. Bind then hands out pointers to those controls and
 * ties the boxes to a code page. A box stores one string; its displayed lines are a cache that
 * changes to text, wrap width or code page drop and DisplayedLines rebuilds on demand.
 */
#include "study/plain_controls.h"

#include <string_view>
#include <tuple>
#include <type_traits>

#include "deck/card_text.h"
#include "deck/code_page.h"
#include "deck/codec.h"
#include "study/design.h"
#include "study/design_text.h"

namespace study {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Cuts one line of text (no CR LF inside) into the lines a box of `width`
// bytes displays; a character of several bytes moves whole to the next
// line. A line always takes at least one character, even one wider than the
// box.
void WrapInto(std::string_view line, std::size_t width, deck::CodePage cp, std::vector<std::string>& out) {
    // Also covers the empty line, which has to give one empty entry; the loop below would give
    // none.
    if (width == 0 || line.size() <= width) {
        out.emplace_back(line);
        return;
    }
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t end = pos;
        while (end < line.size()) {
            const std::size_t len = deck::CharacterLength(
                reinterpret_cast<const unsigned char*>(line.data()) + end, line.size() - end, cp);
            // With width 3 and two double-byte characters, the second would make 4 bytes, so the
            // lines are 2 and 2 bytes. With width 1 the first character already fails while end
            // equals pos; taking it anyway moves pos forward, without which the outer loop would
            // never finish.
            if (end - pos + len > width) {
                if (end == pos) end += len;
                break;
            }
            end += len;
        }
        out.emplace_back(line.substr(pos, end - pos));
        pos = end;
    }
}

// A control made without a tracker accepts SetFocus and records nothing.
void Focus(FocusTracker* focus, const std::string& name) {
    if (focus != nullptr) focus->Take(name);
}

}  // namespace

PlainBox::PlainBox(std::string name, FocusTracker* focus)
    : name_(std::move(name)), focus_(focus) {}

void PlainBox::AppendLine(const std::string& line) {
    const std::string_view one[] = {line};
    AppendLines(one);
}

void PlainBox::AppendLines(std::span<const std::string_view> lines) {
    std::size_t size = text_.size();
    // Exact in both branches below, since each adds the line and one CR LF: "ab" and "c" add 4 + 3
    // = 7 bytes.
    for (std::string_view line : lines) size += line.size() + kCrLf.size();
    text_.reserve(size);
    for (std::string_view line : lines) {
        // Tested again for each line, because the previous one changed the text. Appending "b" and
        // "c" to "a" gives "a\r\nb\r\nc", still without a final break; appended to an empty box
        // they give "b\r\nc\r\n".
        const bool atLineStart =
            text_.empty() || std::string_view(text_).ends_with(kCrLf);
        if (atLineStart) {
            text_ += line;
            text_ += kCrLf;
        } else {
            text_ += kCrLf;
            text_ += line;
        }
    }
    Invalidate();
}

// The reference is to the cache itself, so its contents are replaced by the first call after a
// change; copy the lines to keep them across edits.
const std::vector<std::string>& PlainBox::DisplayedLines() const {
    if (linesValid_) return lines_;
    lines_.clear();
    std::string_view rest = text_;
    const deck::CodePage cp = codePage_ != nullptr ? *codePage_ : deck::CodePage::Cp932;
    // Every line up to a CR LF; what follows the last CR LF is a line only
    // when it holds text.
    for (;;) {
        // "a\r\n\r\nb" gives "a", "" and "b", while "a\r\n" gives just "a".
        const auto br = rest.find(kCrLf);
        if (br == std::string_view::npos) {
            if (!rest.empty()) WrapInto(rest, wrapWidth_, cp, lines_);
            break;
        }
        WrapInto(rest.substr(0, br), wrapWidth_, cp, lines_);
        rest.remove_prefix(br + kCrLf.size());
    }
    linesValid_ = true;
    return lines_;
}

int PlainBox::LineCount() const { return static_cast<int>(DisplayedLines().size()); }

std::string PlainBox::Line(int i) const {
    const auto& lines = DisplayedLines();
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return {};
    const std::string& line = lines[static_cast<std::size_t>(i)];
    return line.substr(0, deck::kMaxLineRead);
}

void PlainBox::SetText(const std::string& s) {
    text_ = s;
    // The note on lost characters belongs to the replaced text. AppendLines leaves it in place.
    lost_.clear();
    Invalidate();
}

void PlainBox::SetFocus() { Focus(focus_, name_); }

void PlainBox::SetWrapWidth(std::size_t bytes) {
    wrapWidth_ = bytes;
    Invalidate();
}

void PlainBox::BindCodePage(const deck::CodePage& cp) {
    // Keeps the address, not the value, so the code page object must outlive later rebuilds of the
    // lines.
    codePage_ = &cp;
    Invalidate();
}

void PlainButton::SetFocus() { Focus(focus_, name_); }

namespace {

using design::Kind;

// The pointer argument of Holds and MakeOne is a tag that picks the overload for a control type;
// Make passes null and it is never read.
bool Holds(const PlainBox*, Kind k) { return k == Kind::Box; }
bool Holds(const PlainLabel*, Kind k) {
    return k == Kind::Label || k == Kind::Counter || k == Kind::Status;
}
bool Holds(const PlainButton*, Kind k) { return k == Kind::Button; }
bool Holds(const PlainMenuItem*, Kind k) { return k == Kind::MenuItem; }

PlainBox MakeOne(const PlainBox*, const design::Control& row, FocusTracker* focus) {
    return PlainBox(row.name, focus);
}
PlainLabel MakeOne(const PlainLabel*, const design::Control&, FocusTracker*) { return {}; }
PlainButton MakeOne(const PlainButton*, const design::Control& row, FocusTracker* focus) {
    return PlainButton(row.name, focus);
}
PlainMenuItem MakeOne(const PlainMenuItem*, const design::Control&, FocusTracker*) { return {}; }

// The design's texts as the window starts, in code page 932.
constexpr deck::CodePage kStartCodePage = deck::CodePage::Cp932;

std::string Text(const char* utf8) { return deck::FromUtf8(utf8, kStartCodePage); }

}  // namespace

// Runs while the members are being initialised, before the constructor body. Rows of other kinds
// are skipped, and if a name came twice, emplace would keep the first control.
template <class T>
std::map<std::string, T> PlainControls::Make(FocusTracker* focus) {
    std::map<std::string, T> made;
    for (const design::Control& row : design::ControlsOf(design::Window::Form1)) {
        if (!Holds(static_cast<const T*>(nullptr), row.kind)) continue;
        made.emplace(std::piecewise_construct, std::forward_as_tuple(row.name),
                     std::forward_as_tuple(MakeOne(static_cast<const T*>(nullptr), row, focus)));
    }
    return made;
}

// Called by the initialisers of the named references, which are declared after the maps and so
// find them filled. A listed name missing from its map makes at() throw out of the constructor.
// The window and the seconds box exist once each, so their name is ignored. The branches must be
// if constexpr, as each returns a different type.
template <class Interface>
typename PlainOf<Interface>::type& PlainControls::Plain(const char* name) {
    if constexpr (std::is_same_v<Interface, IWindow>) {
        return window_;
    } else if constexpr (std::is_same_v<Interface, ITextField>) {
        return secondsBox_;
    } else if constexpr (std::is_same_v<Interface, IBox>) {
        return Box(name);
    } else if constexpr (std::is_same_v<Interface, ILabel>) {
        return Label(name);
    } else if constexpr (std::is_same_v<Interface, IButton>) {
        return Button(name);
    } else {
        return MenuItem(name);
    }
}

FontSpec DesignFontMemo1() { return design::BoxFont(design::Row(design::Window::Form1, names::Memo1)); }
FontSpec DesignFontMemo2() { return design::BoxFont(design::Row(design::Window::Form1, names::Memo2)); }
FontSpec DesignFontMemo3() { return design::BoxFont(design::Row(design::Window::Form1, names::Memo3)); }

// Each lookup by name here succeeds because Make built the maps from these same rows. The window
// and the combo box are in no map and are reached through their members.
PlainControls::PlainControls() {
    for (const design::Control& row : design::ControlsOf(design::Window::Form1)) {
        const std::string name = row.name;
        switch (row.kind) {
            case Kind::Window:
                Form1.SetCaption(Text(row.text));
                break;
            case Kind::Box: {
                PlainBox& box = Box(name);
                SetDesignText(box, row.text, kStartCodePage);
                box.SetFont(design::BoxFont(row));
                box.SetEnabled(row.enabled);
                break;
            }
            case Kind::Label:
            case Kind::Counter:
            case Kind::Status:
                Label(name).SetCaption(Text(row.text));
                break;
            case Kind::Button:
                Button(name).SetCaption(Text(row.text));
                Button(name).SetEnabled(row.enabled);
                break;
            case Kind::MenuItem:
                MenuItem(name).SetEnabled(row.enabled);
                break;
            case Kind::ComboBox:
                ComboBox1.SetText(Text(row.text));
                break;
            default:
                break;
        }
    }
}

Controls PlainControls::Bind(const deck::CodePage& cp) {
    // Goes through the whole map, so boxes outside the control list get the code page too.
    for (auto& [name, box] : boxes_) box.BindCodePage(cp);
    Controls c;
// Each name is a reference, so its address is that of the control inside this object; the returned
// pointers are valid only while this PlainControls lives.
#define KARTEVA_BIND_FIELD(Interface, name) c.name = &name;
    KARTEVA_STUDY_CONTROLS(KARTEVA_BIND_FIELD)
#undef KARTEVA_BIND_FIELD
    return c;
}

}  // namespace study
