// Entry fields that show a text with its bidirectional controls as visible markers (such as
// "<U+202E>") while the program works with the text itself: positions are mapped between
// what the field shows and the text it stands for, and what the user types into the shown
// text is carried over into the real one.
#pragma once

#include <QObject>
#include <QString>
#include <utility>
#include <vector>

class QLineEdit;

// A text and its shown form, with the way between their positions (UTF-16 units).
class ShownTextMap {
  public:
    explicit ShownTextMap(QString real = {});

    const QString& Real() const { return real_; }
    const QString& Shown() const { return shown_; }

    // Where a real position stands in the shown text.
    int ShownPosition(int realPosition) const;
    // The real position of a shown one; a position inside a marker counts as the start of
    // the marker (Before) or its end (After).
    int RealPositionBefore(int shownPosition) const;
    int RealPositionAfter(int shownPosition) const;

    // The real text after the shown text was changed into `edited`, and where the change
    // ends in it. What lies outside the change keeps its real characters; a marker the
    // change touches goes as a whole (it stands for one character); what was typed is taken
    // as typed. Typing inside a marker inserts after it.
    std::pair<QString, int> RealAfterEdit(const QString& edited) const;

  private:
    QString real_;
    QString shown_;
    std::vector<int> shownStart_; // where each real unit's shown form starts, and the end
};

// Keeps a line edit showing markers for the controls of its real text. Texts the program
// writes with setText are taken as real texts; changes the user makes are carried over.
class ShownTextField : public QObject {
  public:
    explicit ShownTextField(QLineEdit* field);

    // The field's attached keeper, or nullptr.
    static ShownTextField* Of(const QLineEdit* field);

    QString RealText() const { return map_.Real(); }
    // Writes a real text; the field shows it with markers.
    void SetRealText(const QString& real);
    // A selection [start, end) of the field in shown units, as [start, end) of the real
    // text; a marker partly inside counts whole.
    std::pair<int, int> RealSelection(int shownStart, int shownEnd) const;

  private:
    void TextChanged(const QString& text);

    QLineEdit* field_;
    ShownTextMap map_;
    bool writing_ = false;
};
