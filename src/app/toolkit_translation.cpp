// The toolkit's German catalogue, loaded at start.
#include "app/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
const char* const kCatalogue = "qtbase";
const char* const kPrefix = "_";
} // namespace

bool InstallToolkitTranslation(QCoreApplication& app, QTranslator& translator) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // The locale form of load tries file names built from catalogue, prefix and the locale's
    // languages, such as qtbase_de_DE and then qtbase_de, in the translations path.
    if (!translator.load(german, QString::fromLatin1(kCatalogue), QString::fromLatin1(kPrefix),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    // The application keeps only the pointer, so `translator` must outlive the installation.
    return app.installTranslator(&translator);
}
