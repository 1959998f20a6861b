// What the study logic may touch of the window's controls, and nothing more.
// The Qt window implements these over widgets; plain_controls.h implements
// them as plain values for running without a window.
#pragma once

#include <string>

#include "deck/card_text.h"
#include "study/font.h"

namespace study {

// A control that can take the keyboard focus.
class IFocusable {
public:
    virtual ~IFocusable() = default;
    virtual bool Enabled() const = 0;
    virtual void SetFocus() = 0;
};

// Moves the focus to `c` only when it is enabled; otherwise nothing happens.
inline void FocusTo(IFocusable& c) {
    if (c.Enabled()) c.SetFocus();
}

class IWindow {
public:
    virtual ~IWindow() = default;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& s) = 0;
};

// A multi-line box. Whole text has CR LF between lines; its lines are the
// displayed lines (a wrapped line counts as several).
class IBox : public deck::ILineBox, public IFocusable {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& s) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool v) = 0;
    virtual FontSpec Font() const = 0;
    virtual void SetFont(const FontSpec& f) = 0;
    // The characters typed into the box that the form's code page cannot
    // hold (Text() has "?" for each), each once, in UTF-8; none in UTF-8.
    virtual std::string CharactersLost() const = 0;
};

class ILabel {
public:
    virtual ~ILabel() = default;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& s) = 0;
};

class IButton : public IFocusable {
public:
    virtual void SetEnabled(bool e) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& s) = 0;
};

class IMenuItem {
public:
    virtual ~IMenuItem() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool e) = 0;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool c) = 0;
};

class ITextField {
public:
    virtual ~ITextField() = default;
    virtual std::string Text() const = 0;
};

// The controls of the main window that the logic reaches, by their names.
struct Controls {
    IWindow* Form1 = nullptr;
    IBox* Memo1 = nullptr;
    IBox* Memo2 = nullptr;
    IBox* Memo3 = nullptr;
    ILabel* Label4 = nullptr;
    ILabel* nmon = nullptr;
    ILabel* kmon = nullptr;
    ILabel* zmon = nullptr;
    ILabel* Panel4 = nullptr;
    IButton* Susumeru = nullptr;
    IButton* Miru = nullptr;
    IButton* Button2 = nullptr;
    IButton* Button3 = nullptr;
    IButton* Sakujo = nullptr;
    IButton* BitBtn2 = nullptr;
    IMenuItem* Modoru = nullptr;
    IMenuItem* N2 = nullptr;
    IMenuItem* N3 = nullptr;
    IMenuItem* N4 = nullptr;
    ITextField* ComboBox1 = nullptr;
};

// Calls visit(name, field) for every field of `c`, with the design name of
// its control: the one place that ties a field to its control.
template <class Visit>
void ForEachField(Controls& c, Visit&& visit) {
    visit("Form1", c.Form1);
    visit("Memo1", c.Memo1);
    visit("Memo2", c.Memo2);
    visit("Memo3", c.Memo3);
    visit("Label4", c.Label4);
    visit("nmon", c.nmon);
    visit("kmon", c.kmon);
    visit("zmon", c.zmon);
    visit("Panel4", c.Panel4);
    visit("Susumeru", c.Susumeru);
    visit("Miru", c.Miru);
    visit("Button2", c.Button2);
    visit("Button3", c.Button3);
    visit("Sakujo", c.Sakujo);
    visit("BitBtn2", c.BitBtn2);
    visit("Modoru", c.Modoru);
    visit("N2", c.N2);
    visit("N3", c.N3);
    visit("N4", c.N4);
    visit("ComboBox1", c.ComboBox1);
}

}  // namespace study
