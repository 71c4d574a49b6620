// The desktop's opener for links.
#include "ui/dialogs/url_opener.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopUrlOpener::Open(const QString& url) {
    // Tolerant parsing: blanks in a mail link's subject are encoded here, as the text
    // stands otherwise.
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}
