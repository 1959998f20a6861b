// An input method inside the test process, standing in for the platform's
// (the offscreen platform has none): it composes a reading in the focused
// field, converts and commits what it still holds when told to, and does
// with its reading on a reset what the desktop's input methods do: forget it
// (fcitx), or commit it a moment later (ibus with mozc, whose reading is
// committed by ibus itself, through the bus, when the input method is
// reset).
//
// The test program picks it (QT_IM_MODULE) before the application starts;
// Active() is null when another input method was picked.
#pragma once

#include <QString>

namespace test {

class FakeInputMethod {
public:
    // The input method of this process, or null.
    static FakeInputMethod* Active();

    enum class OnReset {
        Forget,
        CommitLater,
    };
    virtual void SetOnReset(OnReset what) = 0;
    // A commit after a reset is still to come.
    virtual bool Delivering() const = 0;

    // A reading typed: shown as pre-edit in the focused field.
    virtual void Type(const QString& reading) = 0;
    // Space and Enter: the reading converted to `result` and committed into
    // the field focused now; nothing when no reading is held.
    virtual void ConvertAndCommit(const QString& result) = 0;
    // The reading held, empty when none.
    virtual QString Reading() const = 0;
    // Whether Qt hands the focused field's keys to the input method.
    virtual bool TakesKeys() const = 0;
    // The input-method hints of the focused field.
    virtual int Hints() const = 0;

protected:
    ~FakeInputMethod() = default;
};

}  // namespace test
