// Byte-exact rows for the list boxes.
#include "filelist/line_list_model.h"

#include "platform/shown_name.h"

// A flat list has no child rows, so any valid parent gets 0 and only the invisible root reports
// the row count.
int LineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    // Roles other than display, and rows past the end, get an empty QVariant, so views draw no
    // icon, tooltip or stale text.
    if (!index.isValid() || index.row() >= Count() || role != Qt::DisplayRole) {
        return {};
    }
    // The stored bytes stay untouched; decoding for display happens anew on each request.
    return ShownName(Line(index.row()));
}

void LineListModel::Clear() {
    // An empty list emits no reset, so attached views are not rebuilt for nothing.
    if (lines_.empty()) {
        return;
    }
    beginResetModel();
    lines_.clear();
    endResetModel();
}

void LineListModel::Add(std::string line) {
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    lines_.push_back(std::move(line));
    endInsertRows();
}

void LineListModel::SetLine(int row, std::string line) {
    // at() throws for a bad row before any signal is emitted, so views never hear of a change that
    // did not happen.
    lines_.at(static_cast<std::size_t>(row)) = std::move(line);
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void LineListModel::SetLines(std::vector<std::string> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}
