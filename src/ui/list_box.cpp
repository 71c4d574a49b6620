// The list box on a list view over a LineListModel.
#include "ui/list_box.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
// Gives every row at least the configured width, so the view scrolls sideways that far.
class ExtentDelegate : public QStyledItemDelegate {
  public:
    ExtentDelegate(const TListBox* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), box_->HorizontalExtent()));
        return size;
    }

  private:
    const TListBox* box_;
};
} // namespace

TListBox::TListBox(QWidget* parent) : QListView(parent), model_(new LineListModel(this)) {
    QListView::setModel(model_);
    setItemDelegate(new ExtentDelegate(this, this));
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
