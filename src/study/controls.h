// What the study logic may touch of the window's controls, and nothing more.
// The Qt window implements these over widgets; plain_controls.h implements
// them as plain values for running without a window.
#pragma once

#include <memory>
#include <string>
#include <utility>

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

// The field a box's lines gave when it was taken (deck::JoinBox of them).
class BoxField {
public:
    virtual ~BoxField() = default;
    // The field; a box that left reading its lines for later reads them now.
    virtual const std::string& Get() = 0;
};

// A field read when it was taken.
class ReadBoxField final : public BoxField {
public:
    explicit ReadBoxField(std::string field) : field_(std::move(field)) {}
    const std::string& Get() override { return field_; }

private:
    std::string field_;
};

// A multi-line box. Whole text has CR LF between lines; its lines are the
// displayed lines (a wrapped line counts as several).
class IBox : public deck::ILineBox, public IFocusable {
public:
    // The field the box's lines give now. A box whose lines would take long
    // to read (a long text not laid out yet) may read them later: when the
    // field is first asked for, and at the latest before anything changes
    // its text, its font or its width, so that the field is the one its
    // lines give now either way.
    virtual std::shared_ptr<BoxField> TakeField() const {
        return std::make_shared<ReadBoxField>(deck::JoinBox(*this));
    }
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

// The controls of the main window that the logic reaches: each one's
// interface and design name, once. The Controls struct, ForEachField, the
// names below and PlainControls' named members all come from this list;
// a control the logic comes to reach is one line here (and its row in the
// design table).
#define KARTEVA_STUDY_CONTROLS(X) \
    X(IWindow, Form1)             \
    X(IBox, Memo1)                \
    X(IBox, Memo2)                \
    X(IBox, Memo3)                \
    X(ILabel, Label4)             \
    X(ILabel, nmon)               \
    X(ILabel, kmon)               \
    X(ILabel, zmon)               \
    X(ILabel, Panel4)             \
    X(IButton, Susumeru)          \
    X(IButton, Miru)              \
    X(IButton, Button2)           \
    X(IButton, Button3)           \
    X(IButton, Sakujo)            \
    X(IButton, BitBtn2)           \
    X(IMenuItem, Modoru)          \
    X(IMenuItem, N2)              \
    X(IMenuItem, N3)              \
    X(IMenuItem, N4)              \
    X(ITextField, ComboBox1)

// The controls of the main window that the logic reaches, by their names.
struct Controls {
#define KARTEVA_CONTROL_FIELD(Interface, name) Interface* name = nullptr;
    KARTEVA_STUDY_CONTROLS(KARTEVA_CONTROL_FIELD)
#undef KARTEVA_CONTROL_FIELD
};

// The design names of those controls, for reaching their rows of the design
// table (study::design::Row) and their widgets.
namespace names {
#define KARTEVA_CONTROL_NAME(Interface, name) inline constexpr char name[] = #name;
KARTEVA_STUDY_CONTROLS(KARTEVA_CONTROL_NAME)
#undef KARTEVA_CONTROL_NAME
}  // namespace names

// Calls visit(name, field) for every field of `c`, with the design name of
// its control.
template <class Visit>
void ForEachField(Controls& c, Visit&& visit) {
#define KARTEVA_VISIT_FIELD(Interface, name) visit(names::name, c.name);
    KARTEVA_STUDY_CONTROLS(KARTEVA_VISIT_FIELD)
#undef KARTEVA_VISIT_FIELD
}

}  // namespace study
