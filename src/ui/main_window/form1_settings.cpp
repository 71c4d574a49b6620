// The stored look of the name list and the protocol list: read at start-up, chosen with
// "Schrift" (font and text colour) and "Farbe" (background), each choice written at once.
#include <QPalette>
#include <array>
#include <string>

#include "platform/profile_file.h"
#include "ui/main_window/list_look_settings.h"
#include "ui/main_window/main_window.h"
#include "ui/shared/colours.h"
#include "ui/shared/ui_text.h"

namespace {
// The font dialog's font on first use.
constexpr int kFontDialogPixelHeight = 11;
// The colour dialog's colour on first use, and its first custom colours (0x00BBGGRR);
// the other slots are empty.
constexpr int kColourDialogFirstColour = 9141620;
constexpr std::array kPresetCustomColours = {0x000000, 0x0B86F4, 0xE0D11F, 0x8B7D74};
constexpr std::size_t kCustomColourSlots = 16;
// "Namen tauschen erlauben" is kept in a section of its own, apart from the lists' look.
constexpr std::string_view kOptionsSection = "Morvelan-Optionen";
constexpr std::string_view kKeyChains = "NamenTauschen";

FontChoice FirstFontDialogChoice() {
    QFont font;
    font.setFamily(Utf8(kDesignFace));
    font.setPixelSize(kFontDialogPixelHeight);
    return FontChoice{font, kBlack};
}

std::vector<QColor> CustomColours() {
    std::vector<QColor> colours(kCustomColourSlots);
    for (std::size_t i = 0; i < kPresetCustomColours.size(); ++i) {
        colours[i] = ColourFromNumber(kPresetCustomColours[i]);
    }
    return colours;
}
} // namespace

void TForm1::ApplyStoredListLook() {
    const struct {
        TListBox* list;
        std::string_view fontSection;
        std::string_view backgroundSection;
    } lists[] = {
        {ListBox1, kNameListSection, kNameListSection},
        {ListBox2, kProtocolFontSection, kProtocolBackgroundSection},
    };
    // What a write cut short left beside the file goes first; then the file is read once. A
    // missing, unreadable or oversized file gives every key its default.
    const std::string path = SettingsPath();
    RemoveLeftoverTemporaries(path);
    const ProfileText settings = ReadProfileFile(path).value_or(ProfileText{});
    // "Namen tauschen erlauben" is kept in the same file.
    NamenTauschen1->setChecked(ProfileInteger(settings, kOptionsSection, kKeyChains, 0) == 1);
    // Each value is applied in turn; the style stays as designed.
    for (const auto& entry : lists) {
        QFont font = entry.list->font();
        const std::optional<std::string> face = settings.Get(entry.fontSection, kKeyName);
        const QString faceName = face && !face->empty() ? StoredFace(*face) : Utf8(kDesignFace);
        font.setFamily(ShownFamily(faceName));
        entry.list->setFont(font);

        SetFieldTextColour(entry.list,
                           ColourFromNumber(ProfileInteger(settings, entry.fontSection, kKeyColor,
                                                           kDefaultFontColour)));

        ApplyHoch(font, ProfileInteger(settings, entry.fontSection, kKeyHoch, kDefaultHoch));
        entry.list->setFont(font);
        ApplySize(font, ProfileInteger(settings, entry.fontSection, kKeySize, kDefaultSize),
                  logicalDpiY());
        entry.list->setFont(font);

        SetFieldBackground(entry.list,
                           ColourFromNumber(ProfileInteger(settings, entry.backgroundSection,
                                                           kKeyColorBox, kDefaultBackground)));
    }
}

void TForm1::Edit7TakesListBox1Colours() {
    QPalette preview = Edit7->palette();
    const QPalette list = ListBox1->palette();
    preview.setColor(QPalette::Base, list.color(QPalette::Base));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        preview.setColor(group, QPalette::Text, list.color(group, QPalette::Text));
    }
    Edit7->setPalette(preview);
}

void TForm1::Button4Click() {
    const std::optional<FontChoice> choice =
        dialogs.ChooseFont(this, lastFontChoice_.value_or(FirstFontDialogChoice()));
    if (!choice) {
        return;
    }
    lastFontChoice_ = choice;

    const bool protocolPage = !Panel1->isHidden();
    TListBox* list = protocolPage ? ListBox2 : ListBox1;
    QFont shown = choice->font;
    shown.setFamily(ShownFamily(shown.family()));
    list->setFont(shown);
    SetFieldTextColour(list, choice->colour);
    if (!protocolPage) {
        Edit7TakesListBox1Colours();
    }

    // A refused write stops the keys after it; the new look stays for this run.
    const std::string_view section = protocolPage ? kProtocolFontWriteSection : kNameListSection;
    const int dotsPerInch = logicalDpiY();
    WriteSetting(section, kKeyName, choice->font.family().toStdString());
    WriteSetting(section, kKeyColor, std::to_string(NumberFromColour(choice->colour)));
    WriteSetting(section, kKeySize, std::to_string(PointsOf(choice->font, dotsPerInch)));
    WriteSetting(section, kKeyHoch, std::to_string(HochOf(choice->font, dotsPerInch)));
}

void TForm1::Button10Click() {
    const std::optional<QColor> colour = dialogs.ChooseColor(
        this, lastColour_.value_or(ColourFromNumber(kColourDialogFirstColour)), CustomColours());
    if (!colour) {
        return;
    }
    lastColour_ = colour;

    // The preview keeps its colours until the next font choice or start.
    const bool protocolPage = !Panel1->isHidden();
    SetFieldBackground(protocolPage ? ListBox2 : ListBox1, *colour);
    WriteSetting(protocolPage ? kProtocolColourWriteSection : kNameListSection, kKeyColorBox,
                 std::to_string(NumberFromColour(*colour)));
}

void TForm1::NamenTauschen1Click() {
    NamenTauschen1->setChecked(!NamenTauschen1->isChecked());
    WriteSetting(kOptionsSection, kKeyChains, NamenTauschen1->isChecked() ? "1" : "0");
}
