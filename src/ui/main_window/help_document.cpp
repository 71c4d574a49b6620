// Which document "Hilfe" opens.
#include "ui/main_window/help_document.h"

#include <QDir>
#include <QFileInfo>

#include "platform/utf8_text.h"

namespace {
const char* const kHelpFileName = "Selvokari.chm";
// The manual's first page, seen from the program's folder; the build puts the manual there
// in the build tree and in the installed tree alike.
const char* const kManualFromProgram = MORVELAN_MANUAL_FROM_PROGRAM "/index.html";
} // namespace

QString HelpDocument(const QString& programFolder) {
    const QDir folder(programFolder);
    for (const char* candidate : {kHelpFileName, kManualFromProgram}) {
        const QFileInfo document(folder.filePath(Utf8(candidate)));
        if (document.isFile()) {
            return QDir::cleanPath(document.absoluteFilePath());
        }
    }
    return {};
}
