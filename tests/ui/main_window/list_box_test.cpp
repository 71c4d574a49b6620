// The window's lists scroll sideways until the end of their widest line can be read, wherever
// that line stands and however it came in, checked on the painted pixels.
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "support/ui/form_fixture.h"

namespace {

// A failure line of the error window, ending in a tall closing bracket: a line cut short
// ends in a low ellipsis instead.
const std::string kLongLine = "IMG_2301.jpg  wurde nicht umbenannt in  Urlaub_an_der_Nordsee_"
                              "mit_der_ganzen_Familie_am_Abend.jpg  (Datei existiert bereits)";

// What the end of one painted row looks like.
struct RowEnd {
    int lastInkColumn = -1; // the rightmost column that differs from the row's background
    int inkHeight = 0;      // how many pixel rows hold ink in the last columns of the text
};

RowEnd EndOfRow(const QImage& image, const QRect& band) {
    QHash<QRgb, int> counts;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    RowEnd end;
    for (int x = band.right(); x >= band.left() && end.lastInkColumn < 0; --x) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            if (image.pixel(x, y) != background) {
                end.lastInkColumn = x;
                break;
            }
        }
    }
    constexpr int kLastColumns = 3;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = std::max(band.left(), end.lastInkColumn - kLastColumns + 1);
             x <= end.lastInkColumn; ++x) {
            if (image.pixel(x, y) != background) {
                ++end.inkHeight;
                break;
            }
        }
    }
    return end;
}

class ListBoxTest : public FormFixture {};

TEST_F(ListBoxTest, TheEndOfTheWidestLineCanBeScrolledIntoView) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const std::vector<std::string> shortLines = {"a.jpg", "bb.jpg", "ccc.jpg", "d.jpg"};
    const auto withLongAt = [&](std::size_t at) {
        std::vector<std::string> lines = shortLines;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), kLongLine);
        return lines;
    };
    const struct {
        const char* what;
        TListBox* list;
        int fontPx;                         // 0: the list's own font
        std::function<int(TListBox*)> fill; // fills the list, gives the long line's row
    } cases[] = {
        {"error window, long line first", form->ListBox3, 0,
         [&](TListBox* l) {
             l->SetLines(withLongAt(0));
             return 0;
         }},
        {"error window, long line amid short ones", form->ListBox3, 0,
         [&](TListBox* l) {
             l->SetLines(withLongAt(2));
             return 2;
         }},
        {"error window, lines added one by one after the start lines", form->ListBox3, 0,
         [&](TListBox* l) {
             l->Add(kLongLine);
             for (const std::string& line : shortLines) {
                 l->Add(line);
             }
             return l->Count() - static_cast<int>(shortLines.size()) - 1;
         }},
        {"name list at a large font, long line last", form->ListBox1, 27,
         [&](TListBox* l) {
             l->SetLines(withLongAt(shortLines.size()));
             return 4;
         }},
        {"name list, a short row replaced by the long line", form->ListBox1, 0,
         [&](TListBox* l) {
             l->SetLines(shortLines);
             QApplication::processEvents();
             l->SetLine(1, kLongLine);
             return 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fontPx != 0) {
            QFont font = c.list->font();
            font.setPixelSize(c.fontPx);
            c.list->setFont(font);
        }
        const int row = c.fill(c.list);
        QApplication::processEvents();
        const QModelIndex index = c.list->model()->index(row, 0);
        c.list->scrollTo(index);
        QScrollBar* bar = c.list->horizontalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();

        const QImage shown = c.list->viewport()->grab().toImage();
        const QRect band = c.list->visualRect(index).intersected(c.list->viewport()->rect());
        ASSERT_FALSE(band.isEmpty());
        const RowEnd end = EndOfRow(shown, band);
        // The line ends inside the view, with its closing bracket, not an ellipsis.
        ASSERT_GE(end.lastInkColumn, 0);
        EXPECT_LT(end.lastInkColumn, band.right() - 1);
        EXPECT_GE(end.inkHeight, QFontMetrics(c.list->font()).ascent() * 2 / 3);
    }
}

} // namespace
