// The list box on a list view over a LineListModel.
#include "ui/main_window/list_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/name_codec.h"
#include "platform/shown_name.h"

namespace {
// How many of the rows that look widest by their characters' advances are measured exactly.
constexpr int kExactlyMeasuredRows = 16;

// The width of a row's shown text as the sum of its characters' advances in one font: far
// cheaper than laying the text out, and close to it (kerning and shaping aside). Advances
// are kept per character; a line of ASCII characters needs no decoding.
class AdvanceSum {
  public:
    explicit AdvanceSum(const QFont& font) : metrics_(font) {
        for (int c = 0; c < kAscii; ++c) {
            ascii_[c] = metrics_.horizontalAdvance(QChar(c));
        }
    }

    qreal Of(const std::string& line) {
        qreal sum = 0;
        for (const char byte : line) {
            const auto c = static_cast<unsigned char>(byte);
            if (c >= kAscii) {
                return OfDecoded(line);
            }
            sum += ascii_[c];
        }
        return sum;
    }

  private:
    static constexpr int kAscii = 128;

    qreal OfDecoded(const std::string& line) {
        const QString text = BytesToQString(line);
        const qsizetype length = text.size();
        qreal sum = 0;
        for (qsizetype i = 0; i < length; ++i) {
            char32_t c = text[i].unicode();
            if (text[i].isHighSurrogate() && i + 1 < length && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            if (c < kAscii) {
                sum += ascii_[c];
                continue;
            }
            auto known = others_.find(c);
            if (known == others_.end()) {
                // A control shows as its marker.
                const QString character = c > 0xFFFF ? QString::fromUcs4(&c, 1)
                                                     : QString(QChar(static_cast<char16_t>(c)));
                known = others_.emplace(c, metrics_.horizontalAdvance(ShownText(character))).first;
            }
            sum += known->second;
        }
        return sum;
    }

    QFontMetricsF metrics_;
    qreal ascii_[kAscii] = {};
    std::unordered_map<char32_t, qreal> others_;
};

// Gives every row the width of the widest row, and at least the configured width, so the
// view scrolls sideways until the end of every row can be read. All rows share one size,
// which the view asks of the first only (that keeps a list of 100,000 rows fast); the width
// of the widest row is found once per change of the rows or of the font, not per paint:
// the rows that look widest by the sum of their characters' advances are laid out exactly,
// and the width is at least that sum, so a row whose layout comes out a little wider than
// the sum is not cut either.
class ExtentDelegate : public QStyledItemDelegate {
  public:
    ExtentDelegate(const TListBox* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int width = std::max({size.width(), box_->HorizontalExtent(), WidestRow(option)});
        size.setWidth(width);
        return size;
    }
    // Every row must be measured again: rows went, the font changed.
    void Forget() { widest_.reset(); }
    // Rows first to last are new or changed. A changed row that got shorter leaves the
    // width as it was until the next full measure: room to scroll, nothing cut.
    void Measure(int first, int last) {
        if (widest_) {
            widest_ = std::max(*widest_, WidestOf(widestOption_, first, last));
        }
    }

  private:
    int WidestRow(const QStyleOptionViewItem& option) const {
        if (!widest_ || widestOption_.font != option.font) {
            widestOption_ = option;
            widest_ = WidestOf(option, 0, box_->Count() - 1);
        }
        return *widest_;
    }

    int WidestOf(const QStyleOptionViewItem& option, int first, int last) const {
        if (first > last) {
            return 0;
        }
        AdvanceSum advances(option.font);
        // The rows that look widest, narrowest of them first.
        using Candidate = std::pair<qreal, int>;
        std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> widest;
        for (int row = first; row <= last; ++row) {
            widest.emplace(advances.Of(box_->Line(row)), row);
            if (static_cast<int>(widest.size()) > kExactlyMeasuredRows) {
                widest.pop();
            }
        }
        int width = 0;
        const QFontMetrics metrics(option.font);
        while (!widest.empty()) {
            const auto [sum, row] = widest.top();
            widest.pop();
            const QModelIndex index = box_->model()->index(row, 0);
            const int laidOut = QStyledItemDelegate::sizeHint(option, index).width();
            // The margins around the text, as the style gives them, added to the sum.
            const int margins =
                laidOut - metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
            width = std::max({width, laidOut, static_cast<int>(std::ceil(sum)) + margins});
        }
        return width;
    }

    const TListBox* box_;
    mutable std::optional<int> widest_;
    mutable QStyleOptionViewItem widestOption_;
};
} // namespace

TListBox::TListBox(QWidget* parent) : QListView(parent), model_(new LineListModel(this)) {
    QListView::setModel(model_);
    auto* delegate = new ExtentDelegate(this, this);
    setItemDelegate(delegate);
    connect(model_, &QAbstractItemModel::modelReset, this, [delegate] { delegate->Forget(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [delegate] { delegate->Forget(); });
    connect(
        model_, &QAbstractItemModel::rowsInserted, this,
        [delegate](const QModelIndex&, int first, int last) { delegate->Measure(first, last); });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [delegate](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                delegate->Measure(topLeft.row(), bottomRight.row());
            });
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
