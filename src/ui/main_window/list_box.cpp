// The list box on a list view over a LineListModel.
#include "ui/main_window/list_box.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>

namespace {
// Gives every row at least the configured width, or the widest row's, so the view scrolls
// sideways that far. All rows share one size, which the view takes from the first.
class ExtentDelegate : public QStyledItemDelegate {
  public:
    ExtentDelegate(const TListBox* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        int width = std::max(size.width(), box_->HorizontalExtent());
        if (box_->ScrollsToWidestLine()) {
            width = std::max(width, WidestRow(option, index.model()));
        }
        size.setWidth(width);
        return size;
    }
    // The rows or the font have changed.
    void Forget() { widest_.reset(); }

  private:
    int WidestRow(const QStyleOptionViewItem& option, const QAbstractItemModel* model) const {
        if (!widest_ || widestFont_ != option.font) {
            int widest = 0;
            for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
                widest = std::max(
                    widest, QStyledItemDelegate::sizeHint(option, model->index(row, 0)).width());
            }
            widest_ = widest;
            widestFont_ = option.font;
        }
        return *widest_;
    }

    const TListBox* box_;
    mutable std::optional<int> widest_;
    mutable QFont widestFont_;
};
} // namespace

TListBox::TListBox(QWidget* parent) : QListView(parent), model_(new LineListModel(this)) {
    QListView::setModel(model_);
    auto* delegate = new ExtentDelegate(this, this);
    setItemDelegate(delegate);
    connect(model_, &QAbstractItemModel::modelReset, this, [delegate] { delegate->Forget(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [delegate] { delegate->Forget(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [delegate] { delegate->Forget(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [delegate] { delegate->Forget(); });
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAcceptDrops(false);

    connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            emit rowChosen(index.row());
        }
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // A mouse press reports through pressed; rows changed by code report nothing.
                if (!quiet_ && current.isValid()) {
                    emit rowChosen(current.row());
                }
            });
}

int TListBox::ItemIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TListBox::SetItemIndex(int row) {
    const bool wasQuiet = quiet_;
    quiet_ = true;
    if (row < 0 || row >= Count()) {
        selectionModel()->clear();
    } else {
        setCurrentIndex(model_->index(row));
    }
    quiet_ = wasQuiet;
}

void TListBox::SetHorizontalExtent(int pixels) {
    horizontalExtent_ = pixels;
    doItemsLayout();
}

void TListBox::SetScrollToWidestLine(bool on) {
    scrollToWidestLine_ = on;
    doItemsLayout();
}

bool TListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // Only the left button chooses a row; the others leave the list as it is.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            return true;
        }
        const bool wasQuiet = quiet_;
        quiet_ = true;
        const bool handled = QListView::viewportEvent(event);
        quiet_ = wasQuiet;
        return handled;
    }
    return QListView::viewportEvent(event);
}

void TListBox::focusInEvent(QFocusEvent* event) {
    const bool wasQuiet = quiet_;
    quiet_ = true;
    QListView::focusInEvent(event);
    quiet_ = wasQuiet;
}
