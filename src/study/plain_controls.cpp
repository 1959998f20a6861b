#include "study/plain_controls.h"

#include <string_view>

#include "deck/card_text.h"
#include "study/texts.h"

namespace study {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Cuts one line of text (no CR LF inside) into the lines a box of `width`
// bytes displays; a two-byte character moves whole to the next line. A line
// always takes at least one character, even one wider than the box.
void WrapInto(std::string_view line, std::size_t width, const deck::LeadBytes& lead,
              std::vector<std::string>& out) {
    if (width == 0 || line.size() <= width) {
        out.emplace_back(line);
        return;
    }
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t end = pos;
        while (end < line.size()) {
            const bool twoByte =
                lead.IsLead(static_cast<unsigned char>(line[end])) && end + 1 < line.size();
            const std::size_t len = twoByte ? 2 : 1;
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

void Focus(FocusTracker* focus, const std::string& name) {
    if (focus != nullptr) focus->Take(name);
}

}  // namespace

PlainBox::PlainBox(std::string name, FocusTracker* focus, const deck::LeadBytes& lead)
    : name_(std::move(name)), focus_(focus), lead_(lead) {}

void PlainBox::AppendLine(const std::string& line) {
    const bool atLineStart =
        text_.empty() || std::string_view(text_).ends_with(kCrLf);
    if (atLineStart) {
        text_ += line;
        text_ += kCrLf;
    } else {
        text_ += kCrLf;
        text_ += line;
    }
    Invalidate();
}

const std::vector<std::string>& PlainBox::DisplayedLines() const {
    if (linesValid_) return lines_;
    lines_.clear();
    std::string_view rest = text_;
    // Every line up to a CR LF; what follows the last CR LF is a line only
    // when it holds text.
    for (;;) {
        const auto br = rest.find(kCrLf);
        if (br == std::string_view::npos) {
            if (!rest.empty()) WrapInto(rest, wrapWidth_, lead_, lines_);
            break;
        }
        WrapInto(rest.substr(0, br), wrapWidth_, lead_, lines_);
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
    Invalidate();
}

void PlainBox::SetFocus() { Focus(focus_, name_); }

void PlainBox::SetWrapWidth(std::size_t bytes) {
    wrapWidth_ = bytes;
    Invalidate();
}

void PlainButton::SetFocus() { Focus(focus_, name_); }

FontSpec DesignFontMemo1() {
    FontSpec f;
    f.face = kDefaultFace;
    f.height = 21;
    f.bold = true;
    f.color = color::kGreen;
    f.charset = kCharsetShiftJis;
    return f;
}

FontSpec DesignFontMemo2() {
    FontSpec f;
    f.face = kDefaultFace;
    f.height = 16;
    f.color = color::kMaroon;
    f.charset = kCharsetShiftJis;
    return f;
}

FontSpec DesignFontMemo3() {
    FontSpec f = DesignFontMemo2();
    f.color = color::kNavy;
    return f;
}

PlainControls::PlainControls() {
    Form1.SetCaption(design::kCaption);

    Memo1.SetText(design::kMemo1);
    Memo2.AppendLine(design::kMemo2Line);
    for (int i = 0; i < 3; ++i) Memo2.AppendLine("");
    Memo3.AppendLine(design::kMemo3Line);
    Memo3.AppendLine("");
    Memo1.SetFont(DesignFontMemo1());
    Memo2.SetFont(DesignFontMemo2());
    Memo3.SetFont(DesignFontMemo3());

    Label4.SetCaption(design::kLabel4);
    nmon.SetCaption(design::kCounter);
    kmon.SetCaption(design::kCounter);
    zmon.SetCaption(design::kCounter);
    Panel4.SetCaption(design::kPanel4);

    Susumeru.SetCaption(design::kSusumeru);
    Miru.SetCaption(design::kMiru);
    Button2.SetCaption(design::kButton2);
    Button3.SetCaption(design::kButton3);
    Sakujo.SetCaption(design::kSakujo);
    BitBtn2.SetCaption(design::kBitBtn2);
    Susumeru.SetEnabled(false);
    Button3.SetEnabled(false);
    Sakujo.SetEnabled(false);

    Modoru.SetEnabled(false);
    N2.SetEnabled(false);
    N3.SetEnabled(false);

    ComboBox1.SetText(design::kComboBox1);
}

Controls PlainControls::Bind() {
    Controls c;
    c.Form1 = &Form1;
    c.Memo1 = &Memo1;
    c.Memo2 = &Memo2;
    c.Memo3 = &Memo3;
    c.Label4 = &Label4;
    c.nmon = &nmon;
    c.kmon = &kmon;
    c.zmon = &zmon;
    c.Panel4 = &Panel4;
    c.Susumeru = &Susumeru;
    c.Miru = &Miru;
    c.Button2 = &Button2;
    c.Button3 = &Button3;
    c.Sakujo = &Sakujo;
    c.BitBtn2 = &BitBtn2;
    c.Modoru = &Modoru;
    c.N2 = &N2;
    c.N3 = &N3;
    c.N4 = &N4;
    c.ComboBox1 = &ComboBox1;
    return c;
}

}  // namespace study
