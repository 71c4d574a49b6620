// A link opener for window tests: records every link instead of opening it.
#pragma once

#include <QString>
#include <vector>

#include "ui/dialogs/url_opener.h"

class RecordingOpener : public UrlOpener {
  public:
    void Open(const QString& url) override { opened.push_back(url); }

    std::vector<QString> opened;
};
