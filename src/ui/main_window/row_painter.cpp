// A list's plain rows painted in the style's own steps, with the text laid out once.
#include "ui/main_window/row_painter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QTextOption>
#include <QWidget>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// The line width the style measures unwrapped text with.
constexpr int kUnboundedWidth = INT_MAX / 256;

// Lays the text out line by line at `width`, as the style's item painting does.
void LayOut(QTextLayout& layout, int width) {
    // Each line is placed directly below the one before it; createLine returns an invalid line
    // once all the text is placed, which ends the loop.
    qreal height = 0;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
}

// The font's key and the text joined with a NUL between them, the common tail of both cache keys.
QString FontAndText(const QStyleOptionViewItem& option) {
    return option.font.key() + QChar(0) + option.text;
}

} // namespace

QSize RowPainter::TextSize(const QStyleOptionViewItem& option, int margin) {
    const QString key = QString::number(margin) + QChar(0) + FontAndText(option);
    if (const QSize* size = sizes_.object(key)) {
        return *size;
    }
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WordWrap);
    QTextLayout layout(option.text, option.font);
    layout.setTextOption(textOption);
    LayOut(layout, kUnboundedWidth);
    qreal height = 0;
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        height += layout.lineAt(i).height();
        widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
    }
    const QSize size(qCeil(widest) + 2 * margin, qCeil(height));
    // QCache owns the new QSize and may drop it at a later insert, so the local copy is returned.
    sizes_.insert(key, new QSize(size));
    return size;
}

const QTextLayout* RowPainter::LaidOut(const QStyleOptionViewItem& option, int width) {
    // Width, direction and alignment all change where the text lies, so each is part of the key.
    const QString key = QString::number(width) + QChar(0) + QString::number(option.direction) +
                        QChar(0) + QString::number(option.displayAlignment.toInt()) + QChar(0) +
                        FontAndText(option);
    if (const QTextLayout* layout = layouts_.object(key)) {
        ++reused_;
        return layout;
    }
    auto layout = std::make_unique<QTextLayout>(option.text, option.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout->setTextOption(textOption);
    LayOut(*layout, width);
    // A text that does not fit on one line of this width is not kept; the unique_ptr frees its
    // layout and Paint leaves the row to the style.
    if (layout->lineCount() != 1 || layout->lineAt(0).textLength() != option.text.size()) {
        return nullptr;
    }
    const QTextLayout* kept = layout.get();
    layouts_.insert(key, layout.release());
    return kept;
}

bool RowPainter::Paint(QPainter* painter, const QStyleOptionViewItem& option) {
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Only Fusion, and rows with nothing but non-empty display text, no icon, no editing and the
    // decoration at the left, go on; any other row returns false before anything is painted.
    if (std::strcmp(style->metaObject()->className(), "QFusionStyle") != 0 ||
        option.features != QStyleOptionViewItem::HasDisplay || option.text.isEmpty() ||
        !option.icon.isNull() || (option.state & QStyle::State_Editing) != 0 ||
        option.decorationPosition != QStyleOptionViewItem::Left) {
        return false;
    }

    // Where the text goes: with nothing beside it, the whole row, or the text's own size
    // placed in the row by its alignment.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
    const QRect textRect =
        option.showDecorationSelected
            ? option.rect
            : QStyle::alignedRect(option.direction, option.displayAlignment,
                                  TextSize(option, margin).boundedTo(option.rect.size()),
                                  option.rect);
    // This margin is asked for without the option; the line is inset by it on both sides, so a
    // 200-pixel text rect with a margin of 3 leaves a 194-pixel line.
    const int lineMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect lineRect = textRect.adjusted(lineMargin, 0, -lineMargin, 0);
    const QTextLayout* layout = LaidOut(option, lineRect.width());
    if (layout == nullptr) {
        return false;
    }
    const QTextLine line = layout->lineAt(0);
    // Only the top of this rect is used: the layout's own alignment already places the text across
    // the line's width, so drawing starts at the line's left edge.
    const QRect layoutRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                                 layout->boundingRect().size().toSize(), lineRect);
    if (line.naturalTextWidth() > lineRect.width() ||
        line.height() + layoutRect.top() <= lineRect.top()) {
        return false; // cut short, or above the row: the style's own way
    }

    painter->save();
    // Drawing is kept inside the row and within any clip the painter already has; save and restore
    // undo the clip and pen afterwards.
    const QRegion clip =
        painter->hasClipping() ? (painter->clipRegion() & option.rect) : QRegion(option.rect);
    painter->setClipRegion(clip);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    // Disabled rows take the Disabled colours, enabled rows in an inactive window the Inactive
    // ones, others Normal.
    QPalette::ColorGroup group =
        (option.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && (option.state & QStyle::State_Active) == 0) {
        group = QPalette::Inactive;
    }
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    layout->draw(painter, QPointF(lineRect.x(), layoutRect.top()));

    if ((option.state & QStyle::State_HasFocus) != 0) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = textRect;
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.state |= QStyle::State_Item;
        // The frame's background is chosen by enabled state alone, without the Inactive group the
        // text uses.
        const QPalette::ColorGroup focusGroup =
            (option.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor =
            option.palette.color(focusGroup, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
    return true;
}
