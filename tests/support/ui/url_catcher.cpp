// Takes the URLs the desktop is asked to open.
#include "support/ui/url_catcher.h"

void UrlCatcher::open(const QUrl& url) {
    urls.push_back(url);
}
