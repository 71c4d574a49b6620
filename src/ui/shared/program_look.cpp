// The program's icon and the design's fonts.
#include "ui/shared/program_look.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace {
const char* const kProgramIconFolder = ":/programicon";
} // namespace

// Every file in the resource folder is added to one icon; an empty folder gives a null icon.
QIcon ProgramIcon() {
    QIcon icon;
    const QDir folder(QString::fromLatin1(kProgramIconFolder));
    for (const QFileInfo& size : folder.entryInfoList(QDir::Files)) {
        icon.addFile(size.filePath());
    }
    return icon;
}

// The pixel size replaces the system font's size; the style hint guides font matching when the
// family is not found.
QFont SansFont(int pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

// Fixed pitch is set as well as the hint, so matching asks for a fixed-width font.
QFont FixedFont(int pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}
