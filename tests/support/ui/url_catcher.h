// Takes the URLs the desktop is asked to open, in place of the desktop's opener.
#pragma once

#include <QObject>
#include <QUrl>
#include <vector>

class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<QUrl> urls;
  public slots:
    void open(const QUrl& url);
};
