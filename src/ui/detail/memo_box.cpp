#include "ui/detail/memo_box.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QResizeEvent>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>

#include "deck/card_text.h"
#include "deck/codec.h"
#include "deck/lead_bytes.h"
#include "deck/line_breaks.h"
#include "ui/fonts.h"
#include "ui/text_bridge.h"

namespace ui {
namespace {

// The space left and right of the text. There is none above it: the first
// line starts at the box's top, as the design's box has it, so that its
// lines fit whole.
constexpr int kSideMargin = 2;
constexpr std::string_view kCrLf = "\r\n";

// Reading ahead lays blocks out in steps of about this many milliseconds,
// so that a key or a paint never waits longer; the lines are read once the
// text has been left alone for kReadLinesAfterMs.
constexpr int kLayOutStepMs = 4;
constexpr int kReadLinesAfterMs = 250;

std::vector<int> UnitOffsets(const std::string& bytes, const QString& decoded, deck::CodePage cp);

// The bytes a text block was given, kept while the user leaves the block
// alone: bytes that decode alike (or not at all) then read back unchanged.
class OriginalBytes : public QTextBlockUserData {
public:
    OriginalBytes(QString text, std::string bytes) : text(std::move(text)), bytes(std::move(bytes)) {}

    // The byte offset of each UTF-16 unit of `text` (and of its end), the
    // bytes read in `cp`; empty when the bytes do not decode character by
    // character as they do whole. Worked out when a part of the block is
    // first read (a wrapped line), not when the block is given its text.
    const std::vector<int>& ByteAt(deck::CodePage cp) const {
        if (!byteAt_) byteAt_ = UnitOffsets(bytes, text, cp);
        return *byteAt_;
    }

    QString text;
    std::string bytes;

private:
    mutable std::optional<std::vector<int>> byteAt_;
};

// Byte offsets of the UTF-16 units of `decoded`, the decoding of `bytes` in
// `cp`.
std::vector<int> UnitOffsets(const std::string& bytes, const QString& decoded, deck::CodePage cp) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<int> at;
    at.reserve(static_cast<std::size_t>(decoded.size()) + 1);
    QString joined;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t len = deck::CharacterLength(p + pos, bytes.size() - pos, cp);
        const QString piece = FromCodePage(std::string_view(bytes).substr(pos, len), cp);
        for (qsizetype k = 0; k < piece.size(); ++k) {
            // One unit per byte (undecodable bytes), or one character for both.
            const std::size_t byte = piece.size() == static_cast<qsizetype>(len) ? pos + k : pos;
            at.push_back(static_cast<int>(byte));
        }
        joined += piece;
        pos += len;
    }
    at.push_back(static_cast<int>(bytes.size()));
    if (joined != decoded) return {};
    return at;
}

// The block's bytes when it still holds the text they were given as; null
// otherwise (typed over, or never given any).
const OriginalBytes* OriginalOf(const QTextBlock& block, const QString& text) {
    const auto* original = static_cast<const OriginalBytes*>(block.userData());
    return original != nullptr && original->text == text ? original : nullptr;
}

// The bytes in `cp` of units [start, start + length) of a block's `text`,
// whose original bytes are `original` (see OriginalOf).
std::string BytesOf(const QString& text, const OriginalBytes* original, int start, int length,
                    deck::CodePage cp) {
    if (original != nullptr) {
        if (start == 0 && length == text.size()) return original->bytes;
        const std::vector<int>& byteAt = original->ByteAt(cp);
        if (!byteAt.empty()) {
            const int from = byteAt[static_cast<std::size_t>(start)];
            const int to = byteAt[static_cast<std::size_t>(start + length)];
            return original->bytes.substr(static_cast<std::size_t>(from),
                                          static_cast<std::size_t>(to - from));
        }
    }
    // What the user typed: a line separator that got in some other way (an
    // input method) is a line break, as everywhere in the box.
    return ToCodePage(
        TextArea::AsTyped(text.mid(start, length)).replace(QLatin1Char('\n'), QLatin1String("\r\n")), cp);
}

}  // namespace

// Lays the lines out at a fixed pitch, when one is set, instead of the
// face's own line height. The design's face draws a character height's
// worth of pixels per line; the face that stands in for it is a pixel or two
// taller, which would cut the last line of every box.
//
// The plain-text layout places the lines itself, without any line-height
// setting; each block's lines are moved to the pitch once the layout has
// placed them, which is before anything asks for the block's rectangle (to
// paint it, to place the cursor or to find a point in it).
class PitchedLayout final : public QPlainTextDocumentLayout {
public:
    explicit PitchedLayout(QTextDocument* doc) : QPlainTextDocumentLayout(doc) {}

    void SetPitch(int pixels) {
        if (pixels == pitch_) return;
        pitch_ = pixels;
        // Laid out afresh (at the face's own heights) and moved to the new
        // pitch as each block is next asked for.
        requestUpdate();
    }
    int Pitch() const { return pitch_; }

    // Leaves blocks unlaid until a change that adds text has ended (see
    // blockBoundingRect); emptying the document first is a change too.
    void DeferUntilChanged() { deferring_ = true; }
    void EndDeferring() { deferring_ = false; }

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        // While the program sets the whole text, the editor's own text
        // setting asks for the block before its edit ends, which would lay
        // it out once more than needed (the edit lays it out again): nothing
        // of its place is used there, and for a long line that is most of
        // the start-up.
        if (deferring_ && block.isValid() && block.layout() != nullptr &&
            block.layout()->lineCount() == 0) {
            return {};
        }
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (pitch_ <= 0 || !block.isValid() || !block.isVisible()) return rect;
        // While the document is being cleared a block can be asked for
        // before it has a layout.
        QTextLayout* tl = block.layout();
        if (tl == nullptr) return rect;
        const int lines = tl->lineCount();
        for (int k = 0; k < lines; ++k) {
            QTextLine line = tl->lineAt(k);
            const QPointF at(line.position().x(), static_cast<qreal>(k) * pitch_);
            if (line.position() != at) line.setPosition(at);
        }
        qreal height = static_cast<qreal>(lines) * pitch_;
        if (!block.next().isValid()) height += document()->documentMargin();
        rect.setHeight(height);
        return rect;
    }

protected:
    void documentChanged(int from, int removed, int added) override {
        // A block keeps its shaped text once laid out. Otherwise the layout
        // throws it away at once, and placing the caret and every paint
        // (each blink of the caret) shape the whole paragraph again: for a
        // long line, twice the work of laying it out.
        const QTextBlock last = document()->findBlock(from + added);
        for (QTextBlock b = document()->findBlock(from); b.isValid(); b = b.next()) {
            b.layout()->setCacheEnabled(true);
            if (b == last) break;
        }
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
        if (added > 0) deferring_ = false;
    }

private:
    int pitch_ = 0;
    bool deferring_ = false;
};

// Marks changes made by the program (not typed by the user): they keep the
// given bytes and leave no undo step behind.
class MemoBox::Programmatic {
public:
    explicit Programmatic(MemoBox& box) : box_(box), was_(box.programmatic_) {
        box_.programmatic_ = true;
    }
    ~Programmatic() {
        box_.programmatic_ = was_;
        box_.linesValid_ = false;
        box_.ReadAhead();
        if (!was_) box_.document()->clearUndoRedoStacks();
    }
    Programmatic(const Programmatic&) = delete;
    Programmatic& operator=(const Programmatic&) = delete;

private:
    MemoBox& box_;
    bool was_;
};

// A field taken for later: the box reads it when it is asked for, or
// before the box's lines change.
class MemoBox::LaterField final : public study::BoxField {
public:
    explicit LaterField(const MemoBox& box) : box_(const_cast<MemoBox*>(&box)) {}

    const std::string& Get() override {
        if (!field_ && !error_ && box_) box_->ReadLaterFields();
        if (error_) std::rethrow_exception(error_);
        // None when the box went first: the window, and the command that
        // took the field, go with it.
        return field_.value();
    }
    void Read(const std::string& field) { field_ = field; }
    void Fail(std::exception_ptr error) { error_ = std::move(error); }

private:
    QPointer<MemoBox> box_;
    std::optional<std::string> field_;
    std::exception_ptr error_;
};

MemoBox::MemoBox(const study::FontSpec& font, const QRect& geometry, QWidget* parent)
    : TextArea(parent) {
    ahead_ = new QTimer(this);
    ahead_->setSingleShot(true);
    connect(ahead_, &QTimer::timeout, this, [this] { LayOutAhead(); });

    auto* doc = new QTextDocument(this);
    layout_ = new PitchedLayout(doc);
    doc->setDocumentLayout(layout_);
    setDocument(doc);
    setFrameShape(QFrame::NoFrame);
    // An as-needed scroll bar would narrow the wrap width while it shows.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    setViewportMargins(kSideMargin, 0, kSideMargin, 0);
    setGeometry(geometry);
    // The box's own size reaches its viewport now, not first when shown, and
    // the document is laid out at that width: text set before the box shows
    // (the greeting) is laid out once, at the width it is shown at.
    QResizeEvent sized(geometry.size(), geometry.size());
    QCoreApplication::sendEvent(this, &sized);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    laidOutWidth_ = viewport()->width();

    QPalette pal = palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    setPalette(pal);

    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                OnContentsChange(position, removed, added);
            });
    SetBoxFont(font);
}

std::shared_ptr<study::BoxField> MemoBox::TakeField() const {
    // A reading shown in the box is taken out of its lines, and goes (or is
    // committed) as soon as the box loses the focus to the question.
    if (LinesRead() || Composing()) {
        return std::make_shared<study::ReadBoxField>(deck::JoinBox(BoxControl(const_cast<MemoBox*>(this))));
    }
    std::erase_if(later_, [](const std::weak_ptr<LaterField>& f) { return f.expired(); });
    auto field = std::make_shared<LaterField>(*this);
    later_.push_back(field);
    return field;
}

void MemoBox::ReadLaterFields() const noexcept {
    if (later_.empty()) return;
    const std::vector<std::weak_ptr<LaterField>> later = std::exchange(later_, {});
    // Only a field someone still holds is read (a question answered No let
    // go of its fields).
    if (std::all_of(later.begin(), later.end(), [](const std::weak_ptr<LaterField>& f) { return f.expired(); })) {
        return;
    }
    try {
        const std::string field = deck::JoinBox(BoxControl(const_cast<MemoBox*>(this)));
        for (const std::weak_ptr<LaterField>& f : later) {
            if (const std::shared_ptr<LaterField> taken = f.lock()) taken->Read(field);
        }
    } catch (...) {
        // Out of memory, most likely: each field raises it when asked for.
        for (const std::weak_ptr<LaterField>& f : later) {
            if (const std::shared_ptr<LaterField> taken = f.lock()) taken->Fail(std::current_exception());
        }
    }
}

void MemoBox::resizeEvent(QResizeEvent* e) {
    if (e->oldSize().isValid() && e->oldSize().width() != e->size().width() && !later_.empty()) {
        // The editor is still laid out at the old width: the fields taken
        // are read from it, and the lines read at the new width afresh.
        ReadLaterFields();
        linesValid_ = false;
    }
    // Shown for the first time, the viewport hears of the size it already
    // had; the document, laid out at that width, need not be laid out again.
    if (!e->oldSize().isValid() && e->size().width() == laidOutWidth_) {
        QResizeEvent same(e->size(), e->size());
        TextArea::resizeEvent(&same);
        return;
    }
    TextArea::resizeEvent(e);
    laidOutWidth_ = viewport()->width();
    ReadAhead();
}

void MemoBox::showEvent(QShowEvent* e) {
    TextArea::showEvent(e);
    ReadAhead();
}

// A person who has a card before them takes seconds to answer it; Add and
// Change then read the boxes' displayed lines, which a long field has by
// the thousand, most of them not yet laid out (the editor lays out only
// what it shows). A shown box lays them out meanwhile, a few milliseconds
// at a time, and reads its lines once its text is left alone, so that the
// question comes at once. A hidden box lays nothing out until it shows or
// is read, and a text not yet whole in the box is waited for.
void MemoBox::ReadAhead() {
    aheadBlock_ = 0;
    ahead_->start(0);
}

void MemoBox::LayOutAhead() {
    if (!isVisible() || Finishing() || LinesRead()) return;
    if (aheadBlock_ < 0) {
        DisplayLines();
        return;
    }
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    QElapsedTimer clock;
    clock.start();
    for (QTextBlock block = document()->findBlockByNumber(aheadBlock_); block.isValid(); block = block.next()) {
        if (clock.elapsed() >= kLayOutStepMs) {
            aheadBlock_ = block.blockNumber();
            ahead_->start(0);
            return;
        }
        layout->ensureBlockLayout(block);
    }
    aheadBlock_ = -1;
    ahead_->start(kReadLinesAfterMs);
}

int MemoBox::WrapWidth() const {
    // The viewport fills the box but for the side margins: no frame, no
    // scroll bars.
    return contentsRect().width() - 2 * kSideMargin;
}

int MemoBox::LinePitch() const { return layout_->Pitch(); }

void MemoBox::changeEvent(QEvent* e) {
    const bool font = e->type() == QEvent::FontChange;
    if (font) linesValid_ = false;
    TextArea::changeEvent(e);
    if (font) ReadAhead();
}

void MemoBox::SetBoxFont(const study::FontSpec& f) {
    ReadLaterFields();
    Programmatic change(*this);
    font_ = f;
    ApplyFont();
    // The design's face shows one character height per line; any other face
    // its own line height.
    layout_->SetPitch(f.face == study::kDefaultFace && f.height > 0 ? f.height : 0);
    QPalette pal = palette();
    const QColor color = ToQColor(f.color);
    pal.setColor(QPalette::Active, QPalette::Text, color);
    pal.setColor(QPalette::Inactive, QPalette::Text, color);
    setPalette(pal);
}

void MemoBox::ApplyFont() {
    QFont f = ToQFont(font_);
    if (unshaped_) f.setStyleStrategy(QFont::PreferNoShaping);
    setFont(f);
}

void MemoBox::Remember(QTextBlock block, const std::string& bytes, QString text) {
    if (block.text() != text) {
        block.setUserData(nullptr);
        return;
    }
    block.setUserData(new OriginalBytes(std::move(text), bytes));
}

void MemoBox::OnContentsChange(int position, int /*removed*/, int added) {
    linesValid_ = false;
    if (programmatic_) return;
    ReadAhead();
    // Typed, pasted, cut or undone: the blocks touched lose their bytes.
    QTextDocument* doc = document();
    QTextBlock block = doc->findBlock(position);
    const QTextBlock last = doc->findBlock(position + added);
    while (block.isValid()) {
        block.setUserData(nullptr);
        if (block == last) break;
        block = block.next();
    }
}

void MemoBox::SetText(const std::string& s) {
    ReadLaterFields();
    Programmatic change(*this);
    // CR LF separates the lines (a lone CR or LF, which no line can hold,
    // separates too).
    const std::vector<std::string_view> lines = deck::SplitAtLineBreaks(s);
    std::vector<Given> blocks;
    blocks.reserve(lines.size());
    QString all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) all += QLatin1Char('\n');
        QString text = FromCodePage(lines[i], CodePageNow());
        all += text;
        blocks.push_back({std::string(lines[i]), std::move(text), true});
    }
    SetWhole(std::move(all), std::move(blocks));
}

void MemoBox::SetWhole(QString text, std::vector<Given> blocks) {
    const bool unshaped = IsLong(text) && !NeedsShaping(text, ToQFont(font_));
    if (unshaped != unshaped_) {
        // The text it replaces goes first, so that the new font lays out
        // nothing of it.
        EndComposition();
        if (!document()->isEmpty()) {
            Programmatic change(*this);
            setPlainText(QString());
        }
        unshaped_ = unshaped;
        ApplyFont();
    }
    SetTextInSteps(std::move(text),
                   [this, blocks = std::move(blocks)](const QString& part, bool whole) mutable {
                       Programmatic change(*this);
                       // A part keeps no bytes: whatever reads them puts the
                       // whole text in first.
                       std::vector<Given> none;
                       PutWhole(part, whole ? blocks : none);
                   });
}

void MemoBox::PutWhole(const QString& text, std::vector<Given>& blocks) {
    layout_->DeferUntilChanged();
    setPlainText(text);
    layout_->EndDeferring();
    QTextBlock block = document()->firstBlock();
    for (Given& given : blocks) {
        if (!block.isValid()) break;
        if (given.given) Remember(block, given.bytes, std::move(given.text));
        block = block.next();
    }
}

void MemoBox::AppendLine(const std::string& line) {
    const std::string_view one[] = {line};
    AppendLines(one);
}

void MemoBox::AppendLines(std::span<const std::string_view> lines) {
    if (lines.empty()) return;
    ReadLaterFields();
    EndComposition();
    Programmatic change(*this);
    Finish();
    // The caret stays where it was (at the start of a box being filled), so
    // the box goes on showing its first lines.
    const QTextCursor caret = textCursor();
    const int anchor = caret.anchor(), position = caret.position();
    QTextDocument* doc = document();

    // The text added at the end and the bytes of the blocks it leaves, from
    // the present last block on. For each line: the text is empty or ends
    // with a line break, and the line goes into the empty last line with a
    // break after it; otherwise a break comes first.
    std::vector<Given> blocks(1);
    QString added;
    bool lastHasText = !doc->lastBlock().text().isEmpty();
    for (std::string_view line : lines) {
        const bool atLineStart = !lastHasText;
        if (!atLineStart) {
            added += QLatin1Char('\n');
            blocks.emplace_back();
        }
        const std::vector<std::string_view> pieces = deck::SplitAtLineBreaks(line);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (k > 0) {
                added += QLatin1Char('\n');
                blocks.emplace_back();
            }
            const QString text = FromCodePage(pieces[k], CodePageNow());
            added += text;
            Given& block = blocks.back();
            block.bytes += pieces[k];
            block.text += text;
            block.given = true;
        }
        if (atLineStart) {
            added += QLatin1Char('\n');
            blocks.emplace_back();
        }
        // After a break the last line is empty; after a line put after a
        // break it holds that line's last piece.
        lastHasText = !atLineStart && !blocks.back().text.isEmpty();
    }

    // Into an empty box (a card being shown) a long text goes in two steps,
    // and any text waits while the box is hidden, as a whole text set does;
    // the caret stays at the start either way.
    if (doc->isEmpty() && (IsLong(added) || isHidden())) {
        SetWhole(std::move(added), std::move(blocks));
        return;
    }

    const int first = doc->blockCount() - 1;
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // One change of the document: the editor and its layout hear of it once.
    cursor.beginEditBlock();
    cursor.insertText(added);
    cursor.endEditBlock();
    QTextBlock block = doc->findBlockByNumber(first);
    for (Given& given : blocks) {
        if (!block.isValid()) break;
        if (given.given) Remember(block, given.bytes, std::move(given.text));
        block = block.next();
    }

    QTextCursor restored(doc);
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(restored);
}

std::string MemoBox::BlockBytes(const QTextBlock& block, int start, int length) const {
    const QString text = block.text();
    return BytesOf(text, OriginalOf(block, text), start, length, CodePageNow());
}

std::string MemoBox::Text() const {
    Finish();
    std::string out;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block != document()->firstBlock()) out += kCrLf;
        out += BlockBytes(block, 0, static_cast<int>(block.text().size()));
    }
    return out;
}

const std::vector<std::string>& MemoBox::DisplayLines() const {
    Finish();
    if (!linesValid_ || linesWidth_ != WrapWidth()) BuildDisplayLines();
    return lines_;
}

void MemoBox::BuildDisplayLines() const {
    // The editor lays its text out lazily, at the width of its viewport,
    // which is left behind while the box is hidden: the resize events of the
    // box and of its viewport wait until they show. Sent now (from no size to
    // their own), they lay the viewport out and set the wrap width. A shown
    // box has had them, and its lines are read while it waits (see
    // LayOutAhead), where nothing may touch what it shows.
    if (!isVisible()) {
        auto* self = const_cast<MemoBox*>(this);
        QResizeEvent boxResize(size(), QSize(-1, -1));
        QCoreApplication::sendEvent(self, &boxResize);
        QResizeEvent viewportResize(viewport()->size(), QSize(-1, -1));
        QCoreApplication::sendEvent(viewport(), &viewportResize);
    }

    QTextDocument* doc = document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    const int width = WrapWidth();
    lines_.clear();
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        const QTextLayout* tl = block.layout();
        const QString text = block.text();
        // A reading that an input method is still composing is laid out in
        // the block's lines but is no text of the block: the lines' places
        // are taken back to the text, and a line that held the reading alone
        // is none.
        const int readingAt = tl->preeditAreaPosition();
        const int readingLength = static_cast<int>(tl->preeditAreaText().size());
        auto inText = [readingAt, readingLength](int at) {
            if (readingLength == 0 || at <= readingAt) return at;
            return at < readingAt + readingLength ? readingAt : at - readingLength;
        };
        const OriginalBytes* original = OriginalOf(block, text);
        auto add = [&](int start, int length) {
            std::string bytes = BytesOf(text, original, start, length, CodePageNow());
            if (bytes.size() > deck::kMaxLineRead) bytes.resize(deck::kMaxLineRead);
            lines_.push_back(std::move(bytes));
        };
        const std::size_t before = lines_.size();
        const int n = tl->lineCount();
        for (int k = 0; k < n; ++k) {
            const QTextLine l = tl->lineAt(k);
            const int start = inText(l.textStart());
            int end = inText(l.textStart() + l.textLength());
            // A line separator ends its displayed line and is no text of it.
            if (end > start) {
                const QChar last = text.at(end - 1);
                if (last == QChar::LineSeparator || last == QChar::ParagraphSeparator) --end;
            }
            if (end == start && l.textLength() > 0) continue;
            add(start, end - start);
        }
        if (lines_.size() == before) add(0, 0);
    }
    // The empty line after a final break (or of an empty box) is no line.
    if (doc->lastBlock().text().isEmpty() && !lines_.empty()) lines_.pop_back();
    linesValid_ = true;
    linesWidth_ = width;
}

int MemoBox::LineCount() const { return static_cast<int>(DisplayLines().size()); }

std::string MemoBox::Line(int i) const {
    const std::vector<std::string>& lines = DisplayLines();
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return {};
    return lines[static_cast<std::size_t>(i)];
}

std::string BoxControl::CharactersLost() const {
    const deck::CodePage cp = box_->CodePageNow();
    if (deck::HoldsEveryCharacter(cp)) return {};
    return CharactersCannotHold(box_->HeldText(), cp).toStdString();
}

}  // namespace ui
