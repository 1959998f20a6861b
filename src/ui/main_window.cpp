#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QHash>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>
#include <utility>

#include "app/dispatch.h"
#include "app/error_box.h"
#include "study/design.h"
#include "study/design_text.h"
#include "ui/about_box.h"
#include "ui/deck_drop.h"
#include "ui/fonts.h"
#include "ui/detail/memo_box.h"
#include "ui/detail/pictures.h"
#include "ui/detail/qt_controls.h"
#include "ui/text_bridge.h"
#include "ui/detail/tooltips.h"

namespace ui {
namespace {

using study::design::Control;
using study::design::Handler;
using study::design::Kind;
using study::design::Tab;

// The main window's own row of the design.
const Control& WindowRow() { return study::design::ControlsOf(study::design::Window::Form1).front(); }

QString Text(const Control& row) { return QString::fromUtf8(row.text); }

QRect RectOf(const Control& row) {
    return QRect(row.rect.x, row.rect.y, row.rect.width, row.rect.height);
}

// The row's own font and text colour, where it has them.
void ApplyLook(QWidget* w, const Control& row, QPalette::ColorRole role) {
    if (row.font.pixels > 0) w->setFont(WindowFaceFont(row.font.pixels, row.font.bold, row.font.italic));
    if (row.colour != study::design::kInherit) SetTextColour(w, role, row.colour);
}

// The message boxes, with at most one error box open at a time.
class WatchedMessages : public study::IMessageBoxes {
public:
    explicit WatchedMessages(study::IMessageBoxes& inner) : inner_(inner) {}

    study::Answer Confirm(const std::string& text, const std::string& caption) override {
        return inner_.Confirm(text, caption);
    }
    study::Answer RetryCancel(const std::string& text, const std::string& caption) override {
        return inner_.RetryCancel(text, caption);
    }
    study::Answer ConfirmLoss(const std::string& text, const std::string& characters,
                              const std::string& caption) override {
        return inner_.ConfirmLoss(text, characters, caption);
    }
    // While one error box is open, a second one is held back (its error is
    // dropped): ticks go on in the box's nested event loop, and boxes never
    // stack.
    void ErrorBox(const std::string& text) override {
        if (errorBoxes_ > 0) return;
        struct Open {
            int& depth;
            explicit Open(int& d) : depth(d) { ++depth; }
            ~Open() { --depth; }
        } open(errorBoxes_);
        inner_.ErrorBox(text);
    }
    // The boxes shown are the inner ones: they speak the code page too.
    void BindCodePage(const deck::CodePage* cp) override {
        study::IMessageBoxes::BindCodePage(cp);
        inner_.BindCodePage(cp);
    }

private:
    study::IMessageBoxes& inner_;
    int errorBoxes_ = 0;
};

// A drag or drop that carries URLs: files from the file manager.
bool IsUrlDrag(const QEvent& event) {
    switch (event.type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
    }
    const QMimeData* data = static_cast<const QDropEvent&>(event).mimeData();
    return data != nullptr && data->hasUrls();
}

study::IMessageBoxes& Required(study::IMessageBoxes* messages) {
    if (messages == nullptr) throw std::invalid_argument("MainWindow needs message boxes");
    return *messages;
}

}  // namespace

struct MainWindow::Impl {
    Impl(MainWindow& window, const WindowServices& s)
        : w(window), services(s), messages(Required(s.Messages)) {}

    MainWindow& w;
    WindowServices services;
    WatchedMessages messages;
    study::StdRandom ownRandom;

    QWidget* client = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    // Every control and menu item of the design, by its design name.
    QHash<QString, QWidget*> widgets;
    QHash<QString, QMenu*> menus;
    QHash<QString, QAction*> items;
    QList<QWidget*> tabStops;
    QComboBox* ComboBox1 = nullptr;
    PushButton* Susumeru = nullptr;
    PushButton* Sakujo = nullptr;

    QTimer* Timer1 = nullptr;
    HintController* hints = nullptr;
    QPointer<TAboutBox> aboutBox;
    std::function<TAboutBox*()> makeAboutBox;

    // The study logic's view of the controls.
    std::unique_ptr<WindowCaption> caption;
    std::vector<std::unique_ptr<BoxControl>> boxControls;
    std::vector<std::unique_ptr<ButtonControl>> buttonControls;
    std::vector<std::unique_ptr<MenuItemControl>> itemControls;
    std::unique_ptr<ComboText> comboCtl;
    std::unique_ptr<study::TForm1> form;
    std::unique_ptr<app::FileAndFontCommands> commands;

    template <class F>
    void Run(F&& handler) {
        app::Guarded(messages, std::forward<F>(handler));
    }

    void BuildClient();
    void BuildControl(const Control& row);
    void SetUpComboBox(const Control& row);
    void SetUpButtons();
    void SetTabStops();
    void BindLogic();
    // Binds every control of the window that turns text into bytes to `cp`,
    // the form's code page.
    void BindCodePage(const deck::CodePage& cp);
    void WireEvents();
    void Tick();
    // Whether the window takes the drag or drop `e` now (files, no modal
    // dialog or box open); answers the event either way.
    bool TakeFileDrag(QDropEvent& e) const;
    void OpenDropped(const std::string& path);
    void ShowDefaultFrame(QWidget* focus);
    // Susumeru, or the first enabled button after it in Tab order, takes the
    // focus; false when no button can.
    bool FocusToStudy();

    QWidget* ParentOf(const Control& row) const {
        return row.parent != nullptr ? widgets.value(QLatin1String(row.parent)) : client;
    }
    template <class T>
    T* Widget(const char* name) const {
        T* found = dynamic_cast<T*>(widgets.value(QLatin1String(name)));
        if (found == nullptr) throw std::logic_error(std::string("no control ") + name);
        return found;
    }
};

void MainWindow::Impl::BuildClient() {
    const Control& window = WindowRow();
    client = new QWidget(&w);
    client->setObjectName(QStringLiteral("client"));
    client->setFocusPolicy(Qt::NoFocus);
    client->setFont(WindowFaceFont(window.font.pixels, window.font.bold, window.font.italic));
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));  // button face
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        pal.setColor(QPalette::Active, role, ToQColor(window.colour));
        pal.setColor(QPalette::Inactive, role, ToQColor(window.colour));
    }
    client->setPalette(pal);
    client->setAutoFillBackground(true);
    w.setCentralWidget(client);
}

void MainWindow::Impl::BuildControl(const Control& row) {
    const QString name = QLatin1String(row.name);
    QWidget* made = nullptr;
    switch (row.kind) {
        case Kind::Window:
            return;
        case Kind::Panel:
            made = new BevelPanel(RectOf(row), ParentOf(row));
            break;
        case Kind::Box: {
            auto* box = new MemoBox(study::design::BoxFont(row), RectOf(row), ParentOf(row));
            BoxControl control(box);
            // The window starts in code page 932, as the form does.
            study::SetDesignText(control, row.text, box->CodePageNow());
            made = box;
            break;
        }
        case Kind::Label:
        case Kind::Counter:
            made = new CaptionLabel(Text(row), RectOf(row), ParentOf(row));
            ApplyLook(made, row, QPalette::WindowText);
            break;
        case Kind::Status:
            made = new StatusPanel(Text(row), RectOf(row), ParentOf(row));
            ApplyLook(made, row, QPalette::WindowText);
            break;
        case Kind::ComboBox:
            ComboBox1 = new QComboBox(ParentOf(row));
            made = ComboBox1;
            SetUpComboBox(row);
            break;
        case Kind::Button: {
            auto* b = new PushButton(Text(row), ParentOf(row));
            b->setGeometry(RectOf(row));
            b->setAutoDefault(false);
            b->setDefault(false);
            ApplyLook(b, row, QPalette::ButtonText);
            made = b;
            break;
        }
        case Kind::MenuBar:
            MainMenu1 = w.menuBar();
            MainMenu1->setObjectName(name);
            // Menus in the window's face, as the system's menus are on the
            // desktop the design was made for (and one face loaded, not two).
            MainMenu1->setFont(WindowFaceFont(row.font.pixels));
            return;
        case Kind::Menu: {
            QMenu* m = MainMenu1->addMenu(Text(row));
            m->setFont(MainMenu1->font());
            m->setObjectName(name);
            m->menuAction()->setObjectName(name);
            m->menuAction()->setEnabled(row.enabled);
            menus.insert(name, m);
            return;
        }
        case Kind::MenuItem: {
            // The shortcut is shown in the caption, after a tab; it is not a
            // Qt shortcut (the key dispatcher matches it).
            QString text = Text(row);
            if (row.shortcut != nullptr) text += QLatin1Char('\t') + QLatin1String(row.shortcut);
            QAction* a = menus.value(QLatin1String(row.parent))->addAction(text);
            a->setObjectName(name);
            a->setEnabled(row.enabled);
            items.insert(name, a);
            return;
        }
        case Kind::Separator:
            menus.value(QLatin1String(row.parent))->addSeparator()->setObjectName(name);
            return;
        case Kind::TextArea:
        case Kind::Picture:
        case Kind::Link:
            throw std::logic_error("the main window has no control of this kind");
    }
    made->setObjectName(name);
    made->setEnabled(row.enabled);
    if (row.tab == Tab::Skipped) made->setFocusPolicy(Qt::ClickFocus);
    if (row.hint != nullptr) {
        made->setToolTip(QString::fromUtf8(row.hint));
        hints->Watch(made);
    }
    widgets.insert(name, made);
}

void MainWindow::Impl::SetUpComboBox(const Control& row) {
    ComboBox1->setGeometry(RectOf(row));
    ComboBox1->setLineEdit(new SecondsEdit(ComboBox1));
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);  // what is typed stays as typed
    ComboBox1->setMaxVisibleItems(8);
    ComboBox1->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                         QStringLiteral("8"), QStringLiteral("10")});
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(Text(row));
    // The period is read in Latin digits: the box asks for them (the hints
    // that input methods and on-screen keyboards read; its edit field takes
    // the box's) and its field gives the input method no keys (SecondsEdit),
    // so 2 typed with the input method on is "2". What reaches the box is
    // kept as it is.
    ComboBox1->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
}

void MainWindow::Impl::SetUpButtons() {
    Susumeru = Widget<PushButton>(study::names::Susumeru);
    Sakujo = Widget<PushButton>(study::names::Sakujo);

    for (const Control& row : study::design::ControlsOf(study::design::Window::Form1)) {
        if (row.picture == Picture::None) continue;
        auto* b = Widget<PushButton>(row.name);
        b->setIcon(PictureIcon(row.picture));
        b->setIconSize(QSize(kPictureSize, kPictureSize));
    }
    // The default button of the window: drawn with the default frame (Enter
    // is the key dispatcher's).
    Susumeru->setDefault(true);
}

void MainWindow::Impl::SetTabStops() {
    for (const Control* row : study::design::TabOrder(study::design::Window::Form1)) {
        if (row->tab == Tab::Stop) tabStops << widgets.value(QLatin1String(row->name));
    }
    for (qsizetype i = 0; i + 1 < tabStops.size(); ++i) QWidget::setTabOrder(tabStops[i], tabStops[i + 1]);
    // The seconds box's edit field is skipped as the box is.
    if (QLineEdit* edit = ComboBox1->lineEdit()) edit->setFocusPolicy(ComboBox1->focusPolicy());
}

void MainWindow::Impl::BindLogic() {
    caption = std::make_unique<WindowCaption>(&w);
    caption->SetDesign(Text(WindowRow()));
    comboCtl = std::make_unique<ComboText>(ComboBox1);

    study::Controls c;
    c.Form1 = caption.get();
    c.ComboBox1 = comboCtl.get();
    study::ForEachField(c, [this](const char* name, auto*& field) {
        using Field = std::remove_reference_t<decltype(*field)>;
        if constexpr (std::is_same_v<Field, study::IBox>) {
            field = boxControls.emplace_back(std::make_unique<BoxControl>(Widget<MemoBox>(name))).get();
        } else if constexpr (std::is_same_v<Field, study::ILabel>) {
            field = Widget<study::ILabel>(name);
        } else if constexpr (std::is_same_v<Field, study::IButton>) {
            field = buttonControls.emplace_back(std::make_unique<ButtonControl>(Widget<QAbstractButton>(name)))
                        .get();
        } else if constexpr (std::is_same_v<Field, study::IMenuItem>) {
            field = itemControls.emplace_back(std::make_unique<MenuItemControl>(items.value(QLatin1String(name))))
                        .get();
        }
    });

    study::IRandom& random = services.Random != nullptr ? *services.Random : ownRandom;
    form = std::make_unique<study::TForm1>(
        [this, &c](const deck::CodePage& cp) {
            BindCodePage(cp);
            return c;
        },
        messages, random);

    app::Services s;
    s.OpenDialog1 = services.OpenDialog1;
    s.SaveDialog1 = services.SaveDialog1;
    s.FontDialog1 = services.FontDialog1;
    s.MainWindow = &w;
    s.UserTxtFolder = services.UserTxtFolder;
    commands = std::make_unique<app::FileAndFontCommands>(*form, s);
}

void MainWindow::Impl::BindCodePage(const deck::CodePage& cp) {
    caption->BindCodePage(cp);
    comboCtl->BindCodePage(cp);
    for (const auto& button : buttonControls) button->BindCodePage(cp);
    for (QWidget* widget : widgets) {
        if (auto* box = dynamic_cast<MemoBox*>(widget)) box->BindCodePage(cp);
        if (auto* label = dynamic_cast<CaptionLabel*>(widget)) label->BindCodePage(cp);
        if (auto* panel = dynamic_cast<StatusPanel*>(widget)) panel->BindCodePage(cp);
    }
}

void MainWindow::Impl::WireEvents() {
    for (const Control& row : study::design::ControlsOf(study::design::Window::Form1)) {
        if (row.handler == Handler::None) continue;
        auto run = [this, h = row.handler] { Run([this, h] { app::Run(h, *form, *commands, w); }); };
        const QString name = QLatin1String(row.name);
        if (QAction* a = items.value(name)) {
            QObject::connect(a, &QAction::triggered, &w, run);
        } else {
            QObject::connect(Widget<QAbstractButton>(row.name), &QAbstractButton::clicked, &w, run);
        }
    }

    Timer1 = new QTimer(&w);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(study::design::kTimerIntervalMs);
    QObject::connect(Timer1, &QTimer::timeout, &w, [this] { Tick(); });

    for (const Control& row : study::design::ControlsOf(study::design::Window::Form1)) {
        if (row.kind == Kind::Box) Widget<MemoBox>(row.name)->installEventFilter(&w);
    }
    // Files dropped anywhere are the window's. Qt gives a drag to the
    // control under it that takes drops, and to no other: the ones that take
    // text (the boxes' text areas, the seconds box's edit field) hand files
    // on to the window.
    w.setAcceptDrops(true);
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (child->acceptDrops()) child->installEventFilter(&w);
    }

    QObject::connect(qApp, &QApplication::focusChanged, &w,
                     [this](QWidget*, QWidget* now) { ShowDefaultFrame(now); });
}

void MainWindow::Impl::Tick() {
    // Ticks keep running inside every message box, error boxes too; a tick
    // that fails while an error box is open shows no second one.
    Run([this] { form->Timer1Timer(); });
}

bool MainWindow::Impl::TakeFileDrag(QDropEvent& e) const {
    const QMimeData* data = e.mimeData();
    if (QApplication::activeModalWidget() != nullptr || data == nullptr || !data->hasUrls() ||
        !(e.possibleActions() & Qt::CopyAction)) {
        e.ignore();
        return false;
    }
    // The deck is only read: a move would have the file manager remove it.
    e.setDropAction(Qt::CopyAction);
    e.accept();
    return true;
}

void MainWindow::Impl::OpenDropped(const std::string& path) {
    // A box that opened since the drop (a tick's error box) has the window:
    // the drop goes, as it would have while the box was open.
    if (QApplication::activeModalWidget() != nullptr) return;
    Run([this, &path] { commands->OpenFile(path); });
}

bool MainWindow::Impl::FocusToStudy() {
    const QList<QWidget*> stops = w.TabStops();
    const qsizetype from = stops.indexOf(Susumeru);
    for (qsizetype k = 0; k < stops.size(); ++k) {
        QWidget* stop = stops[(from + k) % stops.size()];
        if (qobject_cast<QAbstractButton*>(stop) == nullptr) continue;
        if (!stop->isEnabled() || !stop->isVisible()) continue;
        stop->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void MainWindow::Impl::ShowDefaultFrame(QWidget* focus) {
    if (focus == nullptr || focus->window() != &w) return;
    // A focused button draws the default frame; while no button has the
    // focus, Susumeru does.
    auto* focusedButton = qobject_cast<QPushButton*>(focus);
    for (QPushButton* b : client->findChildren<QPushButton*>()) {
        b->setDefault(focusedButton != nullptr ? b == focusedButton : b == Susumeru);
    }
}

MainWindow::MainWindow(const WindowServices& services, QWidget* parent)
    : QMainWindow(parent), d_(std::make_unique<Impl>(*this, services)) {
    InstallFaceSubstitutes();
    setObjectName(QLatin1String(WindowRow().name));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    d_->hints = new HintController(this);
    d_->BuildClient();
    for (const Control& row : study::design::ControlsOf(study::design::Window::Form1)) {
        d_->BuildControl(row);
    }
    d_->SetUpButtons();
    d_->SetTabStops();
    d_->BindLogic();
    d_->WireEvents();

    const Control& design = WindowRow();
    move(design.rect.x, design.rect.y);
    resize(design.rect.width, design.rect.height + d_->MainMenu1->sizeHint().height());
    // The first Tab stop has the focus when the window first becomes active.
    d_->tabStops.front()->setFocus(Qt::OtherFocusReason);

    d_->Run([this] { d_->commands->FormCreate(); });
    d_->Timer1->start();
}

MainWindow::~MainWindow() {
    // The logic holds pointers to the controls: nothing may reach it while
    // they go.
    d_->Timer1->stop();
    if (qApp != nullptr) QObject::disconnect(qApp, nullptr, this, nullptr);
}

study::TForm1& MainWindow::Form() { return *d_->form; }
app::FileAndFontCommands& MainWindow::Commands() { return *d_->commands; }
QMenuBar* MainWindow::MainMenu1() const { return d_->MainMenu1; }

QList<QWidget*> MainWindow::TabStops() const { return d_->tabStops; }

QPushButton* MainWindow::DefaultButton() const { return d_->Susumeru; }
QAbstractButton* MainWindow::SakujoButton() const { return d_->Sakujo; }
QTimer* MainWindow::Timer1() const { return d_->Timer1; }

void MainWindow::SetAboutBox(TAboutBox* box) { d_->aboutBox = box; }
void MainWindow::SetAboutBoxMaker(std::function<TAboutBox*()> make) { d_->makeAboutBox = std::move(make); }

void MainWindow::K7Click() {
    if (!d_->aboutBox && d_->makeAboutBox) d_->aboutBox = d_->makeAboutBox();
    if (d_->aboutBox) d_->aboutBox->K7Show();
}

void MainWindow::Close() { close(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A hidden widget is told before Qt moves the focus away from it.
    if (event->type() == QEvent::Hide && watched == focusWidget()) d_->FocusToStudy();
    // Files dragged over a control that takes drops: the window's drag, not
    // text for the control.
    if (watched != this && IsUrlDrag(*event)) {
        switch (event->type()) {
            case QEvent::DragEnter:
                dragEnterEvent(static_cast<QDragEnterEvent*>(event));
                break;
            case QEvent::DragMove:
                dragMoveEvent(static_cast<QDragMoveEvent*>(event));
                break;
            default:
                dropEvent(static_cast<QDropEvent*>(event));
                break;
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) { d_->TakeFileDrag(*e); }

void MainWindow::dragMoveEvent(QDragMoveEvent* e) { d_->TakeFileDrag(*e); }

void MainWindow::dropEvent(QDropEvent* e) {
    if (!d_->TakeFileDrag(*e)) return;
    d_->Run([this, e] {
        const std::optional<std::string> path = DroppedDeckPath(e->mimeData()->urls());
        if (!path) {
            e->ignore();
            return;
        }
        // Opened once the drop is over: the file manager waits until the
        // drop ends, and would wait as long as Load's Retry box is open.
        QTimer::singleShot(0, this, [this, p = *path] { d_->OpenDropped(p); });
    });
}

bool MainWindow::focusNextPrevChild(bool next) {
    QWidget* focused = focusWidget();
    const bool lost = focused != nullptr && focused != this &&
                      (!focused->isVisible() || !focused->isEnabled());
    if (lost && d_->FocusToStudy()) return true;
    return QMainWindow::focusNextPrevChild(next);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Closing this window ends the program at once, without a question.
    e->accept();
    if (d_->aboutBox) d_->aboutBox->close();
    QCoreApplication::quit();
}

}  // namespace ui
