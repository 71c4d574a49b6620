// Names and field texts are shown as they are written: a name that looks like markup keeps
// its tags wherever the program shows it.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <functional>

#include "support/temp_dir.h"
#include "support/ui/eventually.h"
#include "support/ui/form_fixture.h"
#include "ui/dialogs/byte_file_dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/open_files_dialog.h"

namespace {

// The leading tag is what can make Qt::mightBeRichText take a text holding this name for markup.
const QString kMarkupName = QStringLiteral("<b>Fotos"); // a folder name cannot hold "/"

// What a reader sees in a label: its text, or what is left of it once read as markup.
QString ShownText(const QLabel* label) {
    // An AutoText label counts as markup only when Qt's guess says so, the same test QLabel itself
    // applies.
    const bool markup = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!markup) {
        return label->text();
    }
    QTextDocument document;
    // Read as HTML, "<b>Fotos" comes back as "Fotos", so a label that treats the name as markup
    // fails the contains check in the test.
    document.setHtml(label->text());
    return document.toPlainText();
}

// The text of the message box the call shows, as the reader sees it; the box is closed.
QString ShownInBox(const std::function<void()>& show) {
    QString shown;
    // The box is modal, so show() below returns only once the box closes. The zero-delay timer
    // runs inside the box's own event loop, reads its label and closes it.
    QTimer::singleShot(0, [&shown] {
        // The timer can fire before the box has become the active modal widget, so it waits for
        // that first.
        ASSERT_EVENTUALLY(QApplication::activeModalWidget() != nullptr);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = ShownText(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
        box->close();
    });
    show();
    return shown;
}

using PlainTextTest = FolderFormFixture;

TEST_F(PlainTextTest, NamesThatLookLikeMarkupKeepTheirTags) {
    // The name serves as a folder, so every path the program shows passes through it.
    const std::string folder = dir.MakeFolder(kMarkupName.toStdString());
    const std::string file = dir.Touch(kMarkupName.toStdString() + "/a.txt");
    dir.Touch(kMarkupName.toStdString() + "/Morvelan.KQ");
    dialogs.openFilesAnswers.push_back(std::vector<std::string>{file});
    form->Button1->click();
    form->show();

    const struct {
        const char* where;
        std::function<QString()> shown;
    } cases[] = {
        {"protocol page heading",
         [&] {
             form->Button6->click();
             return ShownText(form->Label6);
         }},
        {"hint of the protocol button",
         [&] {
             // The tooltip is raised by sending a ToolTip help event, with no real hovering. Its
             // label is then found among the top-level widgets by Qt's object name for tooltip
             // labels.
             QHelpEvent help(QEvent::ToolTip, QPoint(2, 2),
                             form->Button6->mapToGlobal(QPoint(2, 2)));
             QCoreApplication::sendEvent(form->Button6, &help);
             QLabel* tip = nullptr;
             for (QWidget* w : QApplication::topLevelWidgets()) {
                 if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) {
                     tip = qobject_cast<QLabel*>(w);
                 }
             }
             // If no tip appeared, the text is empty and the contains check fails.
             const QString text = tip != nullptr ? ShownText(tip) : QString();
             // Hiding the tip keeps it from lingering in the top-level widgets after this case.
             QToolTip::hideText();
             return text;
         }},
        {"message box",
         [] {
             // These are real dialogs rather than the fixture's stub, because only the real ones
             // put their text into a QMessageBox.
             QtDialogs real;
             return ShownInBox([&real] {
                 real.Message(BoxKind::Plain, QStringLiteral("Ordner ") + kMarkupName,
                              BoxButtons::Ok);
             });
         }},
        {"general error box",
         [] {
             QtDialogs real;
             return ShownInBox([&real] { real.GeneralError(kMarkupName); });
         }},
        {"open dialog's problem line",
         [&] {
             TOpenDialogSettings settings;
             settings.Filters = StartFilters();
             settings.InitialFolder = folder;
             settings.Flags = kMultiFileFlags;
             ByteFileDialog dialog(MakeOpenFilesRequest(settings));
             dialog.show();
             auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameField"));
             name->setText(kMarkupName);
             QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("openButton")),
                               Qt::LeftButton);
             return ShownText(dialog.findChild<QLabel*>(QStringLiteral("problemLabel")));
         }},
    };
    for (const auto& c : cases) {
        const QString shown = c.shown();
        // The check is contains and not equality, because each place puts its own words around the
        // name, as in "Ordner <b>Fotos".
        EXPECT_TRUE(shown.contains(kMarkupName)) << c.where << ": " << shown.toStdString();
    }
}

} // namespace
