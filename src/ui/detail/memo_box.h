// The text boxes Memo1 to Memo3: a plain-text editor without border or
// scroll bars, word-wrapped at its width, holding lines in the form's code
// page.
#pragma once

#include <QString>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deck/code_page.h"
#include "study/controls.h"
#include "study/font.h"
#include "ui/detail/text_area.h"

class QTextBlock;
class QTimer;

namespace ui {

class PitchedLayout;

// The study logic reaches a box through BoxControl, below.
class MemoBox : public TextArea {
public:
    MemoBox(const study::FontSpec& font, const QRect& geometry, QWidget* parent);

    // Lines are the displayed lines, wrapped ones included.
    void AppendLine(const std::string& line);
    // Appends the lines in one step, with the text, lines and bytes that
    // AppendLine gives each of them in turn.
    void AppendLines(std::span<const std::string_view> lines);
    int LineCount() const;
    std::string Line(int i) const;

    // The whole text as bytes of the box's code page with CR LF between
    // lines.
    std::string Text() const;
    void SetText(const std::string& s);
    // The box's font as the study logic knows it; setting it sets the
    // widget's font and text colour.
    const study::FontSpec& BoxFont() const { return font_; }
    void SetBoxFont(const study::FontSpec& f);

    // The code page of the box's bytes: the one at `cp` from now on (the
    // form's, which a Load changes); code page 932 until bound.
    void BindCodePage(const deck::CodePage& cp) { codePage_ = &cp; }
    deck::CodePage CodePageNow() const { return codePage_ != nullptr ? *codePage_ : deck::CodePage::Cp932; }

    // The width the text wraps at, in pixels.
    int WrapWidth() const;
    // The distance between two lines in pixels, or 0 where the face's own
    // line height sets it.
    int LinePitch() const;

    // Whether the lines are read: what Line and LineCount give comes
    // without laying anything out.
    bool LinesRead() const { return linesValid_ && linesWidth_ == WrapWidth(); }

    // The field the box's lines give now (study::IBox::TakeField): read at
    // once when the lines are read or an input method's reading shows in the
    // box; otherwise when first asked for, or before the box's text, font
    // or width next changes, whichever comes first.
    std::shared_ptr<study::BoxField> TakeField() const;

protected:
    void BeforeActedOn() const override { ReadLaterFields(); }
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    class Programmatic;
    class LaterField;
    // A block of a text being set: the bytes it was given and their text
    // (`given` false: a block left without, the empty one after a break).
    struct Given {
        std::string bytes;
        QString text;
        bool given = false;
    };

    // Sets the document to `text`, whose blocks are `blocks` in order, in
    // steps (see SetTextInSteps).
    void SetWhole(QString text, std::vector<Given> blocks);
    void PutWhole(const QString& text, std::vector<Given>& blocks);

    // The displayed lines' bytes (at most deck::kMaxLineRead of each), read
    // from the layout once per change of the text, the font or the width.
    const std::vector<std::string>& DisplayLines() const;
    void BuildDisplayLines() const;
    std::string BlockBytes(const QTextBlock& block, int start, int length) const;
    void Remember(QTextBlock block, const std::string& bytes, QString text);
    void OnContentsChange(int position, int removed, int added);
    // Reads the lines of a shown box while the program waits (see
    // LayOutAhead), from the first block on.
    void ReadAhead();
    void LayOutAhead();
    // Reads the fields taken for later (see TakeField); called before
    // anything changes the lines.
    void ReadLaterFields() const noexcept;

    // Sets the widget's font: the box's, unshaped or not.
    void ApplyFont();

    study::FontSpec font_;
    // A long text the program sets that needs no shaping (ui::NeedsShaping)
    // is laid out without: shaping a megabyte of Japanese takes Qt three
    // times as long as the rest of its layout, for the same glyphs.
    bool unshaped_ = false;
    const deck::CodePage* codePage_ = nullptr;
    PitchedLayout* layout_ = nullptr;
    bool programmatic_ = false;
    mutable std::vector<std::string> lines_;
    mutable bool linesValid_ = false;
    mutable int linesWidth_ = -1;
    // The viewport width the document was last laid out at.
    int laidOutWidth_ = -1;
    // The next step of reading ahead, and the block it starts at (-1: every
    // block is laid out, the lines are read next).
    QTimer* ahead_ = nullptr;
    int aheadBlock_ = 0;
    // The fields taken and not read yet.
    mutable std::vector<std::weak_ptr<LaterField>> later_;
};

// A box as the study logic reaches it.
class BoxControl final : public study::IBox {
public:
    explicit BoxControl(MemoBox* box) : box_(box) {}

    void AppendLine(const std::string& line) override { box_->AppendLine(line); }
    void AppendLines(std::span<const std::string_view> lines) override {
        box_->AppendLines(lines);
    }
    int LineCount() const override { return box_->LineCount(); }
    std::string Line(int i) const override { return box_->Line(i); }
    std::shared_ptr<study::BoxField> TakeField() const override { return box_->TakeField(); }
    bool Enabled() const override { return box_->isEnabled(); }
    void SetFocus() override { box_->setFocus(Qt::OtherFocusReason); }
    std::string Text() const override { return box_->Text(); }
    void SetText(const std::string& s) override { box_->SetText(s); }
    bool Visible() const override { return !box_->isHidden(); }
    void SetVisible(bool v) override { box_->setVisible(v); }
    study::FontSpec Font() const override { return box_->BoxFont(); }
    void SetFont(const study::FontSpec& f) override { box_->SetBoxFont(f); }
    std::string CharactersLost() const override;

private:
    MemoBox* box_;
};

}  // namespace ui
