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

class MemoBox : public TextArea, public study::IBox {
public:
    MemoBox(const study::FontSpec& font, const QRect& geometry, QWidget* parent);

    // deck::ILineBox. Lines are the displayed lines, wrapped ones included.
    void AppendLine(const std::string& line) override;
    int LineCount() const override;
    std::string Line(int i) const override;

    // study::IBox
    bool Enabled() const override { return isEnabled(); }
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }
    std::string Text() const override;
    void SetText(const std::string& s) override;
    bool Visible() const override { return !isHidden(); }
    void SetVisible(bool v) override { setVisible(v); }
    study::FontSpec Font() const override { return font_; }
    void SetFont(const study::FontSpec& f) override;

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

}  // namespace ui
