#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <stdexcept>
#include <utility>

#include "app/error_box.h"
#include "study/texts.h"
#include "ui/about_box.h"
#include "ui/fonts.h"
#include "ui/memo_box.h"
#include "ui/pictures.h"
#include "ui/qt_controls.h"
#include "ui/tooltips.h"

namespace ui {
namespace {

// The window: frame at (23, 43); the client area below the menu bar holds
// the controls, whose right and bottom edges reach 522 and 336.
constexpr QPoint kFramePos(23, 43);
constexpr QSize kClientSize(526, 338);
constexpr int kTimerInterval = 1000;

// Colours of the design.
const QColor kMaroon(128, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kOlive(128, 128, 0);
const QColor kTeal(0, 128, 128);

// The window's font: 12 px, maroon, regular.
constexpr int kWindowFontPixels = 12;

constexpr const char kShortcutProperty[] = "karteva.shortcut";

study::FontSpec BoxFont(int pixels, std::uint32_t color, bool bold) {
    study::FontSpec f;
    f.face = study::kDefaultFace;
    f.height = pixels;
    f.bold = bold;
    f.color = color;
    f.charset = study::kCharsetShiftJis;
    return f;
}

// Text colour of a control in its enabled states (the disabled look stays
// the style's grey).
void SetTextColour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, role, c);
    pal.setColor(QPalette::Inactive, role, c);
    w->setPalette(pal);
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

private:
    study::IMessageBoxes& inner_;
    int errorBoxes_ = 0;
};

study::IMessageBoxes& Required(study::IMessageBoxes* messages) {
    if (messages == nullptr) throw std::invalid_argument("Form1Window needs message boxes");
    return *messages;
}

}  // namespace

struct Form1Window::Impl {
    Impl(Form1Window& window, const WindowServices& s)
        : w(window), services(s), messages(Required(s.Messages)) {}

    Form1Window& w;
    WindowServices services;
    WatchedMessages messages;
    study::StdRandom ownRandom;

    QWidget* client = nullptr;
    BevelPanel* Panel1 = nullptr;
    BevelPanel* Panel2 = nullptr;
    BevelPanel* Panel3 = nullptr;
    MemoBox* Memo1 = nullptr;
    MemoBox* Memo2 = nullptr;
    MemoBox* Memo3 = nullptr;
    CaptionLabel* Label4 = nullptr;
    CaptionLabel* nmon = nullptr;
    CaptionLabel* kmon = nullptr;
    CaptionLabel* zmon = nullptr;
    QComboBox* ComboBox1 = nullptr;
    PushButton* BitBtn2 = nullptr;
    PushButton* Button6 = nullptr;
    PushButton* Button1 = nullptr;
    PushButton* Miru = nullptr;
    PushButton* Button2 = nullptr;
    PushButton* BitBtn1 = nullptr;
    PushButton* Hozon = nullptr;
    PushButton* Yomikomi = nullptr;
    PushButton* Button3 = nullptr;
    PushButton* Sakujo = nullptr;
    PushButton* Susumeru = nullptr;
    StatusPanel* Panel4 = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* K2 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* K3 = nullptr;
    QAction* Add1 = nullptr;
    QAction* Change1 = nullptr;
    QAction* Modoru = nullptr;
    QAction* K12 = nullptr;
    QAction* K8 = nullptr;
    QAction* K4 = nullptr;
    QAction* K5 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* K10 = nullptr;
    QAction* K11 = nullptr;
    QAction* K1 = nullptr;
    QAction* K7 = nullptr;

    QTimer* Timer1 = nullptr;
    HintController* hints = nullptr;
    QPointer<TAboutBox> aboutBox;

    // The study logic's view of the controls.
    std::unique_ptr<WindowCaption> caption;
    std::unique_ptr<ButtonControl> susumeruCtl, miruCtl, button2Ctl, button3Ctl, sakujoCtl,
        bitBtn2Ctl;
    std::unique_ptr<MenuItemControl> modoruCtl, n2Ctl, n3Ctl, n4Ctl;
    std::unique_ptr<ComboText> comboCtl;
    std::unique_ptr<study::TForm1> form;
    std::unique_ptr<app::FormCommands> commands;

    template <class F>
    void Run(F&& handler) {
        app::Guarded(messages, std::forward<F>(handler));
    }

    void BuildClient();
    void BuildBoxes();
    void BuildCounters();
    void BuildButtons();
    void BuildMenu();
    void SetTabStops();
    void SetHints();
    void BindLogic();
    void WireEvents();
    void Tick();
    void ShowDefaultFrame(QWidget* focus);
    // Susumeru, or the first enabled button after it in Tab order, takes the
    // focus; false when no button can.
    bool FocusToStudy();

    PushButton* Button(const char* name, const QRect& r, const QString& text);
    QAction* Item(QMenu* menu, const char* name, const QString& text, const QKeySequence& key = {});
    QMenu* Menu(const char* name, const QString& caption);
};

PushButton* Form1Window::Impl::Button(const char* name, const QRect& r, const QString& text) {
    auto* b = new PushButton(text, client);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QMenu* Form1Window::Impl::Menu(const char* name, const QString& caption) {
    QMenu* m = MainMenu1->addMenu(caption);
    m->setFont(MainMenu1->font());
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

QAction* Form1Window::Impl::Item(QMenu* menu, const char* name, const QString& text,
                                 const QKeySequence& key) {
    // The shortcut is shown in the caption, after a tab, and carried as a
    // property; it is not a Qt shortcut (the key dispatcher matches it).
    QString caption = text;
    if (!key.isEmpty()) caption += QLatin1Char('\t') + key.toString(QKeySequence::PortableText);
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setProperty(kShortcutProperty, key);
    return a;
}

void Form1Window::Impl::BuildClient() {
    client = new QWidget(&w);
    client->setObjectName(QStringLiteral("client"));
    client->setFocusPolicy(Qt::NoFocus);
    client->setFont(WindowFaceFont(kWindowFontPixels));
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));  // button face
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        pal.setColor(QPalette::Active, role, kMaroon);
        pal.setColor(QPalette::Inactive, role, kMaroon);
    }
    client->setPalette(pal);
    client->setAutoFillBackground(true);
    w.setCentralWidget(client);
}

void Form1Window::Impl::BuildBoxes() {
    Panel1 = new BevelPanel(QRect(4, 1, 436, 91), client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new BevelPanel(QRect(4, 95, 436, 91), client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel3 = new BevelPanel(QRect(4, 188, 436, 91), client);
    Panel3->setObjectName(QStringLiteral("Panel3"));

    Memo1 = new MemoBox(BoxFont(21, study::color::kGreen, true), QRect(4, 3, 428, 85), Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->SetText(study::design::kMemo1);
    Memo2 = new MemoBox(BoxFont(16, study::color::kMaroon, false), QRect(4, 4, 429, 84), Panel2);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    for (const char* line : {study::design::kMemo2Line, "", "", ""}) Memo2->AppendLine(line);
    Memo3 = new MemoBox(BoxFont(16, study::color::kNavy, false), QRect(4, 3, 429, 85), Panel3);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    for (const char* line : {study::design::kMemo3Line, ""}) Memo3->AppendLine(line);
}

void Form1Window::Impl::BuildCounters() {
    struct Counter {
        CaptionLabel** label;
        const char* name;
        QRect rect;
        const char* text;
        QColor colour;
    };
    const Counter counters[] = {
        {&Label4, "Label4", QRect(450, 4, 51, 15), "第   問", kNavy},
        {&nmon, "nmon", QRect(451, 25, 28, 15), "000", kRed},
        {&kmon, "kmon", QRect(451, 45, 28, 15), "000", kGreen},
        {&zmon, "zmon", QRect(451, 64, 28, 15), "000", kOlive},
    };
    for (const Counter& c : counters) {
        auto* label = new CaptionLabel(QString::fromUtf8(c.text), c.rect, client);
        label->setObjectName(QLatin1String(c.name));
        label->setFont(WindowFaceFont(15, true));
        SetTextColour(label, QPalette::WindowText, c.colour);
        *c.label = label;
    }

    Panel4 = new StatusPanel(QStringLiteral("Karteva"), QRect(4, 315, 518, 21), client);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFont(WindowFaceFont(12, true, true));
    SetTextColour(Panel4, QPalette::WindowText, kTeal);
}

void Form1Window::Impl::BuildButtons() {
    ComboBox1 = new QComboBox(client);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(454, 95, 65, 20);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);  // what is typed stays as typed
    ComboBox1->setMaxVisibleItems(8);
    ComboBox1->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                         QStringLiteral("8"), QStringLiteral("10")});
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QStringLiteral("5"));

    BitBtn2 = Button("BitBtn2", QRect(447, 120, 75, 26), QStringLiteral("Timer"));
    Button6 = Button("Button6", QRect(447, 150, 75, 26), QStringLiteral("英和／和英"));
    Button1 = Button("Button1", QRect(447, 180, 75, 26), QStringLiteral("表示切替"));
    Miru = Button("Miru", QRect(447, 209, 75, 26), QStringLiteral("正解表示"));
    Button2 = Button("Button2", QRect(447, 239, 75, 26), QStringLiteral("解説表示"));
    BitBtn1 = Button("BitBtn1", QRect(4, 281, 80, 30), QStringLiteral("閉じる"));
    Hozon = Button("Hozon", QRect(86, 281, 80, 30), QStringLiteral("保存"));
    Yomikomi = Button("Yomikomi", QRect(167, 281, 80, 30), QStringLiteral("読込"));
    Button3 = Button("Button3", QRect(249, 281, 80, 30), QStringLiteral("<<"));
    Sakujo = Button("Sakujo", QRect(331, 281, 94, 30), QStringLiteral("記憶完了(&Q)"));
    Susumeru = Button("Susumeru", QRect(427, 281, 94, 30), QStringLiteral(">>"));

    BitBtn1->setIcon(BitBtn1->style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, BitBtn1));
    Hozon->setIcon(PictureIcon(Picture::Hozon));
    Yomikomi->setIcon(PictureIcon(Picture::Yomikomi));
    Sakujo->setIcon(PictureIcon(Picture::Sakujo));
    for (QPushButton* b : {BitBtn1, Hozon, Yomikomi, Sakujo}) {
        b->setIconSize(QSize(kPictureSize, kPictureSize));
    }

    Susumeru->setFont(WindowFaceFont(19, true));
    SetTextColour(Susumeru, QPalette::ButtonText, kGreen);
    // The default button of the window: drawn with the default frame (Enter
    // is the key dispatcher's).
    Susumeru->setDefault(true);

    Susumeru->setEnabled(false);
    Sakujo->setEnabled(false);
    Button3->setEnabled(false);
}

void Form1Window::Impl::BuildMenu() {
    MainMenu1 = w.menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Menus in the window's face at 12 px, as the system's menus are on the
    // desktop the design was made for (and one face loaded, not two).
    MainMenu1->setFont(WindowFaceFont(kWindowFontPixels));
    auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };

    QMenu* file = Menu("File1", QStringLiteral("ファイル (&F)"));
    Open1 = Item(file, "Open1", QStringLiteral("&Load"), ctrl(Qt::Key_L));
    K2 = Item(file, "K2", QStringLiteral("&Save"), ctrl(Qt::Key_S));
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    Exit1 = Item(file, "Exit1", QStringLiteral("終了"), ctrl(Qt::Key_X));

    QMenu* edit = Menu("edit", QStringLiteral("編集 (&E)"));
    K3 = Item(edit, "K3", QStringLiteral("&Edit"), ctrl(Qt::Key_E));
    Add1 = Item(edit, "Add1", QStringLiteral("&Add"), ctrl(Qt::Key_A));
    Change1 = Item(edit, "Change1", QStringLiteral("&Change"), ctrl(Qt::Key_C));

    QMenu* operate = Menu("K13", QStringLiteral("操 作 (&P) "));
    Modoru = Item(operate, "Modoru", QStringLiteral("戻る"), ctrl(Qt::Key_R));
    K12 = Item(operate, "K12", QStringLiteral("進む"), ctrl(Qt::Key_D));
    // Shows Ctrl+A, but the key finds Add1 first.
    K8 = Item(operate, "K8", QStringLiteral("表示切替"), ctrl(Qt::Key_A));
    K4 = Item(operate, "K4", QStringLiteral("英和／和英切替え"), ctrl(Qt::Key_W));
    K5 = Item(operate, "K5", QStringLiteral("問題の最初へ"), ctrl(Qt::Key_G));
    N2 = Item(operate, "N2", QStringLiteral("タイマー始動"));
    N3 = Item(operate, "N3", QStringLiteral("タイマー解除"));
    N4 = Item(operate, "N4", QStringLiteral("ランダム表示"));
    Modoru->setEnabled(false);
    N2->setEnabled(false);
    N3->setEnabled(false);

    QMenu* fonts = Menu("K9", QStringLiteral("フォント"));
    K10 = Item(fonts, "K10", QStringLiteral("ボックス １"));
    K11 = Item(fonts, "K11", QStringLiteral("ボックス ２"));
    K1 = Item(fonts, "K1", QStringLiteral("ボックス ３"));

    QMenu* notice = Menu("K6", QStringLiteral("お知らせ"));
    K7 = Item(notice, "K7", QStringLiteral("バージョン情報"));
}

void Form1Window::Impl::SetTabStops() {
    const QList<QWidget*> stops = w.TabStops();
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) QWidget::setTabOrder(stops[i], stops[i + 1]);
    // Tab passes over these; a click still gives them the focus.
    for (QWidget* skipped : std::initializer_list<QWidget*>{Button6, Button1, BitBtn1, ComboBox1,
                                                            BitBtn2, Button3}) {
        skipped->setFocusPolicy(Qt::ClickFocus);
    }
    if (QLineEdit* edit = ComboBox1->lineEdit()) edit->setFocusPolicy(Qt::ClickFocus);
}

void Form1Window::Impl::SetHints() {
    hints = new HintController(&w);
    const std::pair<QWidget*, const char*> hinted[] = {
        {Yomikomi, "最初に、問題ファイルを読み込んで下さい"},
        {Susumeru, "次へ進みます。"},
        {Miru, "正解を見ますか。"},
        {Hozon, "記憶完了の操作をしたら、終了前に必ず保存。"},
        {Button6, "英和・和英の切替えをします。"},
        {ComboBox1, "タイマー秒数設定"},
        {BitBtn2, "自動表示タイマー"},
    };
    for (const auto& [widget, hint] : hinted) {
        widget->setToolTip(QString::fromUtf8(hint));
        hints->Watch(widget);
    }
}

void Form1Window::Impl::BindLogic() {
    caption = std::make_unique<WindowCaption>(&w);
    caption->SetDesign(QStringLiteral("☆Tavrin"));
    susumeruCtl = std::make_unique<ButtonControl>(Susumeru);
    miruCtl = std::make_unique<ButtonControl>(Miru);
    button2Ctl = std::make_unique<ButtonControl>(Button2);
    button3Ctl = std::make_unique<ButtonControl>(Button3);
    sakujoCtl = std::make_unique<ButtonControl>(Sakujo);
    bitBtn2Ctl = std::make_unique<ButtonControl>(BitBtn2);
    modoruCtl = std::make_unique<MenuItemControl>(Modoru);
    n2Ctl = std::make_unique<MenuItemControl>(N2);
    n3Ctl = std::make_unique<MenuItemControl>(N3);
    n4Ctl = std::make_unique<MenuItemControl>(N4);
    comboCtl = std::make_unique<ComboText>(ComboBox1);

    study::Controls c;
    c.Form1 = caption.get();
    c.Memo1 = Memo1;
    c.Memo2 = Memo2;
    c.Memo3 = Memo3;
    c.Label4 = Label4;
    c.nmon = nmon;
    c.kmon = kmon;
    c.zmon = zmon;
    c.Panel4 = Panel4;
    c.Susumeru = susumeruCtl.get();
    c.Miru = miruCtl.get();
    c.Button2 = button2Ctl.get();
    c.Button3 = button3Ctl.get();
    c.Sakujo = sakujoCtl.get();
    c.BitBtn2 = bitBtn2Ctl.get();
    c.Modoru = modoruCtl.get();
    c.N2 = n2Ctl.get();
    c.N3 = n3Ctl.get();
    c.N4 = n4Ctl.get();
    c.ComboBox1 = comboCtl.get();

    study::IRandom& random = services.Random != nullptr ? *services.Random : ownRandom;
    form = std::make_unique<study::TForm1>(c, messages, random);

    app::Services s;
    s.OpenDialog1 = services.OpenDialog1;
    s.SaveDialog1 = services.SaveDialog1;
    s.FontDialog1 = services.FontDialog1;
    s.MainWindow = &w;
    s.UserTxtFolder = services.UserTxtFolder;
    commands = std::make_unique<app::FormCommands>(*form, s);
}

void Form1Window::Impl::WireEvents() {
    study::TForm1& f = *form;
    app::FormCommands& cmd = *commands;
    auto onClick = [this](QAbstractButton* b, auto handler) {
        QObject::connect(b, &QAbstractButton::clicked, &w, [this, handler] { Run(handler); });
    };
    auto onItem = [this](QAction* a, auto handler) {
        QObject::connect(a, &QAction::triggered, &w, [this, handler] { Run(handler); });
    };

    onClick(Yomikomi, [&cmd] { cmd.YomikomiClick(); });
    onItem(Open1, [&cmd] { cmd.YomikomiClick(); });
    onClick(Hozon, [&cmd] { cmd.HozonClick(); });
    onItem(K2, [&cmd] { cmd.HozonClick(); });
    onItem(Exit1, [&cmd] { cmd.TojiruClick(); });
    onItem(K10, [&cmd] { cmd.K10Click(); });
    onItem(K11, [&cmd] { cmd.K11Click(); });
    onItem(K1, [&cmd] { cmd.K1Click(); });
    onItem(K7, [this] { w.K7Click(); });

    onClick(Susumeru, [&f] { f.SusumeruClick(); });
    onItem(K12, [&f] { f.SusumeruClick(); });
    onClick(Button3, [&f] { f.Button3Click(); });
    onItem(Modoru, [&f] { f.ModoruClick(); });
    onItem(K5, [&f] { f.K5Click(); });
    onItem(N4, [&f] { f.N4Click(); });
    onClick(Button1, [&f] { f.Button1Click(); });
    onItem(K8, [&f] { f.K8Click(); });
    onClick(Miru, [&f] { f.MiruClick(); });
    onClick(Button2, [&f] { f.Button2Click(); });

    onClick(Sakujo, [&f] { f.SakujoClick(); });
    onClick(Button6, [&f] { f.Button6Click(); });
    onItem(K4, [&f] { f.Button6Click(); });
    onItem(K3, [&f] { f.K3Click(); });
    onItem(Add1, [&f] { f.Add1Click(); });
    onItem(Change1, [&f] { f.Change1Click(); });

    onClick(BitBtn2, [&f] { f.BitBtn2Click(); });
    onItem(N2, [&f] { f.N2Click(); });
    onItem(N3, [&f] { f.N3Click(); });

    // BitBtn1 has no handler: it closes the window like the title bar does.
    QObject::connect(BitBtn1, &QAbstractButton::clicked, &w, [this] { w.close(); });

    Timer1 = new QTimer(&w);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerInterval);
    QObject::connect(Timer1, &QTimer::timeout, &w, [this] { Tick(); });

    for (MemoBox* box : {Memo1, Memo2, Memo3}) box->installEventFilter(&w);

    QObject::connect(qApp, &QApplication::focusChanged, &w,
                     [this](QWidget*, QWidget* now) { ShowDefaultFrame(now); });
}

void Form1Window::Impl::Tick() {
    // Ticks keep running inside every message box, error boxes too; a tick
    // that fails while an error box is open shows no second one.
    Run([this] { form->Timer1Timer(); });
}

bool Form1Window::Impl::FocusToStudy() {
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

void Form1Window::Impl::ShowDefaultFrame(QWidget* focus) {
    if (focus == nullptr || focus->window() != &w) return;
    // A focused button draws the default frame; while no button has the
    // focus, Susumeru does.
    auto* focusedButton = qobject_cast<QPushButton*>(focus);
    for (QPushButton* b : client->findChildren<QPushButton*>()) {
        b->setDefault(focusedButton != nullptr ? b == focusedButton : b == Susumeru);
    }
}

Form1Window::Form1Window(const WindowServices& services, QWidget* parent)
    : QMainWindow(parent), d_(std::make_unique<Impl>(*this, services)) {
    InstallFaceSubstitutes();
    setObjectName(QStringLiteral("Form1"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    d_->BuildClient();
    d_->BuildBoxes();
    d_->BuildCounters();
    d_->BuildButtons();
    d_->BuildMenu();
    d_->SetTabStops();
    d_->SetHints();
    d_->BindLogic();
    d_->WireEvents();

    move(kFramePos);
    resize(kClientSize.width(), kClientSize.height() + d_->MainMenu1->sizeHint().height());
    // The first Tab stop has the focus when the window first becomes active.
    d_->Yomikomi->setFocus(Qt::OtherFocusReason);

    d_->Run([this] { d_->commands->FormCreate(); });
    d_->Timer1->start();
}

Form1Window::~Form1Window() {
    // The logic holds pointers to the controls: nothing may reach it while
    // they go.
    d_->Timer1->stop();
    if (qApp != nullptr) QObject::disconnect(qApp, nullptr, this, nullptr);
}

study::TForm1& Form1Window::Form() { return *d_->form; }
app::FormCommands& Form1Window::Commands() { return *d_->commands; }
QMenuBar* Form1Window::MainMenu1() const { return d_->MainMenu1; }

QList<QWidget*> Form1Window::TabStops() const {
    return {d_->Yomikomi, d_->Susumeru, d_->Button2, d_->Miru, d_->Sakujo,
            d_->Hozon,    d_->Memo1,    d_->Memo2,   d_->Memo3};
}

QPushButton* Form1Window::DefaultButton() const { return d_->Susumeru; }
QAbstractButton* Form1Window::SakujoButton() const { return d_->Sakujo; }
QTimer* Form1Window::Timer1() const { return d_->Timer1; }

void Form1Window::SetAboutBox(TAboutBox* box) { d_->aboutBox = box; }

void Form1Window::K7Click() {
    if (d_->aboutBox) d_->aboutBox->K7Show();
}

void Form1Window::Close() { close(); }

bool Form1Window::eventFilter(QObject* watched, QEvent* event) {
    // A hidden widget is told before Qt moves the focus away from it.
    if (event->type() == QEvent::Hide && watched == focusWidget()) d_->FocusToStudy();
    return QMainWindow::eventFilter(watched, event);
}

bool Form1Window::focusNextPrevChild(bool next) {
    QWidget* focused = focusWidget();
    const bool lost = focused != nullptr && focused != this &&
                      (!focused->isVisible() || !focused->isEnabled());
    if (lost && d_->FocusToStudy()) return true;
    return QMainWindow::focusNextPrevChild(next);
}

void Form1Window::closeEvent(QCloseEvent* e) {
    // Closing this window ends the program at once, without a question.
    e->accept();
    if (d_->aboutBox) d_->aboutBox->close();
    QCoreApplication::quit();
}

}  // namespace ui
