// The about box: what start-up puts in it, its shape and controls, "Info" and "X", the
// hover highlight and the links.
#include "ui/about/about_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "build_config.h"
#include "support/temp_dir.h"
#include "support/ui/eventually.h"
#include "support/ui/form_fixture.h"
#include "support/ui/recording_opener.h"
#include "ui/shared/ui_text.h"

namespace {

// Every test gets a fresh, hidden about box built on the fixture's dialogs and a recording opener,
// so a link click is recorded and opens nothing.
class AboutBoxTest : public FormFixture {
  protected:
    AboutBoxTest() {
        box = std::make_unique<TAboutBox>(TAboutBoxServices{dialogs, opener});
        // The box is registered as the main window's about box, so triggering Info1 shows this
        // very object. The Info test checks that form->AboutBox still points at it after X.
        form->AboutBox = box.get();
    }

    QLabel* LabelNamed(const char* name) const {
        return box->findChild<QLabel*>(QString::fromLatin1(name));
    }

    // The about boxes among the application's windows.
    static int AboutBoxCount() {
        int count = 0;
        // Only top-level widgets that are TAboutBox count. A second box made by a repeated "Info"
        // would raise the count to 2.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            count += qobject_cast<TAboutBox*>(window) != nullptr ? 1 : 0;
        }
        return count;
    }

    RecordingOpener opener;
    std::unique_ptr<TAboutBox> box;
};

TEST_F(AboutBoxTest, StartUpShowsTheVersionRecordOfTheRunningProgram) {
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->ProductName->text(), QStringLiteral("Selvokari"));
    EXPECT_EQ(box->Version->text(), QStringLiteral("Version "));
    EXPECT_EQ(box->Label4->text(), QStringLiteral("2.2.1.1"));
    EXPECT_EQ(box->VersionText(), QStringLiteral("2.2.1.1"));
    EXPECT_TRUE(box->Copyright->text().startsWith(QStringLiteral("©  ")));
    EXPECT_EQ(box->Copyright->text(), QStringLiteral("©  ") + Utf8(build_config::kLegalCopyright));
    // The program path is compared with the running test binary resolved through /proc/self/exe,
    // so symbolic links on the way do not make the strings differ.
    EXPECT_EQ(box->ProgramPath, std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(box->UpdateProgramName, "Selvokari.exe");
    EXPECT_EQ(box->ProgramInternalName, "KQSelvokari");
    EXPECT_EQ(box->windowTitle(), QStringLiteral("INFO"));
    // The protocol page of the main window carries the same caption.
    EXPECT_EQ(form->Label8->text(), box->Copyright->text());
}

TEST_F(AboutBoxTest, ControlsStandAtTheirPlacesWithTheirLook) {
    // The styles are bit flags, so a row can combine them: Bold | Underline is 5, and each font
    // property is tested against its own bit.
    enum { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };
    struct Case {
        const char* name;
        int x, y, w, h;
        const char* caption; // nullptr: not checked here
        const char* hint;
        int px; // 0: not a text control
        int style;
        QColor colour;
    };
    const QColor grey(128, 128, 128), blue(0, 0, 255), red(255, 0, 0);
    const std::vector<Case> cases = {
        {"Panel1", 0, 0, 325, 213, nullptr, "", 0, 0, {}},
        {"ProgramIcon", 0, 0, 321, 213, nullptr, "", 0, 0, {}},
        {"ProductName", 54, 10, 190, 24, "Selvokari", "", 21, Bold | Italic, grey},
        {"Version", 170, 36, 67, 20, "Version ", "", 16, Bold, grey},
        {"Label4", 242, 36, 51, 20, "2.2.1.1", "", 16, Bold, grey},
        {"Comments", 176, 62, 118, 13, nullptr, "", 11, Plain, grey},
        {"Copyright", 166, 82, 137, 13, nullptr, "", 11, Bold | Italic, grey},
        {"Label2", 8, 122, 95, 13, nullptr, "Ex. E Mailprogramm starten ", 11, Bold, blue},
        {"Label1", 8, 140, 129, 13, "E Mail (Onlineformular)", "Onlineformular", 11,
         Bold | Underline, blue},
        {"Label3", 8, 168, 119, 13, "Webseite Farnwicks", "Online-Infoseite Farnwicks", 11,
         Bold | Underline, blue},
        {"Label7", 82, 190, 166, 20, "Programm  Updaten ", "", 16, Bold, red},
        {"OKButton", 284, 12, 31, 19, "X", "", 16, Bold, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = box->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr);
        // Labels keep their place and grow to the right where the desktop's font is wider.
        EXPECT_EQ(control->pos(), QPoint(c.x, c.y));
        EXPECT_EQ(control->height(), c.h);
        // The width is a lower bound only, since a wider desktop font may widen a label. Position
        // and height must match exactly.
        EXPECT_GE(control->width(), c.w);
        if (c.caption != nullptr) {
            const auto* label = qobject_cast<QLabel*>(control);
            // A row with a caption that is not a label is read as a push button; in this table
            // that is only OKButton.
            EXPECT_EQ(label ? label->text() : qobject_cast<QPushButton*>(control)->text(),
                      QString::fromUtf8(c.caption));
        }
        EXPECT_EQ(control->toolTip(), QString::fromUtf8(c.hint));
        if (c.px != 0) {
            EXPECT_EQ(control->font().pixelSize(), c.px);
            EXPECT_EQ(control->font().bold(), (c.style & Bold) != 0);
            EXPECT_EQ(control->font().italic(), (c.style & Italic) != 0);
            EXPECT_EQ(control->font().underline(), (c.style & Underline) != 0);
        }
        // Rows with a default QColor, namely Panel1, ProgramIcon and OKButton, are not checked for
        // colour.
        if (c.colour.isValid()) {
            EXPECT_EQ(control->palette().color(QPalette::WindowText), c.colour);
        }
        // Text labels must start without a filled background, because the hover test below uses
        // autoFillBackground as the sign of a highlight.
        if (auto* label = qobject_cast<QLabel*>(control); label && c.px != 0) {
            EXPECT_FALSE(label->autoFillBackground()) << "labels start transparent";
        }
    }
    EXPECT_FALSE(box->ProgramIcon->pixmap().isNull());
    EXPECT_TRUE(box->ProgramIcon->hasScaledContents());
    EXPECT_TRUE(box->OKButton->isDefault());
    EXPECT_EQ(box->size(), QSize(325, 213));
    EXPECT_FALSE(box->Label2->text().isEmpty());
    EXPECT_FALSE(box->Comments->text().isEmpty());
}

TEST_F(AboutBoxTest, HasNoTitleBarAndItsCornersAreCutAway) {
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRegion mask = box->mask();
    // Points on the diagonal a few pixels in from a corner, such as (6,6), lie outside the mask
    // too, while (9,9) and points along the edges away from the corners lie inside. So only the
    // corners are cut, not a border.
    for (const QPoint corner : {QPoint(0, 0), QPoint(324, 0), QPoint(0, 212), QPoint(324, 212),
                                QPoint(6, 6), QPoint(318, 206)}) {
        // The point is folded into one number for the trace: (324,212) appears as 324212.
        SCOPED_TRACE(corner.x() * 1000 + corner.y());
        EXPECT_FALSE(mask.contains(corner));
    }
    for (const QPoint inside : {QPoint(162, 106), QPoint(25, 1), QPoint(1, 106), QPoint(300, 1),
                                QPoint(9, 9), QPoint(299, 16)}) {
        SCOPED_TRACE(inside.x() * 1000 + inside.y());
        EXPECT_TRUE(mask.contains(inside));
    }
}

TEST_F(AboutBoxTest, InfoShowsOneBoxInFrontAndXHidesIt) {
    form->show();
    form->Info1->trigger();
    ASSERT_TRUE(box->isVisible());
    // The box is not modal and no modal widget is active, which is why the main window below still
    // takes input.
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EVENTUALLY(QApplication::activeWindow() == box.get());

    // "Info" again, with the main window in front: the same box comes to the front.
    form->activateWindow();
    ASSERT_EVENTUALLY(QApplication::activeWindow() == form.get());
    form->Info1->trigger();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(AboutBoxCount(), 1);
    ASSERT_EVENTUALLY(QApplication::activeWindow() == box.get());

    // The main window stays usable meanwhile.
    EXPECT_TRUE(form->isEnabled());
    // Toggling a menu action of the main window while the box is open shows that the window reacts
    // to input meanwhile.
    const bool hints = form->Filestext1->isChecked();
    form->Filestext1->trigger();
    EXPECT_NE(form->Filestext1->isChecked(), hints);

    // X only hides the box. The next "Info" shows the same object again, with its version text
    // unchanged and still one box among the windows.
    QTest::mouseClick(box->OKButton, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    form->Info1->trigger();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(form->AboutBox, box.get());
    EXPECT_EQ(AboutBoxCount(), 1);
    EXPECT_EQ(box->Label4->text(), QStringLiteral("2.2.1.1"));
}

TEST_F(AboutBoxTest, ClosingTheMainWindowEndsTheProgramWhileTheBoxIsShown) {
    form->show();
    form->Info1->trigger();
    ASSERT_TRUE(box->isVisible());
    // The event loop ends when the main window closes; were the box to keep the program
    // running, the guard below would end the loop with 1.
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // The close was queued before exec, so it runs inside the loop exec starts. exec returns 0
    // only when the loop ends through the main window's close.
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(AboutBoxTest, MouseMovesHighlightTheLinksUntilThePictureIsCrossed) {
    const std::vector<const char*> links = {"Label1", "Label2", "Label3", "Label7"};
    const std::vector<const char*> others = {"ProductName", "Version", "Label4", "Comments",
                                             "Copyright"};
    struct Case {
        const char* name;
        std::vector<const char*> moves;
        std::set<std::string> opaque;
    };
    // Each case names the controls the mouse visits in order and the links that must be
    // highlighted afterwards. Entering a link highlights it and the highlight stays when the mouse
    // moves on, the picture clears all four, and other labels neither set nor clear a highlight.
    const std::vector<Case> cases = {
        {"one link", {"Label2"}, {"Label2"}},
        {"link to link leaves both", {"Label2", "Label1"}, {"Label1", "Label2"}},
        {"all four",
         {"Label1", "Label2", "Label3", "Label7"},
         {"Label1", "Label2", "Label3", "Label7"}},
        {"the picture clears all four",
         {"Label1", "Label2", "Label3", "Label7", "ProgramIcon"},
         {}},
        {"a link after the picture", {"Label1", "ProgramIcon", "Label3"}, {"Label3"}},
        {"other labels clear nothing",
         {"Label7", "ProductName", "Copyright", "Comments"},
         {"Label7"}},
        {"other labels never change",
         {"ProductName", "Version", "Label4", "Comments", "Copyright"},
         {}},
    };
    box->ShowInFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with a move onto the picture, which clears what the round before left
        // highlighted, so every case starts with no link highlighted.
        QTest::mouseMove(box->ProgramIcon, QPoint(300, 150)); // a bare spot of the picture
        for (const char* name : c.moves) {
            QWidget* control = box->findChild<QWidget*>(QString::fromLatin1(name));
            QTest::mouseMove(control, control->rect().center());
        }
        for (const char* name : links) {
            SCOPED_TRACE(name);
            QLabel* link = LabelNamed(name);
            // A highlighted link has a filled background in grey 192, 192, 192. Every other link
            // must still be transparent.
            const bool opaque = c.opaque.count(name) != 0;
            EXPECT_EQ(link->autoFillBackground(), opaque);
            if (opaque) {
                EXPECT_EQ(link->palette().color(QPalette::Window), QColor(192, 192, 192));
            }
        }
        for (const char* name : others) {
            EXPECT_FALSE(LabelNamed(name)->autoFillBackground()) << name;
        }
    }
}

TEST_F(AboutBoxTest, LinkLabelsOpenTheirAddresses) {
    const QString home = Utf8(build_config::kHomePageUrl);
    struct Case {
        TClickLabel* label;
        QString opened;
    };
    // The mail link carries its subject and body in the query as they stand, spaces included, and
    // the recorded address must match it character for character.
    const std::vector<Case> cases = {
        {box->Label2, QStringLiteral("mailto:") + Utf8(build_config::kContactAddress) +
                          QStringLiteral("?subject=Aus Quenlark   &body= Hallo, bitte nur gute "
                                         "Botschaften!")},
        {box->Label1, home + QStringLiteral("/nachricht.htm")},
        {box->Label3, home},
    };
    box->ShowInFront();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->objectName().toStdString());
        opener.opened.clear();
        QTest::mouseClick(c.label, Qt::LeftButton);
        ASSERT_EQ(opener.opened.size(), 1u);
        EXPECT_EQ(opener.opened.front(), c.opened);
    }
    // A home address ending in '/' would make the form link ".../" + "/nachricht.htm" with two
    // slashes, so the address is required to have none.
    EXPECT_FALSE(home.endsWith(QLatin1Char('/')));
    // Clicking a link opens an address only; no message box comes up.
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Where "Hilfe" opens nothing (no browser), the card tells where the manual lies when the
// mouse rests on it: the first page beside the program the box belongs to, as a plain path.
TEST_F(AboutBoxTest, CardNamesTheInstalledManualWhereThereIsOne) {
    // The manual's place is given relative to the program's folder at build time; the first page
    // is index.html within it.
    const std::string page = std::string(MORVELAN_MANUAL_FROM_PROGRAM) + "/index.html";
    // The lambda hides any tooltip left over, sends a tooltip help event at (2,2) of the control,
    // and returns the text shown, or an empty string when no tooltip appears. The empty string is
    // what the "no manual" round expects.
    const auto shownTip = [](QWidget* control) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(control, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "manual installed" : "no manual");
        TempDir tree;
        const std::string program = tree.MakeFolder("bin") + "/morvelan";
        QString expected;
        if (installed) {
            const QString manual =
                QDir::cleanPath(QString::fromStdString(tree.Path() + "/bin/" + page));
            // The folders the page lies in are made first, so that Touch can write the page.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).absolutePath()));
            tree.Touch("bin/" + page, "<html></html>");
            expected = QStringLiteral("Handbuch: ") + manual;
        }
        // The program sits in a fresh temporary tree each round; the box is told of it before it
        // is shown.
        box->ProgramPath = program;
        box->ShowInFront();

        // ManualHint is checked on its own as well as through the tooltips, so a fault in either
        // place shows separately.
        EXPECT_EQ(ManualHint(program), expected);
        // On the picture and on the plain captions; the links keep their own hints.
        EXPECT_EQ(shownTip(box->ProgramIcon), expected);
        EXPECT_EQ(shownTip(box->Comments), expected);
        EXPECT_EQ(shownTip(box->Label3), box->Label3->toolTip());
        // X hides the box between rounds.
        box->OKButtonClick();
    }
    // The last tooltip is hidden so that it does not stay on screen into later tests.
    QToolTip::hideText();
}

} // namespace
