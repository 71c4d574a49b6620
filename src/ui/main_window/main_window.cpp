// The main window: creates its controls and menu, and routes every event of a control to
// the handler that serves it.
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

#include "platform/utf8_text.h"
#include "ui/main_window/elided_label.h"
#include "ui/main_window/handler_guard.h"
#include "ui/main_window/main_window_look.h"

namespace {
const char* const kShowHintProperty = "showHint";
constexpr char32_t kBackspace = 8;
constexpr char32_t kPasteCharacter = 0x16; // Ctrl+V as a character

template <class T> T* Make(QWidget* parent, const char* name) {
    T* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QAction* MakeAction(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(Utf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu* MakeMenu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(Utf8(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

bool HasLocalFiles(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) {
        return false;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            return true;
        }
    }
    return false;
}
} // namespace

template <class F> void TForm1::Dispatch(std::string_view handler, F&& body) {
    if (handlerProbe) {
        handlerProbe(handler);
    }
    Guarded(*this, std::forward<F>(body));
}

TForm1::TForm1(const TForm1Services& services, QWidget* parent)
    : QMainWindow(parent), dialogs(services.dialogs), pacer(services.pacer), clock(services.clock),
      fs(services.fs), openDialog(services.openDialog) {
    setObjectName(QStringLiteral("Form1"));
    programFolder = QCoreApplication::applicationDirPath();
    CreateControls();
    CreateMenu();
    ApplyDesignLook(*this);
    WireEvents();
    Guarded(*this, [this] { FormCreate(); });
    ListBox1->setFocus();
}

TForm1::~TForm1() = default;

QWidget* TForm1::Client() const {
    return client_;
}

void TForm1::CreateControls() {
    QWidget* client = Make<QWidget>(this, "Form1Client");
    client_ = client;
    setCentralWidget(client);

    Button4 = Make<QPushButton>(client, "Button4");
    Button10 = Make<QPushButton>(client, "Button10");
    Button6 = Make<QPushButton>(client, "Button6");
    Label2 = Make<QLabel>(client, "Label2");
    Label5 = Make<QLabel>(client, "Label5");
    Label1 = Make<QLabel>(client, "Label1");
    Label3 = Make<QLabel>(client, "Label3");

    ListBox1 = Make<TListBox>(client, "ListBox1");
    Label11 = Make<QLabel>(client, "Label11");
    Label10 = Make<TClickLabel>(client, "Label10");
    Label12 = Make<QLabel>(client, "Label12");
    Label9 = Make<QLabel>(client, "Label9");
    ProgressBar1 = Make<TProgressBar>(client, "ProgressBar1");
    Label14 = Make<QLabel>(client, "Label14");

    Edit7 = Make<QLineEdit>(client, "Edit7");
    CheckBox9 = Make<QCheckBox>(client, "CheckBox9");
    Edit1 = Make<QLineEdit>(client, "Edit1");
    Edit3 = Make<QLineEdit>(client, "Edit3");
    CheckBox7 = Make<QCheckBox>(client, "CheckBox7");
    Edit2 = Make<QLineEdit>(client, "Edit2");
    Label4 = Make<QLabel>(client, "Label4");
    CheckBox11 = Make<QCheckBox>(client, "CheckBox11");

    Edit4 = Make<QLineEdit>(client, "Edit4");
    CheckBox2 = Make<QCheckBox>(client, "CheckBox2");
    Edit8 = Make<QLineEdit>(client, "Edit8");
    CheckBox3 = Make<QCheckBox>(client, "CheckBox3");
    Edit6 = Make<QLineEdit>(client, "Edit6");
    CheckBox1 = Make<QCheckBox>(client, "CheckBox1");
    CheckBox4 = Make<QCheckBox>(client, "CheckBox4");
    Edit9 = Make<QLineEdit>(client, "Edit9");
    CheckBox5 = Make<QCheckBox>(client, "CheckBox5");
    CheckBox6 = Make<QCheckBox>(client, "CheckBox6");
    Edit10 = Make<QLineEdit>(client, "Edit10");
    CheckBox8 = Make<QCheckBox>(client, "CheckBox8");
    ComBoBox1 = Make<QComboBox>(client, "ComBoBox1");
    ComBoBox1->setEditable(true);
    ComBoBox1->setInsertPolicy(QComboBox::NoInsert);
    Edit11 = Make<QLineEdit>(client, "Edit11");
    CheckBox10 = Make<QCheckBox>(client, "CheckBox10");

    Label7 = Make<QLabel>(client, "Label7");
    Button1 = Make<QPushButton>(client, "Button1");
    Button3 = Make<QPushButton>(client, "Button3");
    Button2 = Make<QPushButton>(client, "Button2");
    ListBox3 = Make<TListBox>(client, "ListBox3");
    Edit5 = Make<QLineEdit>(client, "Edit5");
    Edit5->setReadOnly(true);
    Edit7->setReadOnly(true);

    // The banner lies over the pattern field while it is shown.
    Panel2 = Make<QLabel>(client, "Panel2");
    Panel2->hide();

    // The protocol page covers the name list and part of the option column when shown.
    Panel1 = Make<QFrame>(client, "Panel1");
    Label13 = Make<QLabel>(Panel1, "Label13");
    Label8 = Make<QLabel>(Panel1, "Label8");
    Label6 = Make<TElidedLabel>(Panel1, "Label6");
    Button7 = Make<QPushButton>(Panel1, "Button7");
    Button9 = Make<QPushButton>(Panel1, "Button9");
    Button8 = Make<QPushButton>(Panel1, "Button8");
    Button5 = Make<QPushButton>(Panel1, "Button5");
    ListBox2 = Make<TListBox>(Panel1, "ListBox2");
    Panel1->hide();
    // "Schrift" and "Farbe" restyle the protocol list too, so they stay above the page.
    Button4->raise();
    Button10->raise();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);

    // Only the name list takes dropped files; fields do not take dropped text either.
    for (QWidget* field : client->findChildren<QWidget*>()) {
        field->setAcceptDrops(false);
    }
    setAcceptDrops(false);
}

void TForm1::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    Datei1 = MakeMenu(bar, "Datei1", "Datei");
    RenameProtokoll1 = MakeAction(Datei1, "RenameProtokoll1", "Rename-Protokoll");
    RenameProtokoll1->setCheckable(true);
    RenameProtokoll1->setChecked(true);
    NamenTauschen1 = MakeAction(Datei1, "NamenTauschen1", "Namen tauschen erlauben");
    NamenTauschen1->setCheckable(true);
    NamenTauschen1->setChecked(false);
    Ende1 = MakeAction(Datei1, "Ende1", "Ende");

    Extra1 = MakeMenu(bar, "Extra1", "Extra");
    Filestext1 = MakeAction(Extra1, "Filestext1", "Hifstext");
    Filestext1->setCheckable(true);
    Filestext1->setChecked(true);
    // The menu's default entry is drawn bold.
    QFont defaultEntry = Filestext1->font();
    defaultEntry.setBold(true);
    Filestext1->setFont(defaultEntry);

    Hilf1 = MakeMenu(bar, "Hilf1", "Hilfe");
    HilfefrSelvokari1 = MakeAction(Hilf1, "HilfefrSelvokari1", "Hilfe ");
    Info1 = MakeAction(Hilf1, "Info1", "Info");
}

template <class Sender, class Signal>
void TForm1::Wire(Sender* sender, Signal signal, const char* name, void (TForm1::*handler)()) {
    connect(sender, signal, this,
            [this, name, handler] { Dispatch(name, [this, handler] { (this->*handler)(); }); });
}

void TForm1::WireRelease(QWidget* control, ReleaseFilter::Kind kind, const char* name,
                         void (TForm1::*handler)()) {
    Wire(new ReleaseFilter(control, kind), &ReleaseFilter::released, name, handler);
}

void TForm1::WireMenuItem(QAction* item, const char* name, void (TForm1::*handler)()) {
    connect(item, &QAction::triggered, this, [this, item, name, handler](bool checked) {
        // The handlers of the checked entries set their check mark themselves, so the
        // toggle Qt made before triggering is taken back first.
        if (item->isCheckable()) {
            item->setChecked(!checked);
        }
        Dispatch(name, [this, handler] { (this->*handler)(); });
    });
}

void TForm1::WireEvents() {
    // Every signal runs its handler at once, nested in whatever wrote the control: a box
    // unchecked by a handler runs the box's handler before that handler goes on.

    // Top strip.
    Wire(Button4, &QPushButton::clicked, "Button4Click", &TForm1::Button4Click);
    Wire(Button10, &QPushButton::clicked, "Button10Click", &TForm1::Button10Click);
    Wire(Button6, &QPushButton::clicked, "Button6Click", &TForm1::Button6Click);

    // Name list and old/new display.
    Wire(ListBox1, &TListBox::rowChosen, "ListBox1DblClick", &TForm1::ListBox1DblClick);
    Wire(Label10, &TClickLabel::clicked, "Label10Click", &TForm1::Label10Click);

    // Option column. A mouse release over these controls updates the counts and the preview.
    for (QWidget* control :
         {static_cast<QWidget*>(Edit1), ListBox1->viewport(), static_cast<QWidget*>(Edit6),
          static_cast<QWidget*>(Edit9), static_cast<QWidget*>(Edit10)}) {
        WireRelease(control, ReleaseFilter::Kind::MouseButton, "Edit1MouseUp",
                    &TForm1::Edit1MouseUp);
    }
    // A key released in these fields updates the preview.
    for (QWidget* field : {Edit3, Edit4, Edit6, Edit8, Edit9, Edit10}) {
        WireRelease(field, ReleaseFilter::Kind::Key, "Edit4KeyUP", &TForm1::Edit4KeyUP);
    }
    Wire(Edit2, &QLineEdit::textChanged, "Edit2Change", &TForm1::Edit2Change);
    Wire(Edit3, &QLineEdit::textChanged, "Edit3Change", &TForm1::Edit3Change);
    Wire(CheckBox7, &QCheckBox::toggled, "CheckBox7Click", &TForm1::CheckBox7Click);
    Wire(CheckBox11, &QCheckBox::toggled, "CheckBox11Click", &TForm1::CheckBox11Click);
    Wire(Timer1, &QTimer::timeout, "Timer1Timer", &TForm1::Timer1Timer);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox5, CheckBox8, CheckBox10}) {
        Wire(box, &QCheckBox::toggled, "CheckBox2Click", &TForm1::CheckBox2Click);
    }
    Wire(CheckBox4, &QCheckBox::toggled, "CheckBox4Click", &TForm1::CheckBox4Click);
    Wire(CheckBox6, &QCheckBox::toggled, "CheckBox6Click", &TForm1::CheckBox6Click);
    Wire(ComBoBox1, &QComboBox::editTextChanged, "ComBoBox1Change", &TForm1::ComBoBox1Change);

    // Run buttons; TEST and Rename share one handler that tells them apart by the sender.
    Wire(Button1, &QPushButton::clicked, "Button1Click", &TForm1::Button1Click);
    for (QPushButton* runButton : {Button3, Button2}) {
        connect(runButton, &QPushButton::clicked, this, [this, runButton] {
            Dispatch("Button3Click", [this, runButton] { Button3Click(runButton); });
        });
    }

    // Protocol page.
    Wire(Button7, &QPushButton::clicked, "Button7Click", &TForm1::Button7Click);
    Wire(Button9, &QPushButton::clicked, "Button9Click", &TForm1::Button9Click);
    Wire(Button8, &QPushButton::clicked, "Button8Click", &TForm1::Button8Click);
    Wire(Button5, &QPushButton::clicked, "Button5Click", &TForm1::Button5Click);

    // Menu.
    WireMenuItem(RenameProtokoll1, "RenameProtokoll1Click", &TForm1::RenameProtokoll1Click);
    WireMenuItem(NamenTauschen1, "NamenTauschen1Click", &TForm1::NamenTauschen1Click);
    WireMenuItem(Ende1, "Ende1Click", &TForm1::Ende1Click);
    WireMenuItem(Filestext1, "Filestext1Click", &TForm1::Filestext1Click);
    WireMenuItem(HilfefrSelvokari1, "HilfefrSelvokari1Click", &TForm1::HilfefrSelvokari1Click);
    WireMenuItem(Info1, "Info1Click", &TForm1::Info1Click);

    // What the window itself looks at (eventFilter): every control's hint, the keys typed into
    // the start number, files dragged onto the name list, and presses on the bare background,
    // which move the window.
    for (QWidget* control : Client()->findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
    Client()->installEventFilter(this);

    // The pattern field's selection keeper comes last: it sees the field's events first, and
    // the release reaches Edit1MouseUp through it.
    SetUpPatternField();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == Edit11) {
            return FilterEdit11Key(static_cast<QKeyEvent*>(event));
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched == Client()) {
            return MoveWindowByHand(static_cast<QMouseEvent*>(event));
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (watched == ListBox1->viewport()) {
            return HandleListBox1Drag(event);
        }
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched == Panel1) {
            KeepTabOffTheCoveredControls(event->type() == QEvent::ShowToParent);
        }
        break;
    case QEvent::ToolTip:
        if (auto* control = qobject_cast<QWidget*>(watched)) {
            return FilterHint(control, static_cast<QHelpEvent*>(event));
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::MoveWindowByHand(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton) {
            return false;
        }
        // A press on a bare spot of the background may begin a move of the window; it
        // begins once the mouse has moved a few pixels with the button held. A press let go
        // at once (some remote desktops and automation tools click that fast) moves nothing
        // and leaves nothing behind that could make the window follow a mouse with no button
        // held.
        pressedForMove_ = true;
        pressedAt_ = at;
        dragOffset_ = at - pos();
        return true;
    case QEvent::MouseMove:
        if (pressedForMove_ && !draggingByHand_) {
            if (!(event->buttons() & Qt::LeftButton)) {
                pressedForMove_ = false; // the release went elsewhere
                return false;
            }
            if ((at - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
                return true;
            }
            // The window system moves the window where it can, else the window follows the
            // mouse until the release.
            pressedForMove_ = false;
            if (QWindow* window = windowHandle(); window == nullptr || !window->startSystemMove()) {
                draggingByHand_ = true;
            }
        }
        if (draggingByHand_) {
            if (!(event->buttons() & Qt::LeftButton)) {
                draggingByHand_ = false;
                return false;
            }
            move(at - dragOffset_);
            return true;
        }
        return false;
    default: {
        const bool wasOurs = draggingByHand_ || pressedForMove_;
        draggingByHand_ = false;
        pressedForMove_ = false;
        return wasOurs;
    }
    }
}

void TForm1::KeepTabOffTheCoveredControls(bool pageShown) {
    // While the protocol page shows, Tab passes over the controls it covers (those whose
    // middle lies under it) instead of giving them a focus nobody can see.
    const char* const kCoveredFocusPolicy = "focusPolicyUnderPage";
    QWidget* focused = focusWidget();
    bool focusCovered = false;
    for (QWidget* control : Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == Panel1 || control == Button4 || control == Button10) {
            continue;
        }
        const QVariant kept = control->property(kCoveredFocusPolicy);
        if (!pageShown) {
            if (kept.isValid()) {
                control->setFocusPolicy(static_cast<Qt::FocusPolicy>(kept.toInt()));
                control->setProperty(kCoveredFocusPolicy, QVariant());
            }
            continue;
        }
        if (!kept.isValid() && control->focusPolicy() != Qt::NoFocus &&
            Panel1->geometry().contains(control->geometry().center())) {
            control->setProperty(kCoveredFocusPolicy, static_cast<int>(control->focusPolicy()));
            control->setFocusPolicy(Qt::NoFocus);
            focusCovered = focusCovered || control == focused || control->isAncestorOf(focused);
        }
    }
    // The focus does not stay behind on a covered control: it goes to the page.
    if (focusCovered) {
        Button5->setFocus(Qt::OtherFocusReason);
    }
}

bool TForm1::FilterHint(QWidget* control, QHelpEvent* event) {
    if (!ShowsHint(control)) {
        QToolTip::hideText();
        return true;
    }
    if (control == Button6 && !Button6->toolTip().isEmpty()) {
        // The folder in this hint is shown as it is named, never read as markup.
        const QString shown =
            Qt::convertFromPlainText(DisplayLineBreaks(Button6->toolTip()), Qt::WhiteSpacePre);
        QToolTip::showText(event->globalPos(), shown, Button6);
        return true;
    }
    return false;
}

bool TForm1::FilterEdit11Key(QKeyEvent* event) {
    char32_t key = 0;
    const int code = event->key();
    if (code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Delete) {
        return false;
    }
    if (code == Qt::Key_Backspace) {
        key = kBackspace;
    } else if (event->matches(QKeySequence::Paste)) {
        key = kPasteCharacter;
    } else if ((event->modifiers() & Qt::ControlModifier) && code >= Qt::Key_A &&
               code <= Qt::Key_Z) {
        key = static_cast<char32_t>(code - Qt::Key_A + 1);
    } else {
        const QList<uint> characters = event->text().toUcs4();
        if (characters.isEmpty()) {
            return false;
        }
        key = characters.front();
    }
    bool passes = true;
    Dispatch("Edit11KeyPress", [this, key, &passes] { passes = Edit11KeyPress(key); });
    return !passes;
}

bool TForm1::HandleListBox1Drag(QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (!HasLocalFiles(drop->mimeData())) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
        // The drop is answered first; loading runs once the drag has ended.
        const QList<QUrl> urls = drop->mimeData()->urls();
        QMetaObject::invokeMethod(
            this, [this, urls] { Dispatch("WMDropFiles", [this, &urls] { WMDropFiles(urls); }); },
            Qt::QueuedConnection);
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // While a run has the window disabled, the close box takes no input, like the rest of
    // the window; the request never reaches the close query.
    if (event->spontaneous() && !isEnabled()) {
        event->ignore();
        return;
    }
    Dispatch("FormCloseQuery", [this] { FormCloseQuery(); });
    event->accept();
}

bool TForm1::ShowsHint(const QWidget* control) const {
    const QVariant show = control->property(kShowHintProperty);
    return !show.isValid() || show.toBool();
}

void TForm1::SetShowHint(QWidget* control, bool show) {
    control->setProperty(kShowHintProperty, show);
}
