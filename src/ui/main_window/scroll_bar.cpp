// The lists' scroll bars: pictures painted before are copied.
#include "ui/main_window/scroll_bar.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleOptionSlider>

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void TScrollBar::paintEvent(QPaintEvent* event) {
    // Where the mouse is over the bar or holds it, the style shows the part it touches; a
    // bar that fades in and out moves by itself. Those are painted as they come.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton ||
        style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    LookKey look;
    look.AddOption(style(), option)
        .Add(option.orientation)
        .Add(option.minimum)
        .Add(option.maximum)
        .Add(option.sliderPosition)
        .Add(option.sliderValue)
        .Add(option.singleStep)
        .Add(option.pageStep)
        .Add(option.upsideDown ? 1 : 0);
    // Some styles take the colour of the list's background for the bar.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(
            parentWidget() != nullptr ? parentWidget()->parentWidget() : nullptr)) {
        look.Add(area->palette().color(QPalette::Base).rgba64());
    }
    QPoint offset;
    QPaintDevice* device = redirected(&offset);
    memo_.Paint(*this, *event, device, offset, look.Bytes(),
                [&] { QScrollBar::paintEvent(event); });
}
