// The about box: its controls and look, its start-up, the links and the hover highlight.
#include "ui/about/about_box.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <exception>

#include "build_config.h"
#include "platform/paths.h"
#include "platform/version_record.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/url_opener.h"
#include "ui/shared/colours.h"
#include "ui/shared/program_look.h"
#include "ui/shared/ui_text.h"

namespace {
// The dialog is made frameless in the constructor, so no title bar draws this title.
const char* const kWindowTitle = "INFO";
const QColor kBackground(0xE8, 0xE8, 0xE8);
// Panel1 covers exactly this client rectangle, and FormCreate cuts the rounded window mask from
// Panel1's size, so the two stay equal.
constexpr int kClientWidth = 325;
constexpr int kClientHeight = 213;
// Diameter of each corner's circle; with 50, RoundedRegion rounds every corner with a quarter
// ellipse and the straight edges start 25 pixels in from each corner.
constexpr int kCornerEllipse = 50;
// Qt resource path; should it fail to load, the QPixmap is null and the label simply shows no
// picture.
const char* const kPicture = ":/about/about_picture.jpg";

const char* const kCopyrightSign = "©  ";
const char* const kVersionCaption = "Version ";
// Shown in Label4 only until FormCreate, which the constructor runs last, replaces it with the
// file version from the version record.
const char* const kVersionBeforeStartUp = "..........";
const char* const kComment = "Morvelan-Werkzeug";
const char* const kMailCaption = "Morvelan-Team";
const char* const kMailHint = "Ex. E Mailprogramm starten ";
const char* const kMessageFormCaption = "E Mail (Onlineformular)";
const char* const kMessageFormHint = "Onlineformular";
const char* const kHomePageCaption = "Webseite Farnwicks";
const char* const kHomePageHint = "Online-Infoseite Farnwicks";
const char* const kUpdateCaption = "Programm  Updaten ";
const char* const kCloseCaption = "X";

const char* const kMailScheme = "mailto:";
// Appended right after the contact address in MailLink, with no escaping done here.
const char* const kMailQuery = "?subject=Aus Quenlark   &body= Hallo, bitte nur gute Botschaften!";
// Path appended to the home page's address to reach the message form.
const char* const kMessageFormPage = "/nachricht.htm";

const char* const kManualHintLead = "Handbuch: ";
// The manual's first page, seen from the program's folder, where the installation puts it.
const char* const kManualFromProgram = MORVELAN_MANUAL_FROM_PROGRAM "/index.html";

// Bit flags combined with | for SetLook; Plain is 0 and sets nothing, so Bold | Italic gives 3 and
// turns on both.
enum Style { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };

// The panel under the picture: silver, with a lowered outer and a raised inner bevel.
class BevelPanel : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Fills the whole panel, then draws two one-pixel frames: the outer one dark at top left and
    // light at bottom right looks lowered, the ring one pixel inside with the colours swapped
    // looks raised.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = rect();
        painter.fillRect(area, kSilver);
        DrawBevel(painter, area, kGrey, kWhite);                        // outer, lowered
        DrawBevel(painter, area.adjusted(1, 1, -1, -1), kWhite, kGrey); // inner, raised
    }

  private:
    // The top-right and bottom-left corner pixels end up in bottomRight, because the second pen
    // draws over them last.
    static void DrawBevel(QPainter& painter, const QRect& r, const QColor& topLeft,
                          const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
};

// The new control is a child of parent, so Qt's parent owns and deletes it; its object name lets
// it be found by name, and its geometry is fixed.
template <class T> T* Make(QWidget* parent, const char* name, const QRect& place) {
    T* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

// Each flag sets or clears its font property, so a flag left out switches that property off; the
// colour goes to WindowText for labels and ButtonText for the close button.
void SetLook(QWidget* control, int pixelSize, int style, const QColor& colour) {
    QFont font = SansFont(pixelSize);
    font.setBold((style & Bold) != 0);
    font.setItalic((style & Italic) != 0);
    font.setUnderline((style & Underline) != 0);
    control->setFont(font);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

// An opaque label paints the panel's silver behind its text; a transparent one shows the
// picture.
void SetOpaque(QLabel* label, bool opaque) {
    if (opaque) {
        SetLabelBackground(label, kSilver);
    } else {
        label->setAutoFillBackground(false);
    }
}

// A label keeps its place and grows to the right where the desktop's font needs more room
// for its caption than the design gave it.
void FitWidth(QLabel* label) {
    // One pixel more than the text's advance: a 120-pixel caption in a 118-pixel label widens it
    // to 121, while a label already wide enough keeps its width, so it never shrinks.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 1;
    if (needed > label->width()) {
        label->resize(needed, label->height());
    }
}

// The window's shape: a rectangle with rounded corners; outside it the desktop shows.
QRegion RoundedRegion(int width, int height, int ellipse) {
    // Two crossing rectangles cover all but the four corner squares, and an ellipse at each corner
    // rounds them; with 325×213 and 50, r is 25, giving 275×213 at x 25 and 325×163 at y 25.
    const int r = ellipse / 2;
    QRegion region(r, 0, width - 2 * r, height);
    region += QRegion(0, r, width, height - 2 * r);
    region += QRegion(0, 0, ellipse, ellipse, QRegion::Ellipse);
    region += QRegion(width - ellipse, 0, ellipse, ellipse, QRegion::Ellipse);
    region += QRegion(0, height - ellipse, ellipse, ellipse, QRegion::Ellipse);
    region += QRegion(width - ellipse, height - ellipse, ellipse, ellipse, QRegion::Ellipse);
    return region;
}
} // namespace

QString CopyrightCaption(std::string_view legalCopyright) {
    return Utf8(kCopyrightSign) + Utf8(legalCopyright);
}

QString ManualHint(const std::string& programPath) {
    // No program path means no manual to look for; the empty text then clears the panel's tooltip.
    if (programPath.empty()) {
        return {};
    }
    // Joins the program's folder with the manual's relative path; cleanPath below drops any '..'
    // steps, so the hint names a plain absolute path.
    const QFileInfo manual(QDir(Utf8(FolderOf(programPath))).filePath(Utf8(kManualFromProgram)));
    // Only an existing file counts; a missing manual or a folder in its place gives no hint.
    if (!manual.isFile()) {
        return {};
    }
    return Utf8(kManualHintLead) + QDir::cleanPath(manual.absoluteFilePath());
}

TAboutBox::TAboutBox(const TAboutBoxServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dialogs(services.dialogs),
      opener(services.opener) {
    setObjectName(QStringLiteral("AboutBox"));
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Non-modal, so the main window stays usable while the box is open; ShowInFront brings it back
    // to the top.
    setModal(false);
    CreateControls();
    WireEvents();
    // Runs last, once every control exists, because FormCreate writes into the labels and measures
    // Panel1; a failure there is shown by Dispatch instead of leaving the constructor.
    Dispatch([this] { FormCreate(); });
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::CreateControls() {
    setWindowTitle(Utf8(kWindowTitle));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansFont(kDesignFontPx));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    Panel1 = Make<BevelPanel>(this, "Panel1", QRect(0, 0, kClientWidth, kClientHeight));
    // The picture is stretched to 321×213 whatever the image's own size, so the layout does not
    // depend on it.
    ProgramIcon = Make<QLabel>(Panel1, "ProgramIcon", QRect(0, 0, 321, 213));
    ProgramIcon->setPixmap(QPixmap(QString::fromLatin1(kPicture)));
    ProgramIcon->setScaledContents(true);

    ProductName = Make<QLabel>(Panel1, "ProductName", QRect(54, 10, 190, 24));
    SetLook(ProductName, 21, Bold | Italic, kGrey);
    Version = Make<QLabel>(Panel1, "Version", QRect(170, 36, 67, 20));
    SetLook(Version, 16, Bold, kGrey);
    Version->setText(Utf8(kVersionCaption));
    Label4 = Make<QLabel>(Panel1, "Label4", QRect(242, 36, 51, 20));
    SetLook(Label4, 16, Bold, kGrey);
    Label4->setText(Utf8(kVersionBeforeStartUp));
    Comments = Make<QLabel>(Panel1, "Comments", QRect(176, 62, 118, 13));
    SetLook(Comments, 11, Plain, kGrey);
    // Word-wrapped, so the loop below keeps its designed width instead of widening it.
    Comments->setWordWrap(true);
    Comments->setText(Utf8(kComment));
    Copyright = Make<QLabel>(Panel1, "Copyright", QRect(166, 82, 137, 13));
    SetLook(Copyright, 11, Bold | Italic, kGrey);

    Label2 = Make<TClickLabel>(Panel1, "Label2", QRect(8, 122, 95, 13));
    SetLook(Label2, 11, Bold, kBlue);
    Label2->setText(Utf8(kMailCaption));
    Label2->setToolTip(Utf8(kMailHint));
    Label1 = Make<TClickLabel>(Panel1, "Label1", QRect(8, 140, 129, 13));
    SetLook(Label1, 11, Bold | Underline, kBlue);
    Label1->setText(Utf8(kMessageFormCaption));
    Label1->setToolTip(Utf8(kMessageFormHint));
    Label3 = Make<TClickLabel>(Panel1, "Label3", QRect(8, 168, 119, 13));
    SetLook(Label3, 11, Bold | Underline, kBlue);
    Label3->setText(Utf8(kHomePageCaption));
    Label3->setToolTip(Utf8(kHomePageHint));
    Label7 = Make<TClickLabel>(Panel1, "Label7", QRect(82, 190, 166, 20));
    SetLook(Label7, 16, Bold, kRed);
    Label7->setText(Utf8(kUpdateCaption));

    // Plain text keeps captions from being read as rich text; each label is made transparent so
    // the picture shows through, and single-line labels are widened to fit their caption.
    for (QLabel* label : {ProductName, Version, Label4, Comments, Copyright,
                          static_cast<QLabel*>(Label2), static_cast<QLabel*>(Label1),
                          static_cast<QLabel*>(Label3), static_cast<QLabel*>(Label7)}) {
        label->setTextFormat(Qt::PlainText);
        SetOpaque(label, false);
        if (!label->wordWrap()) {
            FitWidth(label);
        }
    }

    // A child of the dialog made after Panel1, so it lies above the panel; as default button it is
    // pressed by Enter.
    OKButton = Make<QPushButton>(this, "OKButton", QRect(284, 12, 31, 19));
    // Takes the dialog palette's own button text colour, so only size and weight change.
    SetLook(OKButton, 16, Bold, palette.color(QPalette::ButtonText));
    OKButton->setText(Utf8(kCloseCaption));
    OKButton->setAutoDefault(true);
    OKButton->setDefault(true);
}

void TAboutBox::WireEvents() {
    // Every handler runs through Dispatch, so an exception from opening a link or checking for
    // updates becomes an error message rather than escaping a Qt slot.
    connect(OKButton, &QPushButton::clicked, this,
            [this] { Dispatch([this] { OKButtonClick(); }); });
    connect(Label1, &TClickLabel::clicked, this, [this] { Dispatch([this] { Label1Click(); }); });
    connect(Label2, &TClickLabel::clicked, this, [this] { Dispatch([this] { Label2Click(); }); });
    connect(Label3, &TClickLabel::clicked, this, [this] { Dispatch([this] { Label3Click(); }); });
    connect(Label7, &TClickLabel::clicked, this, [this] { Dispatch([this] { Label7Click(); }); });
    // Mouse moves without a pressed button reach these controls too.
    for (QWidget* control : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                             static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label7),
                             static_cast<QWidget*>(ProgramIcon)}) {
        // Without tracking, MouseMove would reach these controls only while a button is held, and
        // the hover highlight would never show.
        control->setMouseTracking(true);
        // The dialog filters their events, so eventFilter can route each move to the control's
        // handler.
        control->installEventFilter(this);
    }
}

// Runs body at once; an exception's text, or a fixed text for anything that is no std::exception,
// goes to a general error message, so nothing leaves into Qt's event loop.
template <class F> void TAboutBox::Dispatch(F&& body) {
    try {
        body();
    } catch (const std::exception& failure) {
        dialogs.GeneralError(Utf8(failure.what()));
    } catch (...) {
        dialogs.GeneralError(Utf8(kUnknownFailure));
    }
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse moves are acted on, and every event is then handed to QDialog's own filter, so
    // the controls still receive it.
    if (event->type() == QEvent::MouseMove) {
        if (watched == Label1) {
            Dispatch([this] { Label1MouseMove(); });
        } else if (watched == Label2) {
            Dispatch([this] { Label2MouseMove(); });
        } else if (watched == Label3) {
            Dispatch([this] { Label3MouseMove(); });
        } else if (watched == Label7) {
            Dispatch([this] { Label7MouseMove(); });
        } else if (watched == ProgramIcon) {
            Dispatch([this] { ProgramIconMouseMove(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred on the screen each time it is shown (it cannot be moved otherwise).
    if (const QScreen* screen = this->screen()) {
        // rect() is the window's own size, so subtracting its centre from the screen's centre
        // gives the top left corner that centres it.
        move(screen->geometry().center() - rect().center());
    }
    // The card names the manual wherever the mouse rests on it, outside the links.
    Panel1->setToolTip(ManualHint(ProgramPath));
    QDialog::showEvent(event);
}

void TAboutBox::FormCreate() {
    // Panel1 has the client size, so the mask rounds the window's own corners.
    setMask(RoundedRegion(Panel1->width(), Panel1->height(), kCornerEllipse));
    ProgramPath = RunningProgramPath();
    const VersionRecord record = ReadVersionRecord(ProgramPath);
    Label4->setText(Utf8(record.FileVersion));
    ProductName->setText(Utf8(record.ProductName));
    Copyright->setText(CopyrightCaption(record.LegalCopyright));
    // Fitted again because the record's texts replace the captions measured in CreateControls.
    for (QLabel* label : {Label4, ProductName, Copyright}) {
        FitWidth(label);
    }
    UpdateProgramName = record.OriginalFilename;
    ProgramInternalName = record.InternalName;
}

void TAboutBox::ShowInFront() {
    // Shows only when hidden, then raises and activates in either case, so a call while the box is
    // open brings it to the front.
    if (!isVisible()) {
        show();
    }
    raise();
    activateWindow();
}

void TAboutBox::OKButtonClick() {
    // Hidden, not destroyed: the same dialog with its read version record serves the next
    // ShowInFront.
    hide();
}

QString TAboutBox::MailLink() {
    // Scheme, the build configuration's contact address and the fixed query, joined as they stand.
    return Utf8(kMailScheme) + Utf8(build_config::kContactAddress) + Utf8(kMailQuery);
}

QString TAboutBox::MessageFormLink() {
    return Utf8(build_config::kHomePageUrl) + Utf8(kMessageFormPage);
}

QString TAboutBox::HomePageLink() {
    return Utf8(build_config::kHomePageUrl);
}

void TAboutBox::Label2Click() {
    opener.Open(MailLink());
}

void TAboutBox::Label1Click() {
    opener.Open(MessageFormLink());
}

void TAboutBox::Label3Click() {
    opener.Open(HomePageLink());
}

void TAboutBox::Label7Click() {
    CheckForUpdate();
}

void TAboutBox::Label1MouseMove() {
    // The highlight stays after the mouse leaves the link; only a move over the picture takes it
    // away.
    SetOpaque(Label1, true);
}

void TAboutBox::Label2MouseMove() {
    SetOpaque(Label2, true);
}

void TAboutBox::Label3MouseMove() {
    SetOpaque(Label3, true);
}

void TAboutBox::Label7MouseMove() {
    SetOpaque(Label7, true);
}

void TAboutBox::ProgramIconMouseMove() {
    // A move anywhere over the picture makes all four links transparent again, whichever of them
    // was highlighted.
    for (QLabel* label : {static_cast<QLabel*>(Label1), static_cast<QLabel*>(Label2),
                          static_cast<QLabel*>(Label3), static_cast<QLabel*>(Label7)}) {
        SetOpaque(label, false);
    }
}
