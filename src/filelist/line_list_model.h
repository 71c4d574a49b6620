// The rows behind a list box: byte strings kept exactly as they came (file names, protocol
// lines, messages), shown decoded, their bidirectional controls made visible. One model
// row per line, so 200,000 rows cost little.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

class LineListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& Line(int row) const { return lines_.at(static_cast<std::size_t>(row)); }
    const std::vector<std::string>& Lines() const { return lines_; }

    void Clear();
    void Add(std::string line);
    void SetLine(int row, std::string line);
    // Replaces every row at once (one reset instead of one insert per row).
    void SetLines(std::vector<std::string> lines);

  private:
    std::vector<std::string> lines_;
};
