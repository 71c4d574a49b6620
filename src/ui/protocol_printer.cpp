// A plain text printout of the protocol lines on the printer's drawing surface.
#include "ui/protocol_printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include "platform/failure.h"
#include "platform/name_codec.h"

namespace {

constexpr char kPrintJobFailed[] = "Der Druckauftrag konnte nicht ausgeführt werden";
// Pixel sizes of the list's font are screen pixels; the printer has its own resolution.
constexpr double kScreenDpi = 96.0;
constexpr double kPointsPerInch = 72.0;

// The list's font, sized for the printer as it appears on the screen.
QFont PrinterFont(const QFont& listFont, QPaintDevice* device) {
    QFont font(listFont);
    if (font.pixelSize() > 0) {
        font.setPointSizeF(font.pixelSize() * kPointsPerInch / kScreenDpi);
    }
    return QFont(font, device);
}

} // namespace

void PrintProtocolLines(QPrinter& printer, const std::vector<std::string>& lines,
                        const QFont& font) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Failure(kPrintJobFailed);
    }
    const QFont printFont = PrinterFont(font, &printer);
    painter.setFont(printFont);
    const QFontMetricsF metrics(printFont, &printer);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal pageWidth = printer.width();
    const qreal pageHeight = printer.height();

    QTextOption wrapAtEdge;
    wrapAtEdge.setWrapMode(QTextOption::WrapAnywhere);

    qreal y = 0;
    // Moves y to the next line's place, on a new page when that line would not fit.
    auto nextPlace = [&] {
        if (y > 0 && y + lineHeight > pageHeight) {
            if (!printer.newPage()) {
                painter.end();
                throw Failure(kPrintJobFailed);
            }
            y = 0;
        }
    };

    for (const std::string& line : lines) {
        QTextLayout layout(BytesToQString(line), printFont, &printer);
        layout.setTextOption(wrapAtEdge);
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(pageWidth);
        }
        layout.endLayout();

        if (layout.lineCount() == 0) { // an empty entry still takes its line
            nextPlace();
            y += lineHeight;
            continue;
        }
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine part = layout.lineAt(i);
            nextPlace();
            part.draw(&painter, QPointF(0, y - part.y()));
            y += lineHeight;
        }
    }
    if (!painter.end()) {
        throw Failure(kPrintJobFailed);
    }
}
