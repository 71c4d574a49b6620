// A widget's last few pictures, each with the look it showed and the pixels it was painted
// over. A widget whose painting depends on nothing but its look and the pixels beneath it
// (the window's progress bar, the lists' scroll bars) paints the same picture again and
// again: every TEST disables and enables the window, and the bar is full or empty at the
// same moments each time. Where the look and the pixels beneath are those of a kept picture,
// the picture is copied, which costs a few microseconds instead of the style's painting.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QPoint>
#include <functional>
#include <vector>

class QPaintEvent;
class QStyle;
class QStyleOption;
class QWidget;

class PaintMemo {
  public:
    // How many pictures a widget keeps (the newest ones).
    static constexpr std::size_t kPictures = 4;

    // Paints `widget` from its paintEvent: copies a kept picture where one fits, and runs
    // `paint` (the widget's own painting) otherwise. `device` and `offset` are what
    // QWidget::redirected gives during the paint event; only a widget painted straight into
    // an image of the window at one device pixel per pixel is copied, any other painting
    // (a grab, a scaled screen) runs `paint` as it always would. `look` names everything
    // the painting depends on besides the pixels beneath.
    void Paint(QWidget& widget, const QPaintEvent& event, QPaintDevice* device, QPoint offset,
               const QByteArray& look, const std::function<void()>& paint);

    // How many paintings were copies so far.
    int Copies() const { return copies_; }

  private:
    struct Picture {
        QByteArray look;
        QImage beneath; // the pixels before painting
        QImage painted; // the pixels after it
    };
    std::vector<Picture> pictures_; // newest first
    int copies_ = 0;
};

// Builds a look from numbers and texts, in the order given.
class LookKey {
  public:
    LookKey& Add(qint64 value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    // What every style option gives the look: the style, the size, the state, the direction
    // and the colours.
    LookKey& AddOption(const QStyle* style, const QStyleOption& option);
    LookKey& Add(const QString& text) {
        Add(text.size());
        bytes_.append(reinterpret_cast<const char*>(text.constData()),
                      static_cast<qsizetype>(text.size() * sizeof(QChar)));
        return *this;
    }
    const QByteArray& Bytes() const { return bytes_; }

  private:
    QByteArray bytes_;
};
