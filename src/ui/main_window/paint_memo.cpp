// A widget's last few pictures, copied where the look and the pixels beneath are the same.
#include "ui/main_window/paint_memo.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace {

// The widget's pixels in the window's image, or an empty rectangle where the widget is not
// painted straight into a 32-bit image at one device pixel per pixel.
QRect AreaIn(const QWidget& widget, QPaintDevice* device, QPoint offset) {
    // A style sheet (given on the command line, say) can hang the look on anything.
    if (device == nullptr || device->devType() != QInternal::Image ||
        widget.style()->inherits("QStyleSheetStyle")) {
        return {};
    }
    const auto* image = static_cast<const QImage*>(device);
    if (image->devicePixelRatio() != 1.0 || image->depth() != 32) {
        return {};
    }
    const QRect area = widget.rect().translated(-offset);
    return image->rect().contains(area) ? area : QRect();
}

bool SamePixels(const QImage& image, const QRect& area, const QImage& kept) {
    const auto bytes = static_cast<std::size_t>(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y) {
        const uchar* line = image.constScanLine(area.top() + y) + std::size_t(area.left()) * 4;
        if (std::memcmp(line, kept.constScanLine(y), bytes) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

void PaintMemo::Paint(QWidget& widget, const QPaintEvent& event, QPaintDevice* device,
                      QPoint offset, const QByteArray& look, const std::function<void()>& paint) {
    const QRect area = AreaIn(widget, device, offset);
    if (area.isEmpty()) {
        paint();
        return;
    }
    auto* image = static_cast<QImage*>(device);
    for (auto picture = pictures_.begin(); picture != pictures_.end(); ++picture) {
        if (picture->look == look && SamePixels(*image, area, picture->beneath)) {
            QPainter painter(&widget); // clipped to what the event repaints
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(0, 0), picture->painted);
            painter.end();
            std::rotate(pictures_.begin(), picture, picture + 1);
            ++copies_;
            return;
        }
    }
    // A picture is kept only where all of it was painted: outside the event's region the
    // image still holds whatever was there before.
    const bool whole = (QRegion(widget.rect()) - event.region()).isEmpty();
    QImage beneath = whole ? image->copy(area) : QImage();
    paint();
    if (!whole) {
        return;
    }
    if (pictures_.size() == kPictures) {
        pictures_.pop_back();
    }
    pictures_.insert(pictures_.begin(), Picture{look, std::move(beneath), image->copy(area)});
}

LookKey& LookKey::AddOption(const QStyle* style, const QStyleOption& option) {
    return Add(static_cast<qint64>(reinterpret_cast<quintptr>(style)))
        .Add(option.rect.width())
        .Add(option.rect.height())
        .Add(option.state.toInt())
        .Add(option.direction)
        .Add(option.palette.cacheKey())
        .Add(option.palette.currentColorGroup());
}
