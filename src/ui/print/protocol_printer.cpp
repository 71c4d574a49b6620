// A plain text printout of the protocol lines on the printer's drawing surface.
#include "ui/print/protocol_printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <memory>

#include "platform/failure.h"
#include "platform/name_codec.h"
#include "platform/paths.h"
#include "platform/shown_name.h"

namespace {

constexpr char kPrintJobFailed[] = "Der Druckauftrag konnte nicht ausgeführt werden";
constexpr char kJobNameBetween[] = " - ";
constexpr char32_t kFirstByteStandIn = 0xDC80;
constexpr char32_t kLastByteStandIn = 0xDCFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;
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

// One printed line on a page: a line of a laid-out entry (none for an empty entry) and its
// distance from the top of the printable area.
struct Piece {
    std::shared_ptr<const QTextLayout> layout;
    int line = 0;
    qreal y = 0;
};

// Sends the chosen pages to the printer. The job opens with the first page printed, so a
// range that holds no page sends nothing.
class PageOutput {
  public:
    PageOutput(QPrinter& printer, const QFont& font)
        : printer_(printer), font_(font),
          ranges_(printer.printRange() == QPrinter::PageRange ? printer.pageRanges()
                                                              : QPageRanges()),
          copies_(printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount())) {}

    // How often the whole printout runs, and how often each page follows itself.
    int RunsOfAll() const { return printer_.collateCopies() ? copies_ : 1; }
    int RunsOfPage() const { return printer_.collateCopies() ? 1 : copies_; }

    void Page(int number, const std::vector<Piece>& pieces) {
        if (!ranges_.isEmpty() && !ranges_.contains(number)) {
            return;
        }
        if (number > highestPrinted_) {
            ++printed_;
            highestPrinted_ = number;
        }
        for (int copy = 0; copy < RunsOfPage(); ++copy) {
            StartPage();
            for (const Piece& piece : pieces) {
                if (piece.layout) {
                    const QTextLine part = piece.layout->lineAt(piece.line);
                    part.draw(&painter_, QPointF(0, piece.y - part.y()));
                }
            }
        }
    }

    // Closes the job; throws Failure when the printer reports that it failed.
    int Finish() {
        if (painter_.isActive() && !painter_.end()) {
            throw Failure(kPrintJobFailed);
        }
        return printed_;
    }

  private:
    void StartPage() {
        if (!painter_.isActive()) {
            if (!painter_.begin(&printer_)) {
                throw Failure(kPrintJobFailed);
            }
            painter_.setFont(font_);
        } else if (!printer_.newPage()) {
            throw Failure(kPrintJobFailed);
        }
    }

    QPrinter& printer_;
    QFont font_;
    QPageRanges ranges_;
    int copies_;
    int printed_ = 0;
    int highestPrinted_ = 0;
    QPainter painter_; // ends an open job when a failure leaves early
};

// Lays the lines out page by page and hands each page to the output; returns the number of
// pages. A printout without lines has one empty page.
int LayOutPages(const std::vector<std::string>& lines, const QFont& font, QPrinter& printer,
                PageOutput& output) {
    const qreal lineHeight = QFontMetricsF(font, &printer).lineSpacing();
    const qreal pageWidth = printer.width();
    const qreal pageHeight = printer.height();
    QTextOption wrapAtEdge;
    wrapAtEdge.setWrapMode(QTextOption::WrapAnywhere);

    int page = 1;
    qreal y = 0;
    std::vector<Piece> pieces;
    auto place = [&](std::shared_ptr<const QTextLayout> layout, int line) {
        if (y > 0 && y + lineHeight > pageHeight) {
            output.Page(page, pieces);
            pieces.clear();
            ++page;
            y = 0;
        }
        pieces.push_back({std::move(layout), line, y});
        y += lineHeight;
    };

    for (const std::string& line : lines) {
        auto layout = std::make_shared<QTextLayout>(ShownName(line), font, &printer);
        layout->setTextOption(wrapAtEdge);
        layout->beginLayout();
        for (QTextLine part = layout->createLine(); part.isValid(); part = layout->createLine()) {
            part.setLineWidth(pageWidth);
        }
        layout->endLayout();

        if (layout->lineCount() == 0) { // an empty entry still takes its line
            place(nullptr, 0);
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            place(layout, i);
        }
    }
    output.Page(page, pieces);
    return page;
}

} // namespace

PrintedPages PrintProtocolLines(QPrinter& printer, const std::vector<std::string>& lines,
                                const QFont& font) {
    const QFont printFont = PrinterFont(font, &printer);
    PageOutput output(printer, printFont);
    PrintedPages pages;
    for (int run = 0; run < output.RunsOfAll(); ++run) {
        pages.total = LayOutPages(lines, printFont, printer, output);
    }
    pages.printed = output.Finish();
    return pages;
}

QString PrintJobName(const std::string& protocolPath, const std::string& currentFolder) {
    std::string folder = FolderOf(protocolPath);
    if (folder.empty()) {
        folder = currentFolder;
    }
    if (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    std::u32string name =
        DecodeName(BareName(protocolPath)) + U32(kJobNameBetween) + DecodeName(folder);
    for (char32_t& c : name) {
        if (c >= kFirstByteStandIn && c <= kLastByteStandIn) {
            c = kReplacementCharacter;
        }
    }
    return ToQString(name);
}
