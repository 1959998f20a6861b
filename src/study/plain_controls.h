// The window's controls as plain values, for running the study commands
// without a window. Each control keeps exactly what the interfaces of
// controls.h expose, plus setters a driver needs (a button's enabled state,
// the seconds box's text) and the name of the control that has the focus.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deck/code_page.h"
#include "study/controls.h"
#include "study/font.h"

namespace study {

// Which control has the keyboard focus, by name; shared by the controls of
// one window.
class FocusTracker {
public:
    const std::string& Focused() const { return focused_; }
    void Take(const std::string& name) { focused_ = name; }

private:
    std::string focused_;
};

class PlainWindow final : public IWindow {
public:
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& s) override { caption_ = s; }

private:
    std::string caption_;
};

// A multi-line box. The whole text has CR LF between lines; the displayed
// lines are the text cut at each CR LF and, with a wrap width, each of those
// cut again after at most that many bytes (a character of several bytes is
// never split, in the code page the box is bound to). The empty line after
// a final CR LF is not counted.
class PlainBox final : public IBox {
public:
    explicit PlainBox(std::string name = "", FocusTracker* focus = nullptr);

    // Appends `line` + CR LF, or CR LF + `line` when the last line holds text
    // without a final break.
    void AppendLine(const std::string& line) override;
    // Each line appended as AppendLine appends it.
    void AppendLines(std::span<const std::string_view> lines) override;
    int LineCount() const override;
    // At most deck::kMaxLineRead bytes of displayed line i; empty when there
    // is no line i.
    std::string Line(int i) const override;

    std::string Text() const override { return text_; }
    void SetText(const std::string& s) override;
    bool Visible() const override { return visible_; }
    void SetVisible(bool v) override { visible_ = v; }
    FontSpec Font() const override { return font_; }
    void SetFont(const FontSpec& f) override { font_ = f; }
    // A plain box holds bytes only: what a person would have typed beyond
    // the code page is told to it.
    std::string CharactersLost() const override { return lost_; }
    void SetCharactersLost(std::string utf8) { lost_ = std::move(utf8); }

    bool Enabled() const override { return enabled_; }
    void SetFocus() override;

    void SetEnabled(bool e) { enabled_ = e; }
    // Width of the box in bytes; 0 means no wrapping.
    void SetWrapWidth(std::size_t bytes);
    // The code page the box's text is in: the one at `cp` from now on (the
    // form's, which binds it); code page 932 until bound.
    void BindCodePage(const deck::CodePage& cp);
    std::size_t WrapWidth() const { return wrapWidth_; }
    // Every displayed line whole, without the read limit of Line().
    const std::vector<std::string>& DisplayedLines() const;
    const std::string& Name() const { return name_; }

private:
    void Invalidate() { linesValid_ = false; }

    std::string name_;
    FocusTracker* focus_;
    std::string text_;
    bool visible_ = true;
    bool enabled_ = true;
    FontSpec font_;
    std::size_t wrapWidth_ = 0;
    const deck::CodePage* codePage_ = nullptr;
    std::string lost_;
    mutable std::vector<std::string> lines_;
    mutable bool linesValid_ = true;
};

class PlainLabel final : public ILabel {
public:
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& s) override { caption_ = s; }

private:
    std::string caption_;
};

class PlainButton final : public IButton {
public:
    explicit PlainButton(std::string name = "", FocusTracker* focus = nullptr)
        : name_(std::move(name)), focus_(focus) {}

    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool e) override { enabled_ = e; }
    // Records the focus even on a disabled button, so that a command that
    // skips the enabled check shows up in a test.
    void SetFocus() override;
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& s) override { caption_ = s; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    FocusTracker* focus_;
    bool enabled_ = true;
    std::string caption_;
};

class PlainMenuItem final : public IMenuItem {
public:
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool e) override { enabled_ = e; }
    bool Checked() const override { return checked_; }
    void SetChecked(bool c) override { checked_ = c; }

private:
    bool enabled_ = true;
    bool checked_ = false;
};

class PlainTextField final : public ITextField {
public:
    std::string Text() const override { return text_; }
    void SetText(const std::string& s) { text_ = s; }

private:
    std::string text_;
};

// The plain control that stands for each interface of controls.h.
template <class Interface> struct PlainOf;
template <> struct PlainOf<IWindow> { using type = PlainWindow; };
template <> struct PlainOf<IBox> { using type = PlainBox; };
template <> struct PlainOf<ILabel> { using type = PlainLabel; };
template <> struct PlainOf<IButton> { using type = PlainButton; };
template <> struct PlainOf<IMenuItem> { using type = PlainMenuItem; };
template <> struct PlainOf<ITextField> { using type = PlainTextField; };

// One plain control for each control of the main window's design that the
// study logic can reach, starting with the design's captions, texts, box
// fonts and enabled states (before start-up runs).
class PlainControls {
public:
    PlainControls();
    PlainControls(const PlainControls&) = delete;
    PlainControls& operator=(const PlainControls&) = delete;

    // The interface pointers, for TForm1; the boxes turn text with `cp`, the
    // form's code page, from now on.
    Controls Bind(const deck::CodePage& cp);
    // Bind as TForm1 calls it when it is made.
    auto Binder() {
        return [this](const deck::CodePage& cp) { return Bind(cp); };
    }
    // Name of the control that last took the focus; empty when none has.
    const std::string& Focused() const { return focus.Focused(); }

    // The controls by design name; std::out_of_range for a name the design
    // has no such control of.
    PlainBox& Box(const std::string& name) { return boxes_.at(name); }
    PlainLabel& Label(const std::string& name) { return labels_.at(name); }
    PlainButton& Button(const std::string& name) { return buttons_.at(name); }
    PlainMenuItem& MenuItem(const std::string& name) { return items_.at(name); }

    FocusTracker focus;

private:
    // One control for each row of the design of the kinds `T` stands for.
    template <class T>
    static std::map<std::string, T> Make(FocusTracker* focus);
    // The plain control behind `Interface` of the design name `name`.
    template <class Interface>
    typename PlainOf<Interface>::type& Plain(const char* name);

    PlainWindow window_;
    PlainTextField secondsBox_;
    std::map<std::string, PlainBox> boxes_ = Make<PlainBox>(&focus);
    std::map<std::string, PlainLabel> labels_ = Make<PlainLabel>(&focus);
    std::map<std::string, PlainButton> buttons_ = Make<PlainButton>(&focus);
    std::map<std::string, PlainMenuItem> items_ = Make<PlainMenuItem>(&focus);

public:
    // The controls the study logic reaches, by the names it knows them by
    // (the list of controls.h).
#define KARTEVA_PLAIN_MEMBER(Interface, name) \
    typename PlainOf<Interface>::type& name = Plain<Interface>(names::name);
    KARTEVA_STUDY_CONTROLS(KARTEVA_PLAIN_MEMBER)
#undef KARTEVA_PLAIN_MEMBER
};

// The design fonts of the boxes, from the design table: "ＭＳ Ｐゴシック",
// Shift-JIS character set. Box 1: 21 px, green, bold. Box 2: 16 px, maroon.
// Box 3: 16 px, navy.
FontSpec DesignFontMemo1();
FontSpec DesignFontMemo2();
FontSpec DesignFontMemo3();

}  // namespace study
