// Opens links (mail addresses, web pages, files) with the desktop's opener. The windows
// receive it, so tests can record what would have been opened instead of opening it.
#pragma once

#include <QString>

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Hands the link text to the opener; whether anything opens is not reported.
    virtual void Open(const QString& url) = 0;
};

// The real opener: the desktop's handler for the link's scheme (QDesktopServices).
class DesktopUrlOpener : public UrlOpener {
  public:
    void Open(const QString& url) override;
};
