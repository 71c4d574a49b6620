// The main window's look in one table. Places are client pixels of the design.
#include "ui/main_window/main_window_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QStyleFactory>
#include <QVariant>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/numbering.h"
#include "ui/main_window/main_window.h"
#include "ui/shared/colours.h"
#include "ui/shared/program_look.h"
#include "ui/shared/ui_text.h"

namespace {
// The window title; it goes through Utf8 when ApplyDesignLook sets it.
const char* const kWindowCaption = " Morvelan    Dateinamen-Editor ";
// Style bits of a Look, combined with |: Label2's kBoldStyle | kItalicStyle is 3, and
// ApplyDesignLook tests each bit separately for bold and italic.
constexpr int kBoldStyle = 1;
constexpr int kItalicStyle = 2;
// Added after the right and bottom edges found in ClientSize, so the client area has 8 pixels to
// spare past its outermost visible control.
constexpr int kClientMargin = 8; // room right of and below the outermost controls
// Returned as PM_CheckBoxLabelSpacing by CompactBoxStyle, the gap between each check box and its
// caption.
constexpr int kBoxCaptionSpacing = 3;

// Chooses FixedFont or SansFont for a control in ApplyDesignLook.
enum class Face { Sans, Fixed };
// Named colours of the table; None leaves the control's colour as it is, because ApplyColours
// skips it before ColourOf is asked.
enum class Paint {
    None,
    Black,
    Grey,
    Navy,
    Green,
    Lime,
    Red,
    Blue,
    Yellow,
    White,
    Silver,
    Maroon,
    ToolTip,
    Light3D
};

// One row per control: ApplyDesignLook finds the control by `name` among the window's children and
// applies the place (client pixels), text, hint, font, colours, state and cursor. Members left at
// their defaults change nothing or take the window's values.
struct Look {
    const char* name;
    int x, y, w, h;
    // Only a caption that is present is written, through ApplyCaption; nullopt leaves the
    // control's text as it was created.
    std::optional<std::string_view> caption = std::nullopt; // nothing: no caption or text
    std::optional<std::string_view> hint = std::nullopt;    // nothing: no hint of its own
    // A zero here gives kDesignFontPx in ApplyDesignLook, for either face.
    int px = 0;                                             // 0: the window's font
    Face face = Face::Sans;
    Paint text = Paint::None;
    int style = 0;
    Paint back = Paint::None;
    bool enabled = true;
    bool checked = false;
    // Set on the control only when ownCursor is true, so the default ArrowCursor is never applied
    // explicitly.
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool ownCursor = false;
    // Only widens: the control becomes the larger of w and its sizeHint width, and its height
    // stays h. A sizeHint of 112 on Label2's 100 gives 112; a hint of 90 keeps 100.
    bool fitText = false; // wider than given where the caption needs it (row ends)
};

// Check boxes keep their caption close to the box, so the captions fit the design's places.
class CompactBoxStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    // Changes only the caption spacing; every other metric is passed through to the wrapped style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing) {
            return kBoxCaptionSpacing;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// clang-format off
const Look kLooks[] = {
    // Top strip.
    {.name = "Button4", .x = 73, .y = 0, .w = 50, .h = 18, .caption = "Schrift", .px = 12,
     .text = Paint::Black, .style = kItalicStyle},
    {.name = "Button10", .x = 125, .y = 0, .w = 50, .h = 18, .caption = "Farbe", .px = 12,
     .text = Paint::Black, .style = kItalicStyle},
    {.name = "Button6", .x = 177, .y = 0, .w = 84, .h = 18, .caption = "Re-Protokoll",
     .hint = "Protokolldatei anschauen", .px = 12, .text = Paint::Black},
    {.name = "Label2", .x = 266, .y = 0, .w = 100, .h = 18, .caption = "Dateinamen ",
     .hint = "Anzahl der Dateinamen", .px = 15, .text = Paint::Grey,
     .style = kBoldStyle | kItalicStyle, .fitText = true},
    {.name = "Label5", .x = 380, .y = 0, .w = 60, .h = 18, .caption = "0", .px = 15,
     .text = Paint::Blue, .style = kBoldStyle | kItalicStyle},
    {.name = "Label1", .x = 449, .y = 0, .w = 78, .h = 18, .caption = "Dateifeld",
     .hint = "Feldnummer", .px = 15, .text = Paint::Grey, .style = kBoldStyle | kItalicStyle, .fitText = true},
    {.name = "Label3", .x = 530, .y = 0, .w = 76, .h = 18, .caption = "0", .px = 15,
     .text = Paint::Blue, .style = kBoldStyle | kItalicStyle},

    // Name list and old/new display.
    {.name = "ListBox1", .x = 70, .y = 18, .w = 378, .h = 368, .px = 12, .text = Paint::Navy,
     .style = kBoldStyle},
    {.name = "Label11", .x = 73, .y = 392, .w = 52, .h = 16, .caption = "   ALT", .px = 12,
     .text = Paint::Navy, .style = kBoldStyle | kItalicStyle},
    {.name = "Label10", .x = 127, .y = 392, .w = 328, .h = 16, .caption = "",
     .hint = "Klick hier den Name ins MUSTER-FELD ", .px = 12, .text = Paint::Navy,
     .style = kBoldStyle},
    {.name = "Label12", .x = 73, .y = 408, .w = 52, .h = 16, .caption = "  NEU", .px = 12,
     .text = Paint::Green, .style = kBoldStyle | kItalicStyle},
    {.name = "Label9", .x = 127, .y = 408, .w = 328, .h = 16, .caption = "", .px = 12,
     .text = Paint::Green, .style = kBoldStyle},
    {.name = "ProgressBar1", .x = 73, .y = 440, .w = 648, .h = 11},
    {.name = "Label14", .x = 596, .y = 410, .w = 110, .h = 24, .caption = "Selvokari ",
     .px = 19, .text = Paint::Grey, .style = kBoldStyle | kItalicStyle, .fitText = true},

    // Pattern area and position row.
    {.name = "Edit7", .x = 481, .y = 16, .w = 218, .h = 21, .caption = "TESTMUSTER",
     .hint = "Kurztestanzeige", .px = 12, .face = Face::Fixed, .text = Paint::Black,
     .back = Paint::Silver, .cursor = Qt::ForbiddenCursor, .ownCursor = true},
    {.name = "CheckBox9", .x = 449, .y = 38, .w = 34, .h = 23, .caption = ">>",
     .hint = "Namen aus dem Fenster übertragen ", .px = 12, .text = Paint::Grey,
     .style = kBoldStyle, .back = Paint::Silver},
    {.name = "Edit1", .x = 483, .y = 38, .w = 216, .h = 24, .caption = "MUSTER-Feld.de",
     .px = 15, .face = Face::Fixed, .back = Paint::ToolTip, .cursor = Qt::IBeamCursor,
     .ownCursor = true},
    {.name = "Panel2", .x = 483, .y = 38, .w = 216, .h = 24, .caption = "", .px = 11,
     .text = Paint::White, .style = kBoldStyle, .back = Paint::Red},
    {.name = "Edit3", .x = 481, .y = 64, .w = 26, .h = 21, .caption = "0",
     .hint = "Das geht auch im Musterfeld", .back = Paint::ToolTip},
    {.name = "CheckBox7", .x = 509, .y = 64, .w = 58, .h = 21, .caption = "löschen",
     .hint = "Anzahl löschen ab Cursor n. rechts", .px = 11, .text = Paint::Red,
     .checked = true},
    {.name = "Edit2", .x = 567, .y = 64, .w = 24, .h = 21, .caption = "0",
     .hint = "Geht besser mit der Maus im Musterfeld", .back = Paint::ToolTip},
    {.name = "Label4", .x = 593, .y = 64, .w = 110, .h = 21, .caption = kDirectionFromRight,
     .hint = "Von rechts n. links ", .px = 12, .text = Paint::Blue, .back = Paint::Silver, .fitText = true},
    {.name = "CheckBox11", .x = 688, .y = 88, .w = 15, .h = 21},

    // Option rows.
    {.name = "Edit4", .x = 481, .y = 88, .w = 65, .h = 21, .caption = "",
     .hint = "Diese Feld wird  Kpl. nach überpringen eingefügt", .back = Paint::Silver,
     .enabled = false},
    {.name = "CheckBox2", .x = 553, .y = 88, .w = 130, .h = 21, .caption = "Zeichen ab Cursor",
     .hint = "Zeichen einfügen", .px = 11, .text = Paint::Green, .fitText = true},
    {.name = "Edit8", .x = 481, .y = 112, .w = 65, .h = 21, .caption = "", .back = Paint::Silver,
     .enabled = false},
    {.name = "CheckBox3", .x = 553, .y = 112, .w = 150, .h = 21,
     .caption = "Vor  Dateiname schreiben", .hint = "schreiben", .px = 11,
     .text = Paint::Green, .fitText = true},
    {.name = "Edit6", .x = 481, .y = 136, .w = 65, .h = 21, .caption = "",
     .hint = "Schlüssel-Zeichen", .px = 12, .text = Paint::Blue, .style = kBoldStyle,
     .back = Paint::Silver, .enabled = false},
    {.name = "CheckBox1", .x = 553, .y = 136, .w = 150, .h = 17,
     .caption = "'Nur wenn Schlüsselwort", .hint = "rechts v. Cursor  oder Markierungsanfang",
     .px = 11, .text = Paint::Blue, .fitText = true},
    {.name = "CheckBox4", .x = 609, .y = 152, .w = 80, .h = 17, .caption = " A  =  a  ",
     .px = 12, .text = Paint::Blue, .style = kBoldStyle, .fitText = true},
    {.name = "Edit9", .x = 481, .y = 168, .w = 65, .h = 21, .caption = "", .hint = "Suchwort",
     .px = 12, .text = Paint::Yellow, .style = kBoldStyle, .back = Paint::Silver,
     .enabled = false},
    {.name = "CheckBox5", .x = 553, .y = 168, .w = 150, .h = 17,
     .caption = "'Nur wenn Suchwort'", .hint = "in Dateinamen", .px = 11, .text = Paint::Red, .fitText = true},
    {.name = "CheckBox6", .x = 609, .y = 184, .w = 80, .h = 17, .caption = " A  =  a  ",
     .px = 12, .text = Paint::Red, .style = kBoldStyle, .fitText = true},
    {.name = "Edit10", .x = 481, .y = 200, .w = 65, .h = 21, .caption = "",
     .hint = "Ersatzzeichen für Suchwort", .px = 12, .text = Paint::Green,
     .style = kBoldStyle, .back = Paint::Silver, .enabled = false},
    {.name = "CheckBox8", .x = 553, .y = 200, .w = 150, .h = 21, .caption = "Suchwort ersetzen",
     .px = 11, .text = Paint::Green, .fitText = true},
    {.name = "ComBoBox1", .x = 481, .y = 224, .w = 62, .h = 22, .hint = kFillPatternHint,
     .back = Paint::Silver, .enabled = false, .cursor = Qt::PointingHandCursor,
     .ownCursor = true},
    {.name = "Edit11", .x = 545, .y = 224, .w = 33, .h = 22, .caption = kInitialStartNumber,
     .hint = kStartNumberHint, .back = Paint::Silver},
    {.name = "CheckBox10", .x = 585, .y = 224, .w = 110, .h = 22, .caption = "Nummerieren",
     .hint = "Dateinamen nummerieren ab Cursormarke", .px = 11, .text = Paint::Grey,
     .style = kBoldStyle, .back = Paint::Silver, .fitText = true},

    // Run area.
    {.name = "Label7", .x = 537, .y = 256, .w = 166, .h = 16, .caption = ""},
    {.name = "Button1", .x = 481, .y = 272, .w = 54, .h = 22, .caption = "Load",
     .hint = "Dateinamen einlesen", .px = 12, .text = Paint::Black,
     .cursor = Qt::PointingHandCursor, .ownCursor = true},
    {.name = "Button3", .x = 537, .y = 272, .w = 78, .h = 22, .caption = "TEST",
     .hint = "  Versuch ", .px = 12, .cursor = Qt::PointingHandCursor, .ownCursor = true},
    {.name = "Button2", .x = 617, .y = 272, .w = 73, .h = 22, .caption = "Rename",
     .hint = "Dateinamen ändern", .px = 12, .text = Paint::Black, .style = kBoldStyle,
     .cursor = Qt::PointingHandCursor, .ownCursor = true},
    {.name = "ListBox3", .x = 481, .y = 296, .w = 209, .h = 73,
     .hint = "\" Fenster für Fehleranzeige \"", .px = 12, .text = Paint::Red,
     .back = Paint::Light3D},
    {.name = "Edit5", .x = 481, .y = 368, .w = 209, .h = 21, .caption = "Hinweisfeld",
     .px = 12, .text = Paint::Red, .back = Paint::Silver},

    // Protocol page; places inside the page. Its top row starts below "Schrift" and
    // "Farbe", which stay above the page.
    {.name = "Panel1", .x = 0, .y = 2, .w = 649, .h = 419, .back = Paint::Maroon},
    {.name = "Label13", .x = 4, .y = 16, .w = 110, .h = 20, .caption = "Morvelan", .px = 16,
     .text = Paint::Silver, .style = kBoldStyle | kItalicStyle},
    {.name = "Label8", .x = 16, .y = 38, .w = 110, .h = 16, .px = 11, .text = Paint::Silver,
     .style = kBoldStyle},
    {.name = "Label6", .x = 130, .y = 38, .w = 479, .h = 16, .caption = "", .px = 12,
     .text = Paint::Lime, .style = kBoldStyle},
    {.name = "Button7", .x = 128, .y = 16, .w = 148, .h = 20, .caption = "PROTOKOLL LÖSCHEN",
     .hint = "Achtung !! Sie löschen die Datei", .px = 12, .text = Paint::Black,
     .style = kItalicStyle, .cursor = Qt::ForbiddenCursor, .ownCursor = true},
    {.name = "Button9", .x = 280, .y = 16, .w = 124, .h = 20, .caption = "ZURÜCK-BENENNEN",
     .hint = "Namen zurück benennen", .px = 12, .text = Paint::Black, .style = kItalicStyle},
    {.name = "Button8", .x = 408, .y = 16, .w = 84, .h = 20, .caption = "  DRUCKEN",
     .hint = "Protokoll kpl drucken  ", .px = 12, .text = Paint::Black,
     .style = kItalicStyle},
    {.name = "Button5", .x = 496, .y = 0, .w = 129, .h = 25, .caption = "ZURÜCK",
     .hint = "ZURÜCK ZUM HAUPTFENSTER", .px = 12, .text = Paint::Black, .style = kBoldStyle,
     .cursor = Qt::PointingHandCursor, .ownCursor = true},
    {.name = "ListBox2", .x = 8, .y = 56, .w = 601, .h = 341},
};
// clang-format on

// The first lines of the error window.
const char* const kErrorWindowLines[] = {"   ", "       ",
                                         "                            Fehlerfenster"};

// Maps a Paint to a colour. None and Black both give kBlack. ToolTip and Light3D come from
// functions called each time, not from constants.
QColor ColourOf(Paint paint) {
    switch (paint) {
    case Paint::None:
    case Paint::Black:
        return kBlack;
    case Paint::Grey:
        return kGrey;
    case Paint::Navy:
        return kNavy;
    case Paint::Green:
        return kGreen;
    case Paint::Lime:
        return kLime;
    case Paint::Red:
        return kRed;
    case Paint::Blue:
        return kBlue;
    case Paint::Yellow:
        return kYellow;
    case Paint::White:
        return kWhite;
    case Paint::Silver:
        return kSilver;
    case Paint::Maroon:
        return kMaroon;
    case Paint::ToolTip:
        return ToolTipYellow();
    case Paint::Light3D:
        return Light3D();
    }
    // Reached only for a value outside the enumerators; it gives a default-constructed QColor.
    return {};
}

// Tested by class name through inherits, so subclasses such as TListBox also count when they
// derive from QAbstractItemView; fields take the field background, everything else the label
// background.
bool IsField(const QWidget* control) {
    return control->inherits("QLineEdit") || control->inherits("QAbstractItemView") ||
           control->inherits("QComboBox");
}

// Text and background are each applied only when the Look names a Paint, so the control keeps its
// own colour for None.
void ApplyColours(QWidget* control, const Look& look) {
    if (look.text != Paint::None) {
        SetControlTextColour(control, ColourOf(look.text));
    }
    if (look.back != Paint::None) {
        if (IsField(control)) {
            SetFieldBackground(control, ColourOf(look.back));
        } else {
            SetLabelBackground(control, ColourOf(look.back));
        }
    }
}

// The first matching cast wins: check boxes and push buttons are QAbstractButtons, and a combo box
// gets its edit text. Any other kind of control, such as a list box or a progress bar, ignores the
// caption.
void ApplyCaption(QWidget* control, std::string_view caption) {
    const QString text = Utf8(caption);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditText(text);
    }
}

// Chains the Tab key through the 36 controls in the listed order, which is not their order on the
// screen.
void SetTabOrder(TForm1& f) {
    const std::vector<QWidget*> order = {
        f.ListBox1,  f.Button1,   f.Edit1,      f.Edit2,     f.Edit3,     f.Edit4,
        f.Button3,   f.Button2,   f.ListBox3,   f.Edit5,     f.Edit6,     f.CheckBox1,
        f.Edit7,     f.CheckBox2, f.Edit8,      f.CheckBox3, f.CheckBox4, f.Edit9,
        f.CheckBox5, f.CheckBox6, f.CheckBox7,  f.Button4,   f.Edit10,    f.CheckBox8,
        f.Button5,   f.Button7,   f.Button8,    f.Button9,   f.ListBox2,  f.Button6,
        f.Button10,  f.CheckBox9, f.CheckBox10, f.ComBoBox1, f.Edit11,    f.CheckBox11};
    // Starting at 1 links each control to the one before it: 36 controls give 35 setTabOrder
    // calls.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// The client area encloses every visible control with a small margin.
QSize ClientSize(const QWidget* client) {
    // Starts as a null rect, and uniting with a null rect gives the other rect, so the first
    // visible child sets the bounds.
    QRect bounds;
    for (const QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden children do not widen the client area.
        if (!child->isHidden()) {
            bounds = bounds.united(child->geometry());
        }
    }
    // QRect's right() and bottom() are inclusive, hence the +1. A control at x 73 that is 648 wide
    // has right() 720, so the width becomes 721 + 8 = 729.
    return {bounds.right() + 1 + kClientMargin, bounds.bottom() + 1 + kClientMargin};
}

// Room for the window system's frame and title bar, which are not known before the window
// is shown.
const QSize kFrameAllowance(16, 40);

// Where the screen's free area is smaller than the window (a large scale on a small screen),
// the controls lie in a scroll area as large as the area allows, so every one of them can
// be reached; the window's top left is never placed off the area.
void FitOnScreen(TForm1& form, const QRect& available) {
    // An available area of 1280×720 leaves a room of 1264×680 for the window's client size.
    const QSize room = available.size() - kFrameAllowance;
    const QSize wanted = form.size();
    QRect frame = form.frameGeometry();
    // Either dimension alone is enough to put the controls into a scroll area.
    if (wanted.width() > room.width() || wanted.height() > room.height()) {
        auto* scroller = new QScrollArea(&form);
        scroller->setObjectName(QStringLiteral("Form1Scroller"));
        scroller->setFrameShape(QFrame::NoFrame);
        // The client is taken out before setCentralWidget runs, because setCentralWidget deletes
        // the central widget it replaces; the scroll area now holds the client.
        scroller->setWidget(form.takeCentralWidget());
        form.setCentralWidget(scroller);
        // The SetFixedSize constraint set by ApplyDesignLook would keep the window at its layout's
        // size hint; dropping it lets the bounded fixed size below take effect.
        form.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        // Bounded in each dimension: a wanted size of 900×700 in a room of 1264×680 becomes
        // 900×680.
        form.setFixedSize(wanted.boundedTo(room));
        // Rebuilt from the new size plus the allowance, since the real frame is not known before
        // the window is shown.
        frame = QRect(QPoint(), form.size() + kFrameAllowance);
    }
    // The window is centred first. Clamping the left and top afterwards means a frame larger than
    // the area starts at the area's top left and overhangs only to the right and bottom.
    frame.moveCenter(available.center());
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    form.move(frame.topLeft());
}
} // namespace

// Tool tips go through DisplayLineBreaks, so the hints in kLooks are shown with its line-break
// handling.
void SetHint(QWidget* control, std::string_view utf8Text) {
    control->setToolTip(DisplayLineBreaks(Utf8(utf8Text)));
}

// Needs the controls to exist already with object names matching kLooks, since they are found by
// name. The steps run in a fixed order: geometries and text widening first, then ClientSize
// measures the result, and only then is the window fitted on the screen.
void ApplyDesignLook(TForm1& form) {
    form.setWindowTitle(Utf8(kWindowCaption));
    form.setWindowIcon(ProgramIcon());
    form.setFont(SansFont(kDesignFontPx));
    QPalette windowPalette = form.palette();
    windowPalette.setColor(QPalette::Window, kWindowBackground);
    // Only the Disabled group of these three roles changes, so disabled fields and boxes, such as
    // the option fields before their box is checked, show kDisabledText.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        windowPalette.setColor(QPalette::Disabled, role, kDisabledText);
    }
    form.setPalette(windowPalette);
    // One style object wraps a fresh instance of the application's current style and serves every
    // check box. It is parented to the form, so it is deleted with the form.
    auto* boxStyle = new CompactBoxStyle(QStyleFactory::create(QApplication::style()->name()));
    boxStyle->setParent(&form);
    form.Client()->setAutoFillBackground(true);

    for (const Look& look : kLooks) {
        // findChild searches all descendants, including the protocol page's controls. A Look whose
        // name matches no child is skipped without error.
        QWidget* control = form.findChild<QWidget*>(QString::fromLatin1(look.name));
        if (control == nullptr) {
            continue;
        }
        // The design's place is set first, so a later fitText resize can only widen it.
        control->setGeometry(look.x, look.y, look.w, look.h);
        if (look.caption) {
            ApplyCaption(control, *look.caption);
        }
        if (look.hint) {
            SetHint(control, *look.hint);
        }
        QFont font = look.face == Face::Fixed ? FixedFont(look.px ? look.px : kDesignFontPx)
                                              : SansFont(look.px ? look.px : kDesignFontPx);
        font.setBold((look.style & kBoldStyle) != 0);
        font.setItalic((look.style & kItalicStyle) != 0);
        control->setFont(font);
        ApplyColours(control, look);
        // Each control is enabled or disabled as its Look says; the option fields start disabled.
        control->setEnabled(look.enabled);
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            box->setStyle(boxStyle);
            // Only check boxes take the compact style and the checked state. Of the table's boxes,
            // only CheckBox7 starts checked.
            box->setChecked(look.checked);
        }
        if (look.fitText) {
            control->resize(std::max(look.w, control->sizeHint().width()), look.h);
        }
        if (look.ownCursor) {
            control->setCursor(look.cursor);
        }
    }

    // Labels show names and field texts as they are, never read as markup.
    for (QLabel* label : form.findChildren<QLabel*>()) {
        // Runs after the captions are set and covers every label, so a file name containing < or &
        // shows literally instead of as markup.
        label->setTextFormat(Qt::PlainText);
    }

    // The ">>" box carries its caption on the left.
    form.CheckBox9->setLayoutDirection(Qt::RightToLeft);
    form.Panel2->setAlignment(Qt::AlignCenter);
    // Edit8 is left with no tool tip at all, and its hint display is recorded as off through
    // SetShowHint.
    form.Edit8->setToolTip(QString());
    form.SetShowHint(form.Edit8, false);

    for (const std::string_view pattern : kFillPatternEntries) {
        form.ComBoBox1->addItem(Utf8(pattern));
    }
    // As many rows as there are entries, so the drop-down shows the whole list without scrolling.
    form.ComBoBox1->setMaxVisibleItems(static_cast<int>(std::size(kFillPatternEntries)));
    // No entry is selected, and the edit text then shows kInitialFillPattern on its own.
    form.ComBoBox1->setCurrentIndex(-1);
    form.ComBoBox1->setEditText(Utf8(kInitialFillPattern));

    // The three fixed lines are copied into strings for SetLines, so the error window starts with
    // them.
    std::vector<std::string> errorLines(std::begin(kErrorWindowLines), std::end(kErrorWindowLines));
    form.ListBox3->SetLines(std::move(errorLines));

    // The bar shows no percentage text and runs from 0 to 100, starting empty.
    form.ProgressBar1->setTextVisible(false);
    form.ProgressBar1->setRange(0, 100);
    form.ProgressBar1->setValue(0);

    SetTabOrder(form);

    // Gives the protocol page a raised panel frame.
    form.Panel1->setFrameShape(QFrame::Panel);
    form.Panel1->setFrameShadow(QFrame::Raised);

    // No fixed design size: the window encloses its visible controls, centred on the screen.
    QWidget* client = form.Client();
    // Must follow the loop above, so that every place and every fitText widening is already
    // counted in the enclosing size.
    client->setFixedSize(ClientSize(client));
    // With SetFixedSize the window follows its layout's size hint. adjustSize applies that now, so
    // form.size() in FitOnScreen is the real size.
    form.layout()->setSizeConstraint(QLayout::SetFixedSize);
    form.adjustSize();
    // Without a screen the window keeps its size and position, and no scroll area is added.
    if (const QScreen* screen = form.screen()) {
        FitOnScreen(form, screen->availableGeometry());
    }
}
