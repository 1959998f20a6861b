#include "ui/about_box.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextOption>
#include <stdexcept>

#include "app/commands.h"
#include "app/error_box.h"
#include "deck/errors.h"
#include "deck/line_breaks.h"
#include "deck/string_list.h"
#include "study/design.h"
#include "study/font.h"
#include "ui/fonts.h"
#include "ui/detail/text_area.h"
#include "ui/text_bridge.h"
#include "ui/texts.h"
#include "ui/detail/url_label.h"

namespace ui {
namespace {


using study::design::Control;
using study::design::Kind;

// The box's look comes from the design table. Positions are those of a
// screen of 96 pixels per inch, font sizes character heights in pixels.

QFont FontOf(const Control& row) {
    return WindowFaceFont(row.font.pixels, row.font.bold, row.font.italic);
}

void PlaceAt(QWidget* w, const Control& row) {
    w->setObjectName(QLatin1String(row.name));
    w->setGeometry(row.rect.x, row.rect.y, row.rect.width, row.rect.height);
}

// A one-line label at its place, as wide and high as its text.
void SetUpLabel(QLabel* label, const Control& row) {
    label->setFont(FontOf(row));
    SetTextColour(label, QPalette::WindowText, row.colour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setText(QString::fromUtf8(row.text));
    PlaceAt(label, row);
    label->resize(label->sizeHint());
}

// The text area's CR LF text as Qt's lines. user.txt is read in its own
// code page, whatever the deck's (see deck::DetectCodePage); so is the
// program's own text for a missing user.txt, which is code page 932.
QString DisplayText(const std::string& text) {
    QString s = FromCodePage(text, deck::DetectCodePage(text));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

}  // namespace

std::string MemoLineBreaks(const std::string& text) {
    const std::vector<std::string_view> lines =
        deck::SplitAtLineBreaks(std::string_view(text).substr(0, text.find('\0')));
    std::string out;
    out.reserve(text.size() + lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += lines[i];
    }
    return out;
}

std::string AboutMemoText(const std::string& userTxtFolder) {
    std::string bytes;
    // One byte past the limit is enough to tell that the text is too
    // large: a huge file is not read whole (nor, if its size cannot be
    // held, made an out-of-memory error).
    if (!app::ReadUserTxt(userTxtFolder, [&bytes](const std::string& path) {
            bytes = deck::ReadFileBytes(path, about::kMemoTextLimit + 1);
        })) {
        return std::string(text::kNoUserTxt.In(deck::CodePage::Cp932));
    }
    std::string memo = MemoLineBreaks(bytes);
    if (memo.size() > about::kMemoTextLimit) throw deck::EError(text::kMemoTooLarge);
    return memo;
}

QImage ApplicationImage() {
    static const QImage image = [] {
        // Read as PNG, with no image plugin asked first: Qt would otherwise
        // load every plugin it has to ask each whether it reads "png" before
        // it turns to its own reader, a few milliseconds of start-up.
        QImageReader reader(QLatin1String(about::kIconResource), "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }();
    return image;
}

QPixmap ApplicationPicture() { return QPixmap::fromImage(ApplicationImage()); }

QIcon ApplicationIcon() { return QIcon(ApplicationPicture()); }

struct TAboutBox::Impl {
    Impl(study::IMessageBoxes& m, const std::string& folder, QWidget* main)
        : messages(m), userTxtFolder(folder), mainWindow(main) {}

    study::IMessageBoxes& messages;
    std::string userTxtFolder;
    QPointer<QWidget> mainWindow;
    bool shownBefore = false;
    bool created = false;  // FormCreate has run

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    TURLLabel* URLLabel1 = nullptr;
    TextArea* Memo1 = nullptr;
    QPushButton* OKButton = nullptr;
};

TAboutBox::TAboutBox(study::IMessageBoxes& messages, const std::string& userTxtFolder,
                     QWidget* mainWindow, Start start)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      d_(std::make_unique<Impl>(messages, userTxtFolder, mainWindow)) {
    InstallFaceSubstitutes();

    const Control& design = study::design::ControlsOf(study::design::Window::AboutBox).front();
    setObjectName(QLatin1String(design.name));
    setWindowTitle(QString::fromUtf8(design.text));
    setWindowIcon(ApplicationIcon());
    setFixedSize(design.rect.width, design.rect.height);
    setFont(FontOf(design));
    setSizeGripEnabled(false);
    // An open About box never keeps the program alive once the main window
    // has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    for (const Control& row : study::design::ControlsOf(study::design::Window::AboutBox)) {
        QWidget* parent = row.parent != nullptr ? findChild<QWidget*>(QLatin1String(row.parent)) : this;
        switch (row.kind) {
            case Kind::Window:
                break;
            case Kind::Panel: {
                auto* panel = new QFrame(parent);
                d_->Panel1 = panel;
                // One pixel lowered outside, one pixel raised inside.
                panel->setFrameShape(QFrame::Box);
                panel->setFrameShadow(QFrame::Sunken);
                panel->setLineWidth(1);
                panel->setMidLineWidth(0);
                PlaceAt(panel, row);
                break;
            }
            case Kind::Picture:
                d_->ProgramIcon = new QLabel(parent);
                d_->ProgramIcon->setScaledContents(true);
                d_->ProgramIcon->setPixmap(ApplicationPicture());
                PlaceAt(d_->ProgramIcon, row);
                break;
            case Kind::Label:
                SetUpLabel(new QLabel(parent), row);
                break;
            case Kind::Link:
                d_->URLLabel1 = new TURLLabel(parent);
                SetUpLabel(d_->URLLabel1, row);
                d_->URLLabel1->SetExecutable(true);
                break;
            case Kind::TextArea: {
                d_->Memo1 = new TextArea(parent);
                TextArea* memo = d_->Memo1;
                memo->setFont(FontOf(row));
                SetTextColour(memo, QPalette::Text, row.colour);
                memo->setFrameShape(QFrame::StyledPanel);
                memo->setFrameShadow(QFrame::Sunken);
                memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                // Tab leaves the text area for OKButton.
                memo->setTabChangesFocus(true);
                memo->setPlainText(QString::fromUtf8(row.text));
                PlaceAt(memo, row);
                break;
            }
            case Kind::Button:
                d_->OKButton = new QPushButton(QString::fromUtf8(row.text), parent);
                d_->OKButton->setDefault(true);
                PlaceAt(d_->OKButton, row);
                connect(d_->OKButton, &QPushButton::clicked, this,
                        [this] { app::Guarded(d_->messages, [this] { OKButtonClick(); }); });
                break;
            default:
                throw std::logic_error("the About box has no control of this kind");
        }
    }

    setTabOrder(d_->Memo1, d_->OKButton);
    // The first showing starts in the text area.
    d_->Memo1->setFocus();

    if (start == Start::Now) RunFormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::RunFormCreate() {
    if (d_->created) return;
    d_->created = true;
    app::Guarded(d_->messages, [this] { FormCreate(); });
}

bool TAboutBox::FormCreateHasRun() const { return d_->created; }

void TAboutBox::FormCreate() {
    d_->Memo1->SetPlainTextInSteps(DisplayText(AboutMemoText(d_->userTxtFolder)));
}

void TAboutBox::K7Show() {
    RunFormCreate();
    if (!d_->shownBefore) {
        CentreOnScreen();
        d_->shownBefore = true;
    }
    show();
    raise();
    activateWindow();
}

void TAboutBox::OKButtonClick() {
    hide();
    if (QWidget* main = d_->mainWindow) {
        main->show();
        main->raise();
        main->activateWindow();
    }
}

void TAboutBox::CentreOnScreen() {
    QScreen* screen = d_->mainWindow ? d_->mainWindow->screen() : this->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The window frame is not known before the first showing: take the one
    // the window system gave the main window.
    QMargins frame;
    if (const QWidget* main = d_->mainWindow; main != nullptr && main->isVisible()) {
        const QRect outer = main->frameGeometry();
        const QRect inner = main->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QSize outer = size().grownBy(frame);
    const QRect area = screen->availableGeometry();
    // move() places the frame's top-left corner.
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::closeEvent(QCloseEvent* event) {
    hide();
    event->accept();
}

}  // namespace ui
