// The text boxes Memo1 to Memo3: a plain-text editor without border or
// scroll bars, word-wrapped at its width, holding code-page-932 lines.
#pragma once

#include <string>
#include <vector>

#include "study/controls.h"
#include "study/font.h"
#include "ui/text_area.h"

class QTextBlock;

namespace ui {

class PitchedLayout;

// The study logic reaches a box through BoxControl, below.
class MemoBox : public TextArea {
public:
    MemoBox(const study::FontSpec& font, const QRect& geometry, QWidget* parent);

    // Lines are the displayed lines, wrapped ones included.
    void AppendLine(const std::string& line);
    int LineCount() const;
    std::string Line(int i) const;

    // The whole text as code-page-932 bytes with CR LF between lines.
    std::string Text() const;
    void SetText(const std::string& s);
    // The box's font as the study logic knows it; setting it sets the
    // widget's font and text colour.
    const study::FontSpec& BoxFont() const { return font_; }
    void SetBoxFont(const study::FontSpec& f);

    // The width the text wraps at, in pixels.
    int WrapWidth() const;
    // The distance between two lines in pixels, or 0 where the face's own
    // line height sets it.
    int LinePitch() const;

protected:
    void changeEvent(QEvent* e) override;

private:
    // One displayed line: a piece of a text block (a line of the text).
    struct DisplayLine {
        int block;
        int start;   // in UTF-16 units of the block's text
        int length;
    };
    class Programmatic;

    const std::vector<DisplayLine>& DisplayLines() const;
    void BuildDisplayLines() const;
    std::string BlockBytes(const QTextBlock& block, int start, int length) const;
    void Remember(QTextBlock block, const std::string& bytes);
    void OnContentsChange(int position, int removed, int added);

    study::FontSpec font_;
    PitchedLayout* layout_ = nullptr;
    bool programmatic_ = false;
    mutable std::vector<DisplayLine> lines_;
    mutable bool linesValid_ = false;
    mutable int linesWidth_ = -1;
};

// A box as the study logic reaches it.
class BoxControl final : public study::IBox {
public:
    explicit BoxControl(MemoBox* box) : box_(box) {}

    void AppendLine(const std::string& line) override { box_->AppendLine(line); }
    int LineCount() const override { return box_->LineCount(); }
    std::string Line(int i) const override { return box_->Line(i); }
    bool Enabled() const override { return box_->isEnabled(); }
    void SetFocus() override { box_->setFocus(Qt::OtherFocusReason); }
    std::string Text() const override { return box_->Text(); }
    void SetText(const std::string& s) override { box_->SetText(s); }
    bool Visible() const override { return !box_->isHidden(); }
    void SetVisible(bool v) override { box_->setVisible(v); }
    study::FontSpec Font() const override { return box_->BoxFont(); }
    void SetFont(const study::FontSpec& f) override { box_->SetBoxFont(f); }

private:
    MemoBox* box_;
};

}  // namespace ui
