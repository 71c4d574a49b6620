// The window holds nothing on a card between operations: after Load, TEST, Rename and a look
// at the protocol, the card unmounts while the window stays open, and the files bear their
// new names on it. A real exFAT image on a loop device, mounted through FUSE.
#include <QPushButton>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "engine/protocol_name.h"
#include "filelist/kq_open_dialog.h"
#include "support/temp_dir.h"
#include "support/test_mount.h"
#include "support/ui/form_fixture.h"

namespace {

class Form1CardTest : public FormFixture {};

TEST_F(Form1CardTest, TheCardUnmountsWhileTheWindowStaysOpen) {
    TestMount card(MountKind::ExfatFuse);
    if (card.Folder().empty()) {
        GTEST_SKIP() << "cannot mount here: " << card.WhyNot();
    }
    std::vector<std::string> chosen;
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG"}) {
        chosen.push_back(card.Folder());
        chosen.back() += name;
        std::FILE* file = std::fopen(chosen.back().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }

    dialogs.openFilesAnswers.push_back(chosen);
    form->Button1->click();
    ASSERT_EQ(form->Label5->text(), QStringLiteral("2"));
    form->CheckBox3->setChecked(true);
    form->Edit8->setText(QStringLiteral("Urlaub_"));
    form->Button3->click();
    EXPECT_EQ(form->ListBox3->Count(), 0);
    form->Button2->click();
    form->Button6->click();
    form->Button5->click();

    EXPECT_EQ(
        NamesIn(card.Folder()),
        (std::set<std::string>{"Urlaub_IMG_0001.JPG", "Urlaub_IMG_0002.JPG", ProtocolFileName}));
    TempDir scratch;
    EXPECT_EQ(RunForReason({"umount", card.Folder()}, scratch / "umount"), "");
    EXPECT_TRUE(NamesIn(card.Folder()).empty()); // the bare mount point again
}

} // namespace
