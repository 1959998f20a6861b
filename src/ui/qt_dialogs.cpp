#include "ui/qt_dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QStringTokenizer>
#include <QStringView>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "app/texts.h"
#include "ui/byte_paths.h"
#include "ui/fonts.h"
#include "ui/text_bridge.h"

namespace ui {
namespace {

// ---------------------------------------------------------------- hooks ---

QtMessageBoxes::Hook& MessageHook() {
    static QtMessageBoxes::Hook hook;
    return hook;
}

QtFileDialog::Hook& FileHook() {
    static QtFileDialog::Hook hook;
    return hook;
}

QtFontDialog::Hook& FontHook() {
    static QtFontDialog::Hook hook;
    return hook;
}

// --------------------------------------------------------- every dialog ---

// Takes down what a finished dialog would otherwise leave on screen. The
// completion list of a name box has no parent: after Enter has accepted the
// dialog it stays up on its own, keeping the pointer and the keyboard from
// every other window until it is clicked away.
void CloseLeftovers(QWidget& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        QAbstractItemView* list = completer->popup();
        if (list != nullptr && list->isVisible()) list->hide();
    }
}

// Gives the keyboard back to the window a dialog was opened over, which
// the window manager does not always do: after the question a file dialog
// asks itself (replace the file?), no window may be active at all, and every
// key is lost until the user clicks a window. Should another modal dialog
// still block that window, the keyboard goes to that dialog. A hidden or
// minimised window is left as it is, since activating it would show it.
void GiveKeyboardBack(QWidget* owner) {
    if (owner == nullptr) return;
    QWidget* target = owner->window();
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != target) {
        target = modal;
    }
    if (!target->isVisible() || target->isMinimized()) return;
    target->activateWindow();
}

// Shows `dialog` modally over `owner` (its loop runs until it closes) and
// returns its result; afterwards nothing of it is left on screen and the
// owner has the keyboard again. The dialog, or the owner, may be gone by
// then, the one taken with the other.
int RunModal(QDialog& dialog, QWidget* owner) {
    QPointer<QDialog> guard = &dialog;
    QPointer<QWidget> ownerGuard = owner;
    const int result = dialog.exec();
    if (guard) CloseLeftovers(*guard);
    GiveKeyboardBack(ownerGuard.data());
    return result;
}

// -------------------------------------------------------- message boxes ---

// A box's text, bytes in `cp`: the program's CR LF (or a lone CR) as Qt's
// line break.
QString BoxText(const std::string& text, deck::CodePage cp) { return WithLineFeeds(FromCodePage(text, cp)); }

// ---------------------------------------------------- box on the screen ---
//
// A box grows with its text: one taller than the screen (a card of sixty
// lines) would have its buttons out of reach, and a long line without a
// space would make it as wide. It shows only as much as the screen has room
// for.

// The room a box's window has on its owner's screen: the screen's available
// area less the frame the window manager puts round a window (the owner's
// own frame when it has one, else a title bar's and borders' worth), and
// the width past which Qt breaks a box's text itself (half the screen, at
// most 500 pixels).
struct BoxRoom {
    QSize size;
    int textWrapWidth = 0;
};

BoxRoom RoomFor(const QMessageBox& box, const QWidget* owner) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect area = screen->availableGeometry();
    QSize frame;
    if (owner != nullptr && owner->window()->isVisible()) {
        frame = owner->window()->frameGeometry().size() - owner->window()->size();
    }
    if (frame.isNull()) {
        const QStyle* style = box.style();
        const int edge = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &box);
        const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
        frame = QSize(2 * edge, title + 2 * edge);
    }
    return {area.size() - frame, std::min(area.width() / 2, 500)};
}

// A text as lines no wider than `width` pixels: broken at its own line
// breaks and, where a line is wider, at a word boundary or, within a word
// too wide, anywhere. At most `most` lines; `cut` tells that text was left.
struct BrokenText {
    QStringList lines;
    bool cut = false;
};

BrokenText BreakLines(const QString& text, const QFont& font, int width, qsizetype most) {
    BrokenText broken;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (QStringView paragraph : qTokenize(text, u'\n')) {
        const qsizetype room = most - broken.lines.size();
        if (room <= 0) {
            broken.cut = true;
            break;
        }
        // No line holds more characters than it has pixels: what lies past
        // that in a huge paragraph is not laid out only to be left out.
        const qsizetype reach = room * std::max(width, 1) + 1;
        const QString kept = paragraph.left(reach).toString();
        QTextLayout layout(kept, font);
        layout.setTextOption(option);
        layout.beginLayout();
        qsizetype made = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (made == room) {
                broken.cut = true;
                break;
            }
            line.setLineWidth(width);
            broken.lines.append(kept.mid(line.textStart(), line.textLength()));
            ++made;
        }
        layout.endLayout();
        // The spaces at which a line was broken are not shown.
        for (qsizetype i = broken.lines.size() - made; i + 1 < broken.lines.size(); ++i) {
            QString& piece = broken.lines[i];
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
        }
        if (broken.cut || paragraph.size() > reach) {
            broken.cut = true;
            break;
        }
    }
    return broken;
}

// The lines as the box shows them, the last with "…" when text was left out.
QString ShownText(BrokenText broken, const QFontMetrics& metrics, int width) {
    if (broken.cut && !broken.lines.isEmpty()) {
        const QString ellipsis(QChar(0x2026));
        QString& last = broken.lines.back();
        while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > width) {
            last.chop(last.size() > 1 && last.back().isLowSurrogate() ? 2 : 1);
        }
        last += ellipsis;
    }
    return broken.lines.join(QLatin1Char('\n'));
}

// A box's text as the lines that give way when it does not fit the screen
// and the lines before and after them, which never do. The line breaks that
// part them off belong to neither.
struct TextParts {
    std::optional<QString> before;
    QString cuttable;
    std::optional<QString> after;
};

TextParts PartsOf(const MessageBoxRequest& r) {
    const qsizetype size = r.text.size();
    const qsizetype from = std::clamp<qsizetype>(r.cutFrom, 0, size);
    const qsizetype to = r.cutLength < 0 ? size : std::min(size, from + r.cutLength);
    TextParts parts{std::nullopt, r.text.mid(from, to - from), std::nullopt};
    if (from > 0) {
        parts.before = r.text.left(from);
        if (parts.before->endsWith(QLatin1Char('\n'))) parts.before->chop(1);
    }
    if (to < size) {
        parts.after = r.text.mid(to);
        if (parts.after->startsWith(QLatin1Char('\n'))) parts.after->remove(0, 1);
    }
    return parts;
}

// Puts into the box as much of the request's text as its owner's screen has
// room for, cutting only the lines the request lets go.
// The text is broken here within the width past which Qt would break it
// again, so that the height worked out here is the height the box takes.
void FitTextToScreen(QMessageBox& box, const MessageBoxRequest& request) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const BoxRoom room = RoomFor(box, request.owner);
    if (label == nullptr || box.layout() == nullptr || room.size.isEmpty()) return;
    box.ensurePolished();
    const QFontMetrics metrics = label->fontMetrics();
    const QFont font = label->font();

    // What the box takes besides its text (margins, icon, buttons), seen
    // round a text larger than all of them.
    const QString probeLine(room.size.width() / std::max(metrics.averageCharWidth(), 1) + 1, u'M');
    box.setText(QStringList(16, probeLine).join(QLatin1Char('\n')));
    box.layout()->activate();
    const QSize besides = box.layout()->totalMinimumSize() - label->minimumSizeHint();

    // A character's width is kept in hand against rounding in the label's
    // own measure, which would have Qt break a full line once more.
    const int width = std::max(std::min(room.size.width(), room.textWrapWidth) - besides.width() -
                                   metrics.averageCharWidth(),
                               8 * metrics.averageCharWidth());
    const int height = room.size.height() - besides.height();
    const qsizetype most = std::max(1, height / std::max(metrics.lineSpacing(), 1));

    const TextParts parts = PartsOf(request);
    const auto whole = [&](const std::optional<QString>& part) {
        return part ? BreakLines(*part, font, width, most).lines : QStringList();
    };
    const QStringList before = whole(parts.before);
    const QStringList after = whole(parts.after);
    BrokenText cuttable = BreakLines(parts.cuttable, font, width,
                                     std::max<qsizetype>(1, most - before.size() - after.size()));
    const auto shown = [&] {
        QStringList lines = before;
        lines.append(ShownText(cuttable, metrics, width));
        lines.append(after);
        return lines.join(QLatin1Char('\n'));
    };
    box.setText(shown());
    while (cuttable.lines.size() > 1 && label->minimumSizeHint().height() > height) {
        cuttable.lines.removeLast();
        cuttable.cut = true;
        box.setText(shown());
    }
}

// ---------------------------------------------------------- file dialog ---

// Qt's file dialog keeps its history, its last folder and its views in the
// user's settings file of Qt's own (~/.config/QtProject.conf): read when a
// dialog is made, written when it goes. The program keeps nothing between
// runs, so the settings files of this process are ones that can be neither
// read nor written ("/dev/null/QtProject.conf"); the dialogs, kept for the
// whole run, remember within it.
void KeepNoDialogSettings() {
    static const bool kept = [] {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
                QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
            }
        }
        return true;
    }();
    (void)kept;
}

const QStringList& FileFilters() {
    static const QStringList filters{QStringLiteral(u"ﾃﾞｰﾀ(*.dat)"),
                                     QStringLiteral(u"ﾃｷｽﾄ(*.txt)")};
    return filters;
}

// ---------------------------------------------------------- font dialog ---

struct NamedColor {
    std::uint32_t rgb;
    const char16_t* name;
};

// The sixteen standard colours, in the order the font dialog lists them.
constexpr NamedColor kStandardColors[] = {
    {0x000000, u"黒"},     {0x800000, u"栗色"},   {0x008000, u"緑"},     {0x808000, u"オリーブ"},
    {0x000080, u"濃紺"},   {0x800080, u"紫"},     {0x008080, u"青緑"},   {0x808080, u"灰色"},
    {0xC0C0C0, u"銀色"},   {0xFF0000, u"赤"},     {0x00FF00, u"黄緑"},   {0xFFFF00, u"黄"},
    {0x0000FF, u"青"},     {0xFF00FF, u"赤紫"},   {0x00FFFF, u"水色"},   {0xFFFFFF, u"白"},
};

// Styles as the list shows them; the index is bold * 2 + italic.
constexpr const char16_t* kStyleNames[] = {u"標準", u"斜体", u"太字", u"太字 斜体"};

constexpr int kListedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The sizes the dialog takes, in points: the range of the system's own font
// dialog, which the program narrows no further.
constexpr double kSmallestPoints = 1.0;
constexpr double kLargestPoints = 1638.0;

// The largest character height the sample is drawn at; it is a window onto
// the font, and a huge size would only cost time.
constexpr int kLargestSamplePixels = 96;

QIcon Swatch(std::uint32_t rgb) {
    QPixmap p(24, 12);
    p.fill(ToQColor(rgb));
    return QIcon(p);
}

// A character height in pixels as points at 96 pixels per inch, as the size
// box shows it ("9", "10.5", "15.75"): exact, so that it reads back as the
// same height.
QString PointsText(int pixels) {
    QString text = QString::number(pixels * 0.75, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

}  // namespace

// ======================================================== QtMessageBoxes ===

void QtMessageBoxes::SetNextAnswer(Hook hook) { MessageHook() = std::move(hook); }

void QtMessageBoxes::SetOwner(QWidget* owner) { owner_ = owner; }

std::unique_ptr<QMessageBox> QtMessageBoxes::MakeBox(const MessageBoxRequest& r) {
    auto box = std::make_unique<QMessageBox>(r.owner);
    box->setIcon(r.icon);
    box->setWindowTitle(r.caption);
    // Card texts are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(r.text);
    box->setStandardButtons(r.buttons);
    if (r.defaultButton != QMessageBox::NoButton) box->setDefaultButton(r.defaultButton);
    // Only the box shows less: the answer is to the whole text.
    FitTextToScreen(*box, r);
    return box;
}

QMessageBox::StandardButton QtMessageBoxes::Show(const MessageBoxRequest& request) const {
    if (const Hook& hook = MessageHook()) return hook(request);
    // Held by a guarded pointer: should the owner go while the box is open,
    // the box goes with it.
    QPointer<QMessageBox> box = MakeBox(request).release();
    RunModal(*box, request.owner);
    if (!box) return QMessageBox::NoButton;
    const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
    delete box.data();
    return pressed;
}

study::Answer QtMessageBoxes::Confirm(const std::string& text, const std::string& caption) {
    const MessageBoxRequest r{QMessageBox::NoIcon,
                              BoxText(caption, TextCodePage()),
                              BoxText(text, TextCodePage()),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                              QMessageBox::Yes,
                              owner_.data()};
    switch (Show(r)) {
        case QMessageBox::Yes:
            return study::Answer::Yes;
        case QMessageBox::No:
            return study::Answer::No;
        default:
            return study::Answer::Cancel;
    }
}

study::Answer QtMessageBoxes::ConfirmLoss(const std::string& text, const std::string& characters,
                                          const std::string& caption) {
    QString body = BoxText(text, TextCodePage());
    const QString named =
        QString::fromStdString(study::NameCharacters(characters, /*withCharacters=*/true));
    // Only the list gives way on a small screen; the question stays whole.
    const qsizetype at = body.indexOf(QLatin1String("%s"));
    if (at >= 0) body.replace(at, 2, named);
    MessageBoxRequest r{QMessageBox::Warning, BoxText(caption, TextCodePage()), body,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, owner_.data()};
    if (at >= 0) {
        r.cutFrom = at;
        r.cutLength = named.size();
    }
    return Show(r) == QMessageBox::Yes ? study::Answer::Yes : study::Answer::No;
}

study::Answer QtMessageBoxes::AskYesNo(const std::string& text, const std::string& caption) {
    const MessageBoxRequest r{QMessageBox::Question, BoxText(caption, TextCodePage()),
                              BoxText(text, TextCodePage()), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes, owner_.data()};
    return Show(r) == QMessageBox::Yes ? study::Answer::Yes : study::Answer::No;
}

study::Answer QtMessageBoxes::RetryCancel(const std::string& text, const std::string& caption) {
    const MessageBoxRequest r{QMessageBox::NoIcon,
                              BoxText(caption, TextCodePage()),
                              BoxText(text, TextCodePage()),
                              QMessageBox::Retry | QMessageBox::Cancel,
                              QMessageBox::Retry,
                              owner_.data()};
    return Show(r) == QMessageBox::Retry ? study::Answer::Retry : study::Answer::Cancel;
}

void QtMessageBoxes::ErrorBox(const std::string& text) {
    const MessageBoxRequest r{QMessageBox::Critical,
                              FromCodePage(app::text::kApplicationTitle.In(TextCodePage()), TextCodePage()),
                              BoxText(text, TextCodePage()),
                              QMessageBox::Ok,
                              QMessageBox::Ok,
                              owner_.data()};
    Show(r);
}

// ========================================================== QtFileDialog ===

void QtFileDialog::SetNextAnswer(Hook hook) { FileHook() = std::move(hook); }

QtFileDialog::QtFileDialog(FileDialogKind kind) : kind_(kind) {}

QtFileDialog::~QtFileDialog() { delete dialog_.data(); }

void QtFileDialog::SetOwner(QWidget* owner) {
    owner_ = owner;
    if (dialog_) dialog_->setParent(owner, dialog_->windowFlags());
}

QFileDialog& QtFileDialog::Dialog() {
    if (!dialog_) {
        const bool open = kind_ == FileDialogKind::Open;
        KeepNoDialogSettings();
        auto* d = new BytePathFileDialog(owner_.data());
        d->setObjectName(open ? QStringLiteral("OpenDialog1") : QStringLiteral("SaveDialog1"));
        d->setOption(QFileDialog::DontUseNativeDialog);
        d->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Open takes a name of a missing file too, so that Load can report
        // that it cannot be opened and offer Retry.
        d->setFileMode(QFileDialog::AnyFile);
        d->setNameFilters(FileFilters());
        d->selectNameFilter(FileFilters().first());
        d->setDefaultSuffix(QStringLiteral("dat"));
        dialog_ = d;
    }
    return *dialog_;
}

void QtFileDialog::Prepare(const std::string& fileName) {
    QFileDialog& d = Dialog();
    // What was picked in the list in an earlier use is forgotten: the list's
    // selection outranks the name box, so Enter would take that file again,
    // whatever name the box now holds or when it holds none.
    if (auto* list = d.findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
        list->selectionModel()->clear();
    }
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // selectFile ignores an empty name; the name box is cleared by hand.
    if (edit != nullptr) edit->clear();
    dialog_->Offer(fileName);
    const QString path = PathToQt(fileName);
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    if (folder.exists()) {
        d.setDirectory(folder.absolutePath());
        d.selectFile(info.fileName());
    } else if (edit != nullptr) {
        // A folder that is gone (a stick unplugged) cannot be shown. The
        // whole path is offered, so that Enter takes this file again and not
        // one of the same name in whatever folder the dialog shows.
        edit->setText(info.absoluteFilePath());
    }
}

std::optional<std::string> QtFileDialog::Execute(const std::string& fileName) {
    if (const Hook& hook = FileHook()) return hook(FileDialogRequest{kind_, fileName, owner_.data()});
    Prepare(fileName);
    QPointer<BytePathFileDialog> d = dialog_;
    const int result = RunModal(*d, owner_.data());
    if (!d || result != QDialog::Accepted) return std::nullopt;
    std::string chosen = d->ChosenPath();
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

// =========================================================== FontChooser ===

// The font dialog's window: face, style, size, effects with the colour, and
// a sample, with OK and Cancel.
class FontChooser final : public QDialog {
public:
    explicit FontChooser(QWidget* owner);

    void Open(const study::FontSpec& initial);
    study::FontSpec Result() const;

    // OK: refused, with a word why, while the size is not a number in range.
    void accept() override;

private:
    void BuildControls();
    // The size typed, in points, when it is a number in range.
    std::optional<double> Points() const;
    void SelectColor(std::uint32_t rgb);
    QString Family() const;
    void UpdateSample();

    QFontComboBox* face_ = nullptr;
    QComboBox* style_ = nullptr;
    QComboBox* size_ = nullptr;
    QCheckBox* strikeOut_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QComboBox* color_ = nullptr;
    QLabel* sample_ = nullptr;

    study::FontSpec initial_;
    QString initialFamily_;  // the family the initial face is drawn with
};

FontChooser::FontChooser(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(QStringLiteral(u"フォント"));
    BuildControls();
}

void FontChooser::BuildControls() {
    face_ = new QFontComboBox(this);
    face_->setObjectName(QStringLiteral("faceBox"));
    face_->setEditable(true);

    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("styleBox"));
    for (const char16_t* s : kStyleNames) style_->addItem(QString::fromUtf16(s));

    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("sizeBox"));
    size_->setEditable(true);
    size_->setInsertPolicy(QComboBox::NoInsert);
    for (int s : kListedSizes) size_->addItem(QString::number(s));
    auto* sizeValidator = new QDoubleValidator(kSmallestPoints, kLargestPoints, 2, size_);
    sizeValidator->setNotation(QDoubleValidator::StandardNotation);
    sizeValidator->setLocale(QLocale::c());
    size_->setValidator(sizeValidator);

    auto* faceLabel = new QLabel(QStringLiteral(u"フォント名(&F):"), this);
    faceLabel->setBuddy(face_);
    auto* styleLabel = new QLabel(QStringLiteral(u"スタイル(&Y):"), this);
    styleLabel->setBuddy(style_);
    auto* sizeLabel = new QLabel(QStringLiteral(u"サイズ(&S):"), this);
    sizeLabel->setBuddy(size_);

    auto* effects = new QGroupBox(QStringLiteral(u"文字飾り"), this);
    strikeOut_ = new QCheckBox(QStringLiteral(u"取り消し線(&K)"), effects);
    strikeOut_->setObjectName(QStringLiteral("strikeOutBox"));
    underline_ = new QCheckBox(QStringLiteral(u"下線(&U)"), effects);
    underline_->setObjectName(QStringLiteral("underlineBox"));
    color_ = new QComboBox(effects);
    color_->setObjectName(QStringLiteral("colorBox"));
    for (const NamedColor& c : kStandardColors) {
        color_->addItem(Swatch(c.rgb), QString::fromUtf16(c.name), QVariant::fromValue(c.rgb));
    }
    auto* colorLabel = new QLabel(QStringLiteral(u"色(&C):"), effects);
    colorLabel->setBuddy(color_);
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOut_);
    effectsLayout->addWidget(underline_);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(color_);
    effectsLayout->addStretch();

    auto* sampleBox = new QGroupBox(QStringLiteral(u"サンプル"), this);
    sample_ = new QLabel(QStringLiteral(u"Aaあぁアァ亜宇"), sampleBox);
    sample_->setObjectName(QStringLiteral("sampleLabel"));
    sample_->setAlignment(Qt::AlignCenter);
    // A fixed window onto the sample, so that a huge size cannot grow the
    // dialog past the screen.
    sample_->setFixedSize(260, 64);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(face_, 1, 0);
    grid->addWidget(style_, 1, 1);
    grid->addWidget(size_, 1, 2);
    grid->addWidget(effects, 2, 0);
    grid->addWidget(sampleBox, 2, 1, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 3);

    connect(face_, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });
    connect(style_, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    connect(size_, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });
    connect(strikeOut_, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(underline_, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(color_, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
}

void FontChooser::Open(const study::FontSpec& initial) {
    initial_ = initial;
    const QString face = FromCp932(initial.face);
    // A face this system lacks is shown as the face that draws it.
    initialFamily_ = QFontDatabase::hasFamily(face) ? face : QFontInfo(ToQFont(initial)).family();
    face_->setCurrentFont(QFont(initialFamily_));
    face_->setEditText(initialFamily_);
    style_->setCurrentIndex((initial.bold ? 2 : 0) + (initial.italic ? 1 : 0));
    size_->setEditText(PointsText(initial.height));
    strikeOut_->setChecked(initial.strikeOut);
    underline_->setChecked(initial.underline);
    SelectColor(initial.color);
    UpdateSample();
}

void FontChooser::SelectColor(std::uint32_t rgb) {
    // A colour other than the sixteen stays on offer under its own entry.
    const int customAt = static_cast<int>(std::size(kStandardColors));
    while (color_->count() > customAt) color_->removeItem(customAt);
    int at = color_->findData(QVariant::fromValue(rgb));
    if (at < 0) {
        color_->addItem(Swatch(rgb), QStringLiteral(u"カスタム"), QVariant::fromValue(rgb));
        at = customAt;
    }
    color_->setCurrentIndex(at);
}

QString FontChooser::Family() const {
    const QString typed = face_->currentText().trimmed();
    return typed.isEmpty() ? initialFamily_ : typed;
}

study::FontSpec FontChooser::Result() const {
    study::FontSpec f = initial_;
    const QString family = Family();
    if (family != initialFamily_) {
        f.face = ToCp932(family);
        f.pitch = QFontDatabase::isFixedPitch(family) ? study::Pitch::Fixed : study::Pitch::Default;
    }
    if (const std::optional<double> points = Points()) {
        f.height = static_cast<int>(std::lround(*points * 96.0 / 72.0));
    }
    f.bold = style_->currentIndex() >= 2;
    f.italic = style_->currentIndex() % 2 == 1;
    f.strikeOut = strikeOut_->isChecked();
    f.underline = underline_->isChecked();
    f.color = color_->currentData().value<std::uint32_t>();
    return f;
}

std::optional<double> FontChooser::Points() const {
    bool ok = false;
    const double points = QLocale::c().toDouble(size_->currentText().trimmed(), &ok);
    if (!ok || !(points >= kSmallestPoints && points <= kLargestPoints)) return std::nullopt;
    return points;
}

void FontChooser::accept() {
    if (!Points()) {
        // Held by guarded pointers: the dialog may go with its owner while
        // the box is open, and the box with it.
        QPointer<FontChooser> self = this;
        QPointer<QMessageBox> warning = new QMessageBox(
            QMessageBox::Warning, windowTitle(),
            QStringLiteral(u"サイズは 1 から 1638 までの数値で指定してください。"), QMessageBox::Ok, this);
        RunModal(*warning, this);
        delete warning.data();
        if (!self) return;
        size_->setFocus(Qt::OtherFocusReason);
        size_->lineEdit()->selectAll();
        return;
    }
    QDialog::accept();
}

void FontChooser::UpdateSample() {
    study::FontSpec f = Result();
    f.height = std::min(f.height, kLargestSamplePixels);
    QFont font = ToQFont(f);
    font.setFamily(Family());
    sample_->setFont(font);
    QPalette p = sample_->palette();
    p.setColor(QPalette::WindowText, ToQColor(f.color));
    sample_->setPalette(p);
}

// ========================================================== QtFontDialog ===

void QtFontDialog::SetNextAnswer(Hook hook) { FontHook() = std::move(hook); }

QtFontDialog::QtFontDialog() = default;

QtFontDialog::~QtFontDialog() { delete chooser_.data(); }

void QtFontDialog::SetOwner(QWidget* owner) {
    owner_ = owner;
    if (chooser_) chooser_->setParent(owner, chooser_->windowFlags());
}

FontChooser& QtFontDialog::Chooser() {
    if (!chooser_) chooser_ = new FontChooser(owner_.data());
    return *chooser_;
}

std::optional<study::FontSpec> QtFontDialog::Execute(const study::FontSpec& initial) {
    if (const Hook& hook = FontHook()) return hook(initial);
    QPointer<FontChooser> chooser = &Chooser();
    chooser->Open(initial);
    const int result = RunModal(*chooser, owner_.data());
    if (!chooser || result != QDialog::Accepted) return std::nullopt;
    return chooser->Result();
}

}  // namespace ui
