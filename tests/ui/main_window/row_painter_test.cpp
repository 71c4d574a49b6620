// A list box paints its plain rows with text laid out once: the rows look exactly as the
// style paints them, whatever the text, and in every state of the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>
#include <string>
#include <vector>

#include "ui/main_window/list_box.h"

namespace {

// Qt's own item painting, with the list's own row sizes.
class StyleRows : public QStyledItemDelegate {
  public:
    explicit StyleRows(const QAbstractItemDelegate* sizes) : sizes_(sizes) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return sizes_->sizeHint(option, index);
    }

  private:
    const QAbstractItemDelegate* sizes_;
};

QImage Picture(QWidget& widget) {
    return widget.grab().toImage();
}

TEST(RowPainterTest, RowsLookAsTheStylePaintsThem) {
    const std::vector<std::string> rows = {
        "IMG_2301.jpg",
        "Urlaub S\xC3\xBC"
        "dtirol 2025.jpg",
        "  Leerzeichen davor und danach  ",
        "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA.txt",                 // Hebrew
        "Bericht \xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A.pdf", // Arabic after Latin
        "Cafe\xCC\x81 e\xCC\x81te\xCC\x81.txt",                         // combining accents
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.png",                     // Japanese
        "Smiley \xF0\x9F\x98\x80.txt",
        "Tab\tim Namen",
        "breit\xE2\x80\x8Bohne\xE2\x80\x8B.txt", // zero-width spaces
        "kaputt \xEF\xBF\xBD.bin",
        "",
        "zwei\xE2\x80\xA8Zeilen.txt",   // a line separator: two lines, the style's way
        std::string(200, 'W') + ".jpg", // cut short with an ellipsis: the style's way
        "letzte Zeile.txt",
    };
    TListBox list;
    list.resize(260, 300);
    QFont bold = list.font();
    bold.setBold(true);
    list.setFont(bold);
    list.model()->SetLines(rows);
    list.show();
    QApplication::processEvents();

    const struct {
        const char* what;
        std::function<void()> change;
    } states[] = {
        {"as loaded", [] {}},
        {"a chosen row with the focus",
         [&] {
             list.setFocus();
             list.SetItemIndex(2);
         }},
        {"another chosen row", [&] { list.SetItemIndex(4); }},
        {"disabled", [&] { list.setEnabled(false); }},
        {"enabled again", [&] { list.setEnabled(true); }},
        {"right to left", [&] { list.setLayoutDirection(Qt::RightToLeft); }},
        {"a smaller font",
         [&] {
             QFont small = list.font();
             small.setPointSize(small.pointSize() - 2);
             list.setFont(small);
         }},
        {"narrower", [&] { list.resize(120, 300); }},
    };
    QAbstractItemDelegate* own = list.itemDelegate();
    StyleRows styleRows(own);
    for (const auto& state : states) {
        SCOPED_TRACE(state.what);
        state.change();
        QApplication::processEvents();
        const QImage painted = Picture(list);
        list.setItemDelegate(&styleRows);
        const QImage byTheStyle = Picture(list);
        list.setItemDelegate(own);
        ASSERT_EQ(painted, byTheStyle);
    }
    EXPECT_GT(list.ReusedRowLayouts(), 0);
}

} // namespace
