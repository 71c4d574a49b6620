// A shown main window and the mouse and key moves the pattern and option tests make on it.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <string>
#include <vector>

#include "support/ui/form_fixture.h"

class PatternFixture : public FormFixture {
  protected:
    PatternFixture() {
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
    }

    // The x coordinate in the field at which a click puts the caret at `position` (UTF-16).
    static int XOf(QLineEdit* field, int position) {
        const int y = field->height() / 2;
        for (int x = 0; x < field->width(); ++x) {
            if (field->cursorPositionAt(QPoint(x, y)) >= position) {
                return x;
            }
        }
        ADD_FAILURE() << "no x for position " << position << " in " << field->width() << " px";
        return field->width() - 1;
    }

    // Clicks at `from` and, when it differs, Shift-clicks at `to`: the selection of a drag.
    void MouseSelect(int from, int to) {
        QLineEdit* field = form->Edit1;
        const int y = field->height() / 2;
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(XOf(field, from), y));
        if (to != from) {
            QTest::mouseClick(field, Qt::LeftButton, Qt::ShiftModifier, QPoint(XOf(field, to), y));
        }
    }

    static void Click(QCheckBox* box) {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    }

    // A mouse click in the name list, on a row or (row -1) below the rows.
    void ClickListRow(int row) {
        QListView* list = form->ListBox1;
        const QPoint at = row >= 0 ? list->visualRect(list->model()->index(row, 0)).center()
                                   : QPoint(5, list->viewport()->height() - 3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    static void Type(QLineEdit* field, const char* text) {
        field->setFocus();
        QTest::keyClicks(field, QString::fromUtf8(text));
    }

    // Types any characters, one key press and release each.
    static void TypeText(QLineEdit* field, const char* utf8) {
        field->setFocus();
        for (const QChar c : QString::fromUtf8(utf8)) {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), {});
        }
    }

    static void ReplaceAllByTyping(QLineEdit* field, const char* text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromUtf8(text));
    }

    static void PasteOverAll(QLineEdit* field, const char* text) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    static std::string Text(const QLineEdit* field) { return field->text().toStdString(); }

    static QColor Background(const QWidget* field) {
        return field->palette().color(QPalette::Base);
    }

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < form->ListBox3->Count(); ++i) {
            lines.push_back(form->ListBox3->Line(i));
        }
        return lines;
    }

    // Handlers run from now on, nested ones included, in the order they started.
    std::vector<std::string>& RecordHandlers() {
        handlers.clear();
        form->handlerProbe = [this](std::string_view name) { handlers.emplace_back(name); };
        return handlers;
    }

    std::vector<std::string> handlers;
};
