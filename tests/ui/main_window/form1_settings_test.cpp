// The stored look of the two lists through the window: reading at start, "Schrift" and
// "Farbe" with scripted dialogs, the exact bytes written, and a refused write.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPaintEngine>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/killed_profile_write.h"
#include "support/temp_dir.h"
#include "support/ui/config_home.h"
#include "support/ui/form_fixture.h"
#include "support/unprivileged_files.h"
#include "ui/dialogs/font_choice_dialog.h"
#include "ui/main_window/list_look_settings.h"
#include "ui/shared/program_look.h"

namespace {

// Colours are stored as red + green·256 + blue·65536, so this teal is 64 + 128·256 + 128·65536 =
// 8421440, the number the stored cases compare against.
const QColor kTeal(64, 128, 128); // 8421440
const QColor kWhite(255, 255, 255);

// Restart replaces `form` with a new window, so anything the old window wrote is read back from
// the file as a later program start would see it.
class SettingsTest : protected ConfigHome, public FormFixture {
  protected:
    // A window started afresh, reading the settings file as it is now.
    void Restart() { form = MakeForm(); }
};

// Text is read from the Active group so the check does not depend on whether the list has focus;
// the background is taken from the current colour group.
QColor TextOf(const QWidget* w) {
    return w->palette().color(QPalette::Active, QPalette::Text);
}
QColor BackOf(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}
// Only the family is compared. It is what a list shows when no face is stored, the stored face is
// empty, or it names a face that is not installed.
QString Sans() {
    return SansFont(11).family();
}

// Builds the answer the scripted font dialog hands back; bold and italic are off unless asked for,
// and the point size is set after the family so the family's default size is not kept.
FontChoice Choice(const QString& family, int points, const QColor& colour, bool bold = false,
                  bool italic = false) {
    QFont font(family);
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return FontChoice{font, colour};
}

// With no settings file, both lists start at 8 points, white on teal and upright, and only the
// name list is bold. The preview field Edit7 carries the same colours.
TEST_F(SettingsTest, WithoutAFileBothListsShowTheDefaults) {
    for (TListBox* list : {form->ListBox1, form->ListBox2}) {
        EXPECT_EQ(list->font().family(), Sans());
        EXPECT_EQ(list->font().pointSize(), 8);
        EXPECT_EQ(TextOf(list), kWhite);
        EXPECT_EQ(BackOf(list), kTeal);
        EXPECT_FALSE(list->font().italic());
    }
    EXPECT_TRUE(form->ListBox1->font().bold());
    EXPECT_FALSE(form->ListBox2->font().bold());
    EXPECT_EQ(BackOf(form->Edit7), kTeal);
    EXPECT_EQ(TextOf(form->Edit7), kWhite);
    EXPECT_FALSE(ConfigHome::dir.Has("config")); // reading creates nothing
}

// family1 left empty stands for the design face. points1, text1 and back1 describe ListBox1 and
// the preview, and back2 is ListBox2's background.
struct StoredCase {
    const char* name;
    const char* file;
    QString family1;
    int points1;
    QColor text1;
    QColor back1;
    QColor back2;
};

class StoredLook : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

// Store writes the raw text before the restart, so each case is exactly what the window reads at
// start.
TEST_P(StoredLook, IsAppliedAtStart) {
    const StoredCase& c = GetParam();
    Store(c.file);
    Restart();
    // An empty expected family means Sans(), the family the window falls back to.
    EXPECT_EQ(form->ListBox1->font().family(), c.family1.isEmpty() ? Sans() : c.family1);
    EXPECT_EQ(form->ListBox1->font().pointSize(), c.points1);
    // No stored text turns bold off, so the name list stays bold in every case.
    EXPECT_TRUE(form->ListBox1->font().bold());
    EXPECT_EQ(TextOf(form->ListBox1), c.text1);
    EXPECT_EQ(BackOf(form->ListBox1), c.back1);
    EXPECT_EQ(BackOf(form->ListBox2), c.back2);
    // The preview follows the name list.
    EXPECT_EQ(BackOf(form->Edit7), c.back1);
    EXPECT_EQ(TextOf(form->Edit7), c.text1);
}

// The cases cover the reading rules. CRLF line ends and any letter case in section and key names
// are accepted. Colours may be decimal, 0x or $ hex, or quoted. Size wins over Hoch. A [ReBox]
// section of any spelling styles ListBox2, as in ColorBox=255 → red background and ColorBox=0 →
// black.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredLook,
    ::testing::Values(
        StoredCase{"rebox_lower_case_red_background",
                   "[rebox]\r\nColorBox=255\r\n",
                   {},
                   8,
                   kWhite,
                   kTeal,
                   QColor(255, 0, 0)},
        StoredCase{"size_decides_over_hoch",
                   "[Section]\nHoch=-30\nSize=12\n",
                   {},
                   12,
                   kWhite,
                   kTeal,
                   kTeal},
        StoredCase{
            "hex_colour_red", "[Section]\nColor=0xFF\n", {}, 8, QColor(255, 0, 0), kTeal, kTeal},
        StoredCase{"dollar_colour_green",
                   "[SECTION]\ncolor=$FF00\n",
                   {},
                   8,
                   QColor(0, 255, 0),
                   kTeal,
                   kTeal},
        StoredCase{"no_number_gives_white", "[Section]\nColor=abc\n", {}, 8, kWhite, kTeal, kTeal},
        StoredCase{"empty_name_keeps_the_design_face",
                   "[Section]\nName=\nSize=10\n",
                   {},
                   10,
                   kWhite,
                   kTeal,
                   kTeal},
        StoredCase{"installed_face_used_as_stored",
                   "[Section]\nName=DejaVu Sans Mono\nColorBox=16711680\n",
                   QStringLiteral("DejaVu Sans Mono"), 8, kWhite, QColor(0, 0, 255), kTeal},
        StoredCase{"missing_face_shows_in_the_design_face",
                   "[Section]\nName=Tahoma\n",
                   {},
                   8,
                   kWhite,
                   kTeal,
                   kTeal},
        StoredCase{"quoted_face", "[Section]\nName=\"DejaVu Sans Mono\"\nColor='255'\n",
                   QStringLiteral("DejaVu Sans Mono"), 8, QColor(255, 0, 0), kTeal, kTeal},
        StoredCase{"both_spellings_one_section",
                   "[ReBox]\nName=x\nColorBox=0\n[Section]\nSize=9\n",
                   {},
                   9,
                   kWhite,
                   kTeal,
                   QColor(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The file holds a section for each list, yet a start must open it only once; the checks
// afterwards show that both sections were still applied from that one read.
TEST_F(SettingsTest, StartReadsTheFileOnce) {
    Store("[Section]\nSize=12\n[ReBox]\nSize=10\nColor=255\n");
    // Non-blocking, so the read loop below ends when the queue is empty instead of waiting for
    // more events.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0) {
        GTEST_SKIP() << "no inotify here: " << std::strerror(errno);
    }
    // Each open is followed by its close, so that no two events in a row are alike: the
    // kernel would merge them.
    ASSERT_GE(::inotify_add_watch(watcher, File().c_str(), IN_OPEN | IN_CLOSE), 0);
    Restart();
    int opens = 0;
    // Aligned for inotify_event, because the records are read in place through reinterpret_cast.
    alignas(inotify_event) char events[4096];
    // The loop ends when read returns -1 (EAGAIN on the empty non-blocking queue) or 0.
    for (ssize_t got = 0; (got = ::read(watcher, events, sizeof events)) > 0;) {
        // Each record is a fixed header followed by `len` name bytes, so the next record starts
        // sizeof(inotify_event) + len bytes later.
        for (const char* event = events; event < events + got;
             event += sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(event)->len) {
            opens += (reinterpret_cast<const inotify_event*>(event)->mask & IN_OPEN) != 0 ? 1 : 0;
        }
    }
    ::close(watcher);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(form->ListBox1->font().pointSize(), 12);
    EXPECT_EQ(form->ListBox2->font().pointSize(), 10);
    EXPECT_EQ(TextOf(form->ListBox2), QColor(255, 0, 0));
}

// The final ';' makes the padding a comment line, so the content up to it would otherwise be
// applied. At 1048577 bytes, one over a mebibyte, the file is ignored as if absent and the
// defaults show.
TEST_F(SettingsTest, AFileOverOneMebibyteIsTakenAsMissing) {
    const std::string settings = "[Section]\nSize=12\nColorBox=255\n;";
    Store(settings + std::string(1024 * 1024 + 1 - settings.size(), 'x'));
    Restart();
    EXPECT_EQ(form->ListBox1->font().pointSize(), 8);
    EXPECT_EQ(BackOf(form->ListBox1), kTeal);
}

// The killed write leaves one entry beside the file, two in all. A start removes it, leaves the
// file's content as stored and still applies it.
TEST_F(SettingsTest, StartRemovesWhatAKilledWriteLeftBesideTheFile) {
    Store("[Section]\nSize=12\n");
    KilledProfileWrite(File());
    ASSERT_EQ(Entries().size(), 2u);
    Restart();
    EXPECT_EQ(Entries(), std::set<std::string>{"Morvelan.ini"});
    EXPECT_EQ(Stored(), "[Section]\nSize=12\n");
    EXPECT_EQ(form->ListBox1->font().pointSize(), 12);
}

// The protocol list scrolls sideways to the end of its widest line, also when that line is
// not the first and the font is large.
TEST_F(SettingsTest, LongProtocolLinesCanBeScrolledIntoViewAtALargeFont) {
    // The folder's Morvelan.KQ lists three names, the long one in the middle as row 1. Picking
    // kurz.jpg and clicking Button6 must bring up Panel1, so that Button4 then styles the protocol
    // list.
    TempDir folder;
    const std::string longLine =
        "Urlaub_an_der_Nordsee_mit_der_ganzen_Familie_Tag_03_Bild_0001.jpeg";
    folder.Touch("Morvelan.KQ", "kurz.jpg\r\n" + longLine + "\r\nk.jpg\r\n");
    openDialog.SelectedPath = folder / "kurz.jpg";
    form->show();
    form->Button6->click();
    ASSERT_FALSE(form->Panel1->isHidden());
    dialogs.fontAnswer = Choice(QStringLiteral("DejaVu Sans"), 28, Qt::black);
    form->Button4->click();
    // Lets the new font's layout and scroll range settle before sizes are measured.
    QCoreApplication::processEvents();

    TListBox* list = form->ListBox2;
    ASSERT_EQ(list->Count(), 3);
    const int lineWidth =
        QFontMetrics(list->font()).horizontalAdvance(QString::fromStdString(longLine));
    // Guards the test's premise: at 28 points the long line must be wider than the view, or no
    // sideways scrolling would be needed.
    ASSERT_GT(lineWidth, list->viewport()->width());
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    const QRect shown = list->visualRect(list->model()->index(1, 0));
    EXPECT_GE(shown.width(), lineWidth);
    // Scrolled to the end, the line's end lies within the view.
    EXPECT_LE(shown.left() + lineWidth, list->viewport()->width());
}

TEST_F(SettingsTest, GenericFontFamiliesChosenInSchriftReachTheList) {
    // QFontInfo gives the face actually resolved, the base for telling a real serif face apart
    // from the sans one below.
    const QFontInfo sans(form->ListBox1->font());
    const struct {
        const char* family;
        bool fixedPitch;
    } cases[] = {{"Monospace", true}, {"Sans Serif", false}, {"Serif", false}};
    // Each generic name must be kept as the family and resolve to a face of the right pitch,
    // Monospace fixed and the others proportional.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        QFont font(QString::fromLatin1(c.family));
        font.setPointSize(10);
        dialogs.fontAnswer = FontChoice{font, Qt::black};
        form->Button4->click();
        EXPECT_EQ(form->ListBox1->font().family(), QString::fromLatin1(c.family));
        EXPECT_EQ(QFontInfo(form->ListBox1->font()).fixedPitch(), c.fixedPitch);
    }
    // A serif face, where one is installed, differs from the sans one.
    if (QFontInfo(QFont(QStringLiteral("Serif"))).family() != sans.family()) {
        EXPECT_NE(QFontInfo(form->ListBox1->font()).family(), sans.family());
    }
    // Read back at the next start, the stored family is taken as well.
    dialogs.fontAnswer = FontChoice{QFont(QStringLiteral("Monospace")), Qt::black};
    form->Button4->click();
    Restart();
    EXPECT_TRUE(QFontInfo(form->ListBox1->font()).fixedPitch());
}

// Stored face names are cut to 31 characters. The 40-character example keeps everything up to and
// including the space after "mit".
TEST(StoredFace, IsCutTo31Characters) {
    EXPECT_EQ(StoredFace("Eine sehr lange Schriftart mit vierzig Z"),
              QStringLiteral("Eine sehr lange Schriftart mit "));
    // Characters, not bytes: umlauts count one each.
    std::string face;
    // Forty two-byte UTF-8 characters, 80 bytes, must also come back as 31 characters.
    for (int i = 0; i < 40; ++i) {
        face += "\xC3\xA4";
    }
    EXPECT_EQ(StoredFace(face).size(), 31);
    EXPECT_EQ(StoredFace("Arial"), QStringLiteral("Arial"));
}

// With no answer scripted, both dialogs count as cancelled. The first font dialog opens with the
// design face at 11 pixels, whatever the list shows, here 20-point DejaVu Serif. The colour dialog
// gets its own start colour and four custom colours, and the other twelve slots are invalid.
TEST_F(SettingsTest, DialogsOpenWithTheirOwnFirstValuesThenWithTheLastChoice) {
    form->ListBox1->setFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    form->Button4->click();
    form->Button10->click();
    ASSERT_EQ(dialogs.fontRequests.size(), 1u);
    EXPECT_EQ(dialogs.fontRequests[0].font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(dialogs.fontRequests[0].font.pixelSize(), 11);
    ASSERT_EQ(dialogs.colorRequests.size(), 1u);
    EXPECT_EQ(dialogs.colorRequests[0], QColor(116, 125, 139));
    const std::vector<QColor> custom = dialogs.customColourRequests[0];
    ASSERT_EQ(custom.size(), 16u);
    EXPECT_EQ(custom[0], QColor(0, 0, 0));
    EXPECT_EQ(custom[1], QColor(244, 134, 11));
    EXPECT_EQ(custom[2], QColor(31, 209, 224));
    EXPECT_EQ(custom[3], QColor(116, 125, 139));
    for (std::size_t i = 4; i < custom.size(); ++i) {
        EXPECT_FALSE(custom[i].isValid()) << i;
    }
    // Cancelled: nothing changed, nothing written.
    EXPECT_EQ(form->ListBox1->font().pointSize(), 20);
    EXPECT_EQ(BackOf(form->ListBox1), kTeal);
    EXPECT_FALSE(ConfigHome::dir.Has("config"));

    // Requests 0 come from the cancelled openings and 1 from these answered ones. After the
    // answers are reset, request 2 must open on the last choice.
    dialogs.fontAnswer = Choice(QStringLiteral("DejaVu Serif"), 14, Qt::red);
    dialogs.colorAnswer = QColor(1, 2, 3);
    form->Button4->click();
    form->Button10->click();
    dialogs.fontAnswer.reset();
    dialogs.colorAnswer.reset();
    form->Button4->click();
    form->Button10->click();
    EXPECT_EQ(dialogs.fontRequests[2].font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(dialogs.fontRequests[2].font.pointSize(), 14);
    // The font dialog is handed the last chosen text colour together with the face.
    EXPECT_EQ(dialogs.fontRequests[2].colour, QColor(Qt::red));
    EXPECT_EQ(dialogs.colorRequests[2], QColor(1, 2, 3));
}

// With Panel1 showing, Button4 styles ListBox2 only; ListBox1, its colours and the preview stay as
// read at start.
TEST_F(SettingsTest, FontOnTheProtocolPageChangesOnlyTheProtocolList) {
    Store("; mine\n[Section]\nName=Keep\n");
    Restart();
    const QFont font1 = form->ListBox1->font();
    const QColor edit7 = BackOf(form->Edit7);
    form->Panel1->show();
    dialogs.fontAnswer = Choice(QStringLiteral("DejaVu Serif"), 13, QColor(128, 0, 0));
    form->Button4->click();

    EXPECT_EQ(form->ListBox2->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->ListBox2->font().pointSize(), 13);
    EXPECT_EQ(TextOf(form->ListBox2), QColor(128, 0, 0));
    EXPECT_EQ(form->ListBox1->font(), font1);
    EXPECT_EQ(TextOf(form->ListBox1), kWhite);
    EXPECT_EQ(BackOf(form->Edit7), edit7);
    EXPECT_EQ(TextOf(form->Edit7), kWhite);
    // Hoch rounds points·dpi/72 to the nearest whole pixel and negates it. At 96 dpi: (13·96 +
    // 36)/72 = 1284/72 → 17, Hoch=-17.
    const int hoch = -(13 * form->logicalDpiY() + 36) / 72;
    // Writing keeps the comment line and the existing section byte for byte and appends a new
    // section after one blank line, with keys in the order Name, Color, Size, Hoch. Color=128 is
    // (128,0,0).
    EXPECT_EQ(Stored(), "; mine\n[Section]\nName=Keep\n\n[Rebox]\nName=DejaVu Serif\n"
                        "Color=128\nSize=13\nHoch=" +
                            std::to_string(hoch) + "\n");
}

// The protocol page lies under the top strip's "Schrift" and "Farbe": a click in their
// middle reaches them while the page shows.
TEST_F(SettingsTest, SchriftAndFarbeTakeAClickInTheirMiddleWhileTheProtocolPageShows) {
    // A real mouse click needs an exposed window; the button's centre is mapped into form
    // coordinates because the event goes to the top-level window.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->Panel1->show();
    const auto clickMiddle = [this](QPushButton* button) {
        const QPoint middle = button->mapTo(form.get(), button->rect().center());
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, middle);
    };

    clickMiddle(form->Button4);
    EXPECT_EQ(dialogs.fontRequests.size(), 1u);
    clickMiddle(form->Button10);
    EXPECT_EQ(dialogs.colorRequests.size(), 1u);
}

// Bold and italic show at once, but the restart brings the face back regular while family, size
// and colour remain, so these two styles are not kept across starts.
TEST_F(SettingsTest, BoldItalicShowsAtOnceAndComesBackRegular) {
    form->Panel1->show();
    dialogs.fontAnswer = Choice(QStringLiteral("DejaVu Serif"), 11, QColor(0, 0, 128), true, true);
    form->Button4->click();
    EXPECT_TRUE(form->ListBox2->font().bold());
    EXPECT_TRUE(form->ListBox2->font().italic());

    Restart();
    EXPECT_EQ(form->ListBox2->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->ListBox2->font().pointSize(), 11);
    EXPECT_EQ(TextOf(form->ListBox2), QColor(0, 0, 128));
    EXPECT_FALSE(form->ListBox2->font().bold());
    EXPECT_FALSE(form->ListBox2->font().italic());
}

// A colour chosen while Panel1 is hidden changes only ListBox1's background; Edit7 catches up on
// the next font choice, taking the list's background and the new text colour.
TEST_F(SettingsTest, ColourForTheNameListLeavesThePreviewAlone) {
    dialogs.colorAnswer = QColor(10, 20, 30);
    form->Button10->click();
    EXPECT_EQ(BackOf(form->ListBox1), QColor(10, 20, 30));
    EXPECT_EQ(BackOf(form->ListBox2), kTeal);
    EXPECT_EQ(BackOf(form->Edit7), kTeal);
    // The next font choice brings the preview in line again.
    dialogs.fontAnswer = Choice(QStringLiteral("DejaVu Serif"), 9, QColor(255, 255, 0));
    form->Button4->click();
    EXPECT_EQ(BackOf(form->Edit7), QColor(10, 20, 30));
    EXPECT_EQ(TextOf(form->Edit7), QColor(255, 255, 0));
}

TEST_F(SettingsTest, ExactBytesAfterAFontAndAColourChoiceOnAnEmptyFolder) {
    // The bold flag is chosen but does not appear in the written bytes.
    dialogs.fontAnswer = Choice(QStringLiteral("DejaVu Serif"), 12, QColor(255, 0, 0), true);
    form->Button4->click();
    dialogs.colorAnswer = QColor(10, 20, 30);
    form->Button10->click();
    form->Panel1->show();
    // colorAnswer is still set, so this second click, with Panel1 showing, gives ListBox2 the same
    // colour and writes it under [ReBox].
    form->Button10->click();
    const int hoch = -(12 * form->logicalDpiY() + 36) / 72;
    // ColorBox=1971210 is 10 + 20·256 + 30·65536. The font's keys come first because the font was
    // chosen first, and no message box is raised.
    EXPECT_EQ(Stored(),
              "[Section]\nName=DejaVu Serif\nColor=255\nSize=12\nHoch=" + std::to_string(hoch) +
                  "\nColorBox=1971210\n\n[ReBox]\nColorBox=1971210\n");
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The design face is shown in Sans() but written as "MS Sans Serif". Size converts 11 pixels to
// points rounded to nearest, at 96 dpi (792 + 48)/96 → 8. Hoch is the negated pixel size.
TEST_F(SettingsTest, TheDesignFaceIsWrittenUnderItsOwnName) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    dialogs.fontAnswer = FontChoice{font, Qt::black};
    form->Button4->click();
    EXPECT_EQ(form->ListBox1->font().family(), Sans());
    EXPECT_EQ(form->ListBox1->font().pixelSize(), 11);
    EXPECT_EQ(Stored(),
              "[Section]\nName=MS Sans Serif\nColor=0\nSize=" +
                  std::to_string((11 * 72 + form->logicalDpiY() / 2) / form->logicalDpiY()) +
                  "\nHoch=-11\n");
}

// A file named "config" where the folder belongs blocks creation for any user. The other two
// refusals rely on mode bits.
enum class Refusal { ReadOnlyFolder, FileInPlaceOfTheFolder, ReadOnlyFile };

struct RefusedCase {
    const char* name;
    Refusal refusal;
    bool ordinaryUser; // else as the user running the tests, root in CI
};

class RefusedWrite : public SettingsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWrite, ShowsTheTextAndKeepsTheWindowUsable) {
    const RefusedCase& c = GetParam();
    // `config` is the folder the settings file sits in, or in the second case a plain file
    // blocking it.
    const std::string config = ConfigHome::dir.Path() + "config";
    const std::string readOnly = "[Section]\r\nName=Keep\r\n";
    switch (c.refusal) {
    case Refusal::ReadOnlyFolder:
        ConfigHome::dir.MakeFolder("config");
        ASSERT_EQ(::chmod(config.c_str(), 0555), 0);
        // The ordinary user may enter the test's folder, not write into "config".
        ASSERT_EQ(::chmod(ConfigHome::dir.Path().c_str(), 0755), 0);
        break;
    case Refusal::FileInPlaceOfTheFolder:
        ConfigHome::dir.Touch("config");
        break;
    case Refusal::ReadOnlyFile:
        Store(readOnly);
        ASSERT_EQ(::chmod(File().c_str(), 0444), 0);
        break;
    }
    {
        // The optional limits the ordinary user to the two clicks; it ends before the checks,
        // which may read and stat the files.
        std::optional<UnprivilegedFiles> user;
        if (c.ordinaryUser) {
            user.emplace();
            ASSERT_TRUE(user->Active());
        }
        dialogs.fontAnswer = Choice(QStringLiteral("DejaVu Serif"), 12, QColor(255, 0, 0));
        form->Button4->click();
        dialogs.colorAnswer = QColor(1, 1, 1);
        form->Button10->click();
    }

    // One box for each click, since each choice tries to write the file once.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    for (const auto& box : dialogs.boxes) {
        EXPECT_TRUE(box.generalError);
        EXPECT_EQ(box.text,
                  QString::fromStdString("In " + File() + " kann nicht geschrieben werden"));
    }
    // The new look stays for this run; the window goes on.
    EXPECT_EQ(form->ListBox1->font().pointSize(), 12);
    EXPECT_EQ(BackOf(form->ListBox1), QColor(1, 1, 1));
    EXPECT_TRUE(form->isEnabled());
    // For the read-only file, the content, the 0444 mode and the folder's single entry all stay as
    // before, so no partial or temporary file is left.
    if (c.refusal == Refusal::ReadOnlyFile) {
        EXPECT_EQ(Stored(), readOnly);
        struct stat info {};
        ASSERT_EQ(::stat(File().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0444u);
        EXPECT_EQ(Entries(), std::set<std::string>{"Morvelan.ini"});
    }
    ::chmod(config.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWrite,
    ::testing::Values(RefusedCase{"read_only_folder", Refusal::ReadOnlyFolder, true},
                      RefusedCase{"file_in_place_of_the_folder", Refusal::FileInPlaceOfTheFolder,
                                  false},
                      RefusedCase{"read_only_file", Refusal::ReadOnlyFile, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A paint device that keeps the texts drawn on it.
class TextRecorder : public QPaintEngine {
  public:
    // Claims every feature, so QPainter sends text to drawTextItem whole instead of falling back
    // to paths.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Only texts are recorded; every other drawing call does nothing.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList texts;
};

class TextRecordingDevice : public QPaintDevice {
  public:
    explicit TextRecordingDevice(QSize size) : size_(size) {}
    // paintEngine is const in QPaintDevice, hence the mutable engine that collects the texts.
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TextRecorder engine;

  protected:
    // Fixed 96 dpi. The millimetre sizes follow as pixels·25.4/96, e.g. 960 px → 960·254/960 = 254
    // mm, and every resolution query falls to the default branch.
    int metric(PaintDeviceMetric metric) const override {
        constexpr int kDotsPerInch = 96;
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / (kDotsPerInch * 10);
        case PdmHeightMM:
            return size_.height() * 254 / (kDotsPerInch * 10);
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is the ratio 1 multiplied by Qt's fixed scale factor.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return kDotsPerInch;
        }
    }

  private:
    QSize size_;
};

// Index 0 holds the start colour black and index 15 white. A face name passed in untouched comes
// back as given, even when another face is displayed for it.
TEST(FontChoiceDialogTest, OffersSixteenColoursAndKeepsAnUntouchedFaceName) {
    QFont first(QStringLiteral("MS Sans Serif"));
    first.setPixelSize(11);
    FontChoiceDialog dialog(nullptr, FontChoice{first, Qt::black});
    ASSERT_EQ(dialog.Colours()->count(), 16);
    EXPECT_EQ(dialog.Colours()->currentIndex(), 0);
    EXPECT_EQ(dialog.Colours()->itemData(15).value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(dialog.Choice().font.family(), QStringLiteral("MS Sans Serif"));

    // Index 9 is red (255,0,0). Strike-out and underline set on the current font pass through to
    // the choice.
    dialog.Colours()->setCurrentIndex(9);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSize(14);
    serif.setStrikeOut(true);
    serif.setUnderline(true);
    dialog.Fonts()->setCurrentFont(serif);
    const FontChoice chosen = dialog.Choice();
    EXPECT_EQ(chosen.font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(chosen.font.pointSize(), 14);
    EXPECT_TRUE(chosen.font.strikeOut());
    EXPECT_TRUE(chosen.font.underline());
    EXPECT_EQ(chosen.colour, QColor(255, 0, 0));

    // The open list draws every colour's name in full ("Kastanienbraun" the longest).
    dialog.show();
    // The popup's viewport is rendered into the recorder. A name drawn with U+2026 would mean it
    // was elided, which the loop below rejects.
    dialog.Colours()->showPopup();
    QWidget* rows = dialog.Colours()->view()->viewport();
    TextRecordingDevice drawn(rows->size());
    rows->render(&drawn);
    dialog.Colours()->hidePopup();
    EXPECT_TRUE(drawn.engine.texts.contains(QStringLiteral("Kastanienbraun")))
        << drawn.engine.texts.join(u',').toStdString();
    for (const QString& text : drawn.engine.texts) {
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }

    // A colour that is none of the sixteen is offered as it is.
    FontChoiceDialog other(nullptr, FontChoice{serif, QColor(1, 2, 3)});
    EXPECT_EQ(other.Colours()->count(), 17);
    EXPECT_EQ(other.Choice().colour, QColor(1, 2, 3));
}

} // namespace
