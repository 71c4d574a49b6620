// Shown and real text of an entry field.
#include "ui/shared/shown_text_field.h"

#include <QLineEdit>
#include <algorithm>

#include "platform/shown_name.h"

namespace {
const char* const kKeeperName = "ShownTextField";
} // namespace

ShownTextMap::ShownTextMap(QString real) : real_(std::move(real)) {
    shownStart_.reserve(static_cast<std::size_t>(real_.size()) + 1);
    for (const QChar unit : real_) {
        shownStart_.push_back(static_cast<int>(shown_.size()));
        // Every control lies in the Basic Multilingual Plane: one unit of its own.
        shown_ += ShownText(QString(unit));
    }
    shownStart_.push_back(static_cast<int>(shown_.size()));
}

int ShownTextMap::ShownPosition(int realPosition) const {
    const int last = static_cast<int>(shownStart_.size()) - 1;
    return shownStart_[static_cast<std::size_t>(std::clamp(realPosition, 0, last))];
}

int ShownTextMap::RealPositionBefore(int shownPosition) const {
    // The last real unit whose shown form starts at or before the position.
    const auto after = std::upper_bound(shownStart_.begin(), shownStart_.end(), shownPosition);
    return std::max(0, static_cast<int>(after - shownStart_.begin()) - 1);
}

int ShownTextMap::RealPositionAfter(int shownPosition) const {
    // The first real unit whose shown form starts at or after the position.
    const auto at = std::lower_bound(shownStart_.begin(), shownStart_.end(), shownPosition);
    return std::min(static_cast<int>(at - shownStart_.begin()), static_cast<int>(real_.size()));
}

std::pair<QString, int> ShownTextMap::RealAfterEdit(const QString& edited) const {
    const int shownLength = static_cast<int>(shown_.size());
    const int editedLength = static_cast<int>(edited.size());
    const int shorter = std::min(shownLength, editedLength);
    int prefix = 0;
    while (prefix < shorter && shown_[prefix] == edited[prefix]) {
        ++prefix;
    }
    int suffix = 0;
    while (suffix < shorter - prefix &&
           shown_[shownLength - 1 - suffix] == edited[editedLength - 1 - suffix]) {
        ++suffix;
    }
    const int removedEnd = shownLength - suffix; // the change replaced [prefix, removedEnd)
    const QString typed = edited.mid(prefix, editedLength - suffix - prefix);
    int realStart = 0;
    int realEnd = 0;
    if (removedEnd == prefix) {
        // Only an insertion: inside a marker it goes after the marker.
        realStart = realEnd = RealPositionAfter(prefix);
    } else {
        realStart = RealPositionBefore(prefix);
        realEnd = RealPositionAfter(removedEnd);
    }
    QString real = real_.left(realStart) + typed + real_.mid(realEnd);
    return {std::move(real), realStart + static_cast<int>(typed.size())};
}

ShownTextField::ShownTextField(QLineEdit* field)
    : QObject(field), field_(field), map_(field->text()) {
    setObjectName(QString::fromLatin1(kKeeperName));
    connect(field, &QLineEdit::textChanged, this, &ShownTextField::TextChanged);
    SetRealText(field->text());
}

ShownTextField* ShownTextField::Of(const QLineEdit* field) {
    return field->findChild<ShownTextField*>(QString::fromLatin1(kKeeperName),
                                             Qt::FindDirectChildrenOnly);
}

void ShownTextField::SetRealText(const QString& real) {
    map_ = ShownTextMap(real);
    if (field_->text() != map_.Shown()) {
        writing_ = true;
        field_->setText(map_.Shown());
        writing_ = false;
    }
}

std::pair<int, int> ShownTextField::RealSelection(int shownStart, int shownEnd) const {
    const int start = map_.RealPositionBefore(shownStart);
    return {start, std::max(start, map_.RealPositionAfter(shownEnd))};
}

void ShownTextField::TextChanged(const QString& text) {
    if (writing_ || text == map_.Shown()) {
        return;
    }
    const auto [real, caret] = map_.RealAfterEdit(text);
    map_ = ShownTextMap(real);
    if (text != map_.Shown()) {
        // A control came in or a marker went: the field shows the new text's markers, the
        // caret where the change ended.
        writing_ = true;
        field_->setText(map_.Shown());
        field_->setCursorPosition(map_.ShownPosition(caret));
        writing_ = false;
    }
}
