// Fields the program writes show the beginning of their text, however long it is.
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "support/temp_dir.h"
#include "support/ui/form_fixture.h"

namespace {

using WrittenFieldsTest = FolderFormFixture;

// Every case below checks the caret as well as the text, because only the caret at 0 keeps the
// start of a text that is wider than its field in view.
TEST_F(WrittenFieldsTest, ShowTheBeginningOfTheirText) {
    // Queued as the answer of the next open-files dialog before Button1 is clicked, so the form
    // has a file with a long name to work on.
    dialogs.openFilesAnswers.push_back(
        std::vector<std::string>{dir.Touch("Urlaubsbilder vom Sommer am Gardasee.jpg")});
    form->Button1->click();
    form->show();

    // The field a case reads need not be the field its write touches: the first case sets Edit2
    // but checks Edit5.
    const struct {
        const char* what;
        QLineEdit* field;
        std::function<void()> write;
    } cases[] = {
        {"hint after TEST", form->Edit5,
         [&] {
             form->Edit2->setText(QStringLiteral("2"));
             form->Button3->click();
         }},
        {"start number made 1 by TEST", form->Edit11,
         [&] {
             // Edit11 is emptied first, so any text found afterwards was written by Button3's run
             // and was not left over from before.
             form->Edit11->clear();
             form->Button3->click();
         }},
        {"preview of the new name", form->Edit7,
         [&] {
             form->Edit4->setText(QStringLiteral("Neuer langer eingefuegter Text "));
             form->Edit4KeyUP();
         }},
    };
    // The cases run in order on one form, so each write starts from the state the case before it
    // left.
    for (const auto& c : cases) {
        c.write();
        EXPECT_FALSE(c.field->text().isEmpty()) << c.what;
        EXPECT_EQ(c.field->cursorPosition(), 0) << c.what;
    }
}

} // namespace
