// A list box: a list view that owns its byte-exact rows and offers the few operations the
// handlers use (count, line, add, replace, clear, the chosen row).
#pragma once

#include <QListView>
#include <string>
#include <vector>

#include "filelist/line_list_model.h"

class TListBox : public QListView {
    Q_OBJECT
  public:
    explicit TListBox(QWidget* parent = nullptr);

    int Count() const { return model_->Count(); }
    const std::string& Line(int row) const { return model_->Line(row); }
    void Add(std::string line) { model_->Add(std::move(line)); }
    void SetLine(int row, std::string line) { model_->SetLine(row, std::move(line)); }
    // The view is laid out at once, not in a later event round, where laying it out would
    // paint it a second time.
    void SetLines(std::vector<std::string> lines) {
        model_->SetLines(std::move(lines));
        executeDelayedItemsLayout();
    }
    void Clear() { model_->Clear(); }

    // The current row, or -1 when there is none.
    int ItemIndex() const;
    // Makes a row current (-1: none) without raising rowChosen.
    void SetItemIndex(int row);

    LineListModel* model() const { return model_; }

    // Lines can always be scrolled sideways as far as the widest of them reaches in the
    // list's font, so that no line is cut off. This lets them be scrolled up to this width
    // in pixels, however short they are.
    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return horizontalExtent_; }

  signals:
    // The user chose a row: a mouse press on a row, or a key that moved the current row.
    void rowChosen(int row);

  private:
    LineListModel* model_;
    int horizontalExtent_ = 0;
    // Set while the current row moves by a mouse press, by focus or by code: those moves
    // do not count as a key choice.
    bool quiet_ = false;

    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
