#include "datewidget.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace rt {

DateWidget::DateWidget(QWidget *parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    // A day picked in the calendar replaces what was typed, even the day
    // the picker held beneath it.
    if (QCalendarWidget *calendar = calendarWidget()) {
        connect(calendar, &QCalendarWidget::clicked, this, &DateWidget::pickedFromCalendar);
        connect(calendar, &QCalendarWidget::activated, this, &DateWidget::pickedFromCalendar);
    }
    lineEdit()->installEventFilter(this);
}

QDateTime DateWidget::value() const
{
    if (m_notADate)
        return {};
    if (m_typing) {
        const QDate d = m_typed.read(locale());
        return d.isValid() ? QDateTime(d, m_time) : QDateTime();
    }
    return isEmpty() ? QDateTime() : dateTime();
}

void DateWidget::setValue(const QDateTime &v)
{
    m_typing = false;
    showNotADate(false);
    setDateTime(v.isValid() ? v : minimumDateTime());
    showText(isEmpty() ? specialValueText() : QDateTimeEdit::textFromDateTime(dateTime()));
}

QString DateWidget::notADate() const
{
    if (m_notADate)
        return m_typed.text();
    if (m_typing && !m_typed.isEmpty() && !m_typed.read(locale()).isValid())
        return m_typed.text();
    return {};
}

QString DateWidget::orderWords() const
{
    return DateOrder(displayFormat()).words();
}

void DateWidget::startTyping()
{
    // The time is not shown; the date typed keeps the one it replaces.
    if (!typedShown())
        m_time = isEmpty() ? QTime(0, 0) : dateTime().time();
    showNotADate(false);
    m_typed = DateTyping(DateOrder(displayFormat()));
    m_typing = true;
    // An empty picker shows its own blank, whatever its text: the date
    // beneath what is typed is today's.
    if (isEmpty())
        setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void DateWidget::finishTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    if (m_typed.isEmpty()) {
        clearDate();
        return;
    }
    const QDate d = m_typed.read(locale());
    if (d.isValid()) {
        setDateTime(QDateTime(d, m_time));
        // Shown as the format writes it: a year typed with two digits has four now.
        showText(QDateTimeEdit::textFromDateTime(dateTime()));
    } else {
        showNotADate(true);
        showText(m_typed.text());
    }
    emit typed();
}

void DateWidget::clearDate()
{
    m_typing = false;
    showNotADate(false);
    setDateTime(minimumDateTime());
    showText(specialValueText());
}

void DateWidget::showText(const QString &text)
{
    if (lineEdit()->text() == text)
        return;
    // The toolkit's picker would read the text as it changes.
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(text);
}

void DateWidget::showNotADate(bool on)
{
    if (m_notADate == on)
        return;
    m_notADate = on;
    if (on) {
        QPalette p = lineEdit()->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, QPalette::Text, QColor(Qt::red));
        lineEdit()->setPalette(p);
        lineEdit()->setToolTip(QStringLiteral("This is not a date: dates are written %1.").arg(orderWords()));
    } else {
        lineEdit()->setPalette(QPalette());
        lineEdit()->setToolTip(QString());
    }
    update();
}

void DateWidget::typeText(const QString &text)
{
    for (const QChar c : text) {
        if (!m_typing) {
            // Only a digit begins a date (or a month's name, where the date begins with it).
            const DateOrder order(displayFormat());
            const bool begins = c.isDigit()
                                || (c.isLetter() && order.textMonth() && order.part(0) == QLatin1Char('M'));
            if (!begins)
                continue;
            startTyping();
        }
        const DateTyping::Outcome outcome = m_typed.type(c);
        if (outcome == DateTyping::Refused)
            continue;
        showText(m_typed.text());
        emit typed();
        if (outcome == DateTyping::Ended || m_typed.complete())
            finishTyping();
    }
}

bool DateWidget::editingKey(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        finishTyping();
        typeText(QGuiApplication::clipboard()->text().trimmed());
        return true;
    }
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        e->accept();
        return true;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        finishTyping(); // what is typed next replaces the whole date
        return false;
    }
    if (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const QString shown = lineEdit()->text();
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        e->accept();
        const bool whole = shown.trimmed().isEmpty() || lineEdit()->selectedText() == shown;
        if (m_typing && e->key() == Qt::Key_Backspace) {
            m_typed.backspace();
            if (m_typed.isEmpty())
                clearDate(); // the last digit erased leaves no date
            else
                showText(m_typed.text());
            emit typed();
        } else if (whole) {
            // Deleting the whole date leaves the picker without a value
            // (the toolkit's picker would bring the date back).
            finishTyping();
            clearDate();
            emit typed();
        } else if (!m_typing && e->key() == Qt::Key_Backspace && lineEdit()->cursorPosition() == shown.size()) {
            // From the end of the date shown: its last character goes, and
            // the rest is typing to go on with.
            startTyping();
            m_typed.setText(shown);
            m_typed.backspace();
            showText(m_typed.text());
            emit typed();
        }
        return true;
    }
    case Qt::Key_Right:
        if (!m_typing)
            return false;
        e->accept();
        if (m_typed.nextPart() == DateTyping::Ended)
            finishTyping();
        else
            showText(m_typed.text());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The date being typed is taken whole: there is no place in it to move to.
        if (!m_typing)
            return false;
        e->accept();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_typing)
            return false;
        finishTyping();
        e->ignore();
        return true;
    default:
        break;
    }
    const QString text = e->text();
    if (text.size() != 1 || !text.front().isPrint())
        return false;
    // Every printable key is the date's: none reaches the toolkit's picker,
    // whose section typing would make another date of it.
    e->accept();
    typeText(text);
    return true;
}

void DateWidget::keyPressEvent(QKeyEvent *e)
{
    if (!isReadOnly() && DateOrder(displayFormat()).usable() && editingKey(e))
        return;
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A step works on a date: what was typed is read first, and keys
        // that make no date have no date to step.
        finishTyping();
        if (m_notADate) {
            e->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDateTimeEdit::keyPressEvent(e);
}

void DateWidget::mousePressEvent(QMouseEvent *e)
{
    finishTyping();
    const bool wasEmpty = isEmpty();
    QDateTimeEdit::mousePressEvent(e);
    if (wasEmpty && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

bool DateWidget::eventFilter(QObject *watched, QEvent *e)
{
    // A click into the date ends the typing: the next digit begins a new date.
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonPress)
        finishTyping();
    return QDateTimeEdit::eventFilter(watched, e);
}

void DateWidget::focusInEvent(QFocusEvent *e)
{
    // However the picker is entered, the next digit begins a new date; the
    // toolkit's picker still marks the part the arrow keys step.
    finishTyping();
    QDateTimeEdit::focusInEvent(e);
}

void DateWidget::focusOutEvent(QFocusEvent *e)
{
    finishTyping();
    QDateTimeEdit::focusOutEvent(e);
}

void DateWidget::wheelEvent(QWheelEvent *e)
{
    finishTyping();
    if (m_notADate) {
        e->accept();
        return;
    }
    QDateTimeEdit::wheelEvent(e);
}

void DateWidget::paintEvent(QPaintEvent *e)
{
    QDateTimeEdit::paintEvent(e);
    if (!m_notADate)
        return;
    QPainter p(this);
    p.setPen(QPen(QColor(Qt::red), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

QValidator::State DateWidget::validate(QString &input, int &pos) const
{
    if (typedShown())
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(input, pos);
}

void DateWidget::fixup(QString &input) const
{
    if (!typedShown())
        QDateTimeEdit::fixup(input);
}

QString DateWidget::textFromDateTime(const QDateTime &dt) const
{
    if (typedShown())
        return m_typed.text();
    return QDateTimeEdit::textFromDateTime(dt);
}

void DateWidget::pickedFromCalendar(QDate date)
{
    if (!typedShown() || !date.isValid())
        return;
    m_typing = false;
    showNotADate(false);
    setDateTime(QDateTime(date, m_time));
    showText(QDateTimeEdit::textFromDateTime(dateTime()));
    emit typed();
}

} // namespace rt
