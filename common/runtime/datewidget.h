#pragma once

#include "typeddate.h"

#include <QDateTimeEdit>

namespace rt {

// The date picker. A picker without a value shows nothing (its lowest date
// stands for "no value"); its calendar then opens on today's month.
//
// What the user types is taken whole, in the order of the display format:
// the first digit typed after the picker is entered (by the mouse, Tab,
// Shift+Tab, or after selecting everything) begins a new date, which
// replaces the whole date shown once it is complete or the picker is left.
// Keys that make no date are kept as typed and shown as no date; the
// picker's value is then none, and notADate() tells what was typed. The
// calendar and the arrow keys work on the date shown, as the toolkit's own
// picker does.
class DateWidget : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit DateWidget(QWidget *parent);

    // The date held: none when the picker is empty or what was typed makes
    // no date. Typing not yet complete counts as read as it stands.
    QDateTime value() const;
    // Shows a date (none: an empty picker); what was typed is gone.
    void setValue(const QDateTime &value);
    // What was typed, when it makes no date; "" otherwise.
    QString notADate() const;
    // The order a date is typed in, in words ("day/month/year").
    QString orderWords() const;

signals:
    // The user typed or erased a key of the date.
    void typed();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Tab leaves the date for the next control, as in every other box of a
    // form; the arrow keys move between the day, month and year.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    // While typed keys are shown, the toolkit must neither read nor mend them.
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QString textFromDateTime(const QDateTime &dt) const override;

private:
    bool isEmpty() const { return dateTime() == minimumDateTime(); }
    bool typedShown() const { return m_typing || m_notADate; }
    void startTyping();
    // Reads what was typed: the date, or what was typed kept as no date.
    void finishTyping();
    void clearDate();
    void showText(const QString &text);
    void showNotADate(bool on);
    // A key that edits the date (a digit, a letter, a separator, Backspace,
    // Delete, paste); false for the keys the toolkit's picker handles.
    bool editingKey(QKeyEvent *e);
    void typeText(const QString &text);
    void pickedFromCalendar(QDate date);

    DateTyping m_typed{DateOrder(QString())};
    bool m_typing = false;   // a date is being typed
    bool m_notADate = false; // what was typed, read, makes no date
    QTime m_time;            // the time of the date the typing replaces
};

} // namespace rt
