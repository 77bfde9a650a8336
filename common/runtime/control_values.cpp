/*
 * Reads and writes a control's values through its widget: check and option states, dates held by
 * the DateWidget, the items of combo and list boxes, and pictures. Setters raise a scoped flag for
 * as long as they run, m_codeChange for values set by code and m_binding for data writes and added
 * items, and the flag is rolled back on every exit. A picture loaded from a file is shared and
 * counted in the picture ledger of the Form above the widget, and holdPicture keeps that count in
 * step with the picture held. boundValue and setBoundValue convert between the widget's state and
 * field values.
 */
#include "control.h"

#include "datewidget.h"
#include "files.h"
#include "form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScopedValueRollback>

// A control's values: check and option values, dates, list items, pictures,
// and what the data binding reads and writes.

namespace rt {

// Values -------------------------------------------------------------------------

int Control::Value() const
{
    // A check box reads 1 ticked, 2 greyed and 0 otherwise. Types other than check boxes and
    // option buttons always read 0.
    if (m_type == ControlType::CheckBox) {
        switch (static_cast<QCheckBox *>(m_widget.data())->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
        }
    }
    if (m_type == ControlType::OptionButton)
        return static_cast<QRadioButton *>(m_widget.data())->isChecked() ? -1 : 0;
    return 0;
}

void Control::setValue(int v)
{
    // The flag is true only during this call. Signals the widget emits while its state changes run
    // with it set.
    const QScopedValueRollback<bool> code(m_codeChange, true);
    if (m_type == ControlType::CheckBox) {
        auto *c = static_cast<QCheckBox *>(m_widget.data());
        // A value of 2 turns tristate on, and nothing here turns it off. Any value other than 1 or
        // 2 unticks the box. An option button is chosen by any nonzero value.
        c->setTristate(v == 2 || c->isTristate());
        c->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (m_type == ControlType::OptionButton) {
        static_cast<QRadioButton *>(m_widget.data())->setChecked(v != 0);
    }
}

QDateTime Control::dateValue() const
{
    auto *d = qobject_cast<DateWidget *>(m_widget.data());
    // A widget that is not a DateWidget gives a null QDateTime.
    return d ? d->value() : QDateTime();
}

void Control::setDateValue(const QDateTime &dt)
{
    auto *d = qobject_cast<DateWidget *>(m_widget.data());
    if (!d)
        return;
    const QScopedValueRollback<bool> code(m_codeChange, true);
    d->setValue(dt);
}

QString Control::notADate() const
{
    auto *d = qobject_cast<DateWidget *>(m_widget.data());
    return d ? d->notADate() : QString();
}

QString Control::boundRefusal() const
{
    auto *d = qobject_cast<DateWidget *>(m_widget.data());
    // There is no refusal (an empty string) when the control has no date widget or the typed text
    // made a date. For example, DataField Born with 31/31 typed gives a message naming Born, 31/31
    // and the picker's order words.
    if (!d || d->notADate().isEmpty())
        return {};
    return QStringLiteral("The date typed in %1, %2, is not a date: dates are written %3.")
        .arg(DataField, d->notADate(), d->orderWords());
}

void Control::setCustomFormat(const QString &format)
{
    // Widgets that are not date-time editors ignore the format.
    if (auto *d = qobject_cast<QDateTimeEdit *>(m_widget.data()))
        d->setDisplayFormat(format);
}

// Lists ---------------------------------------------------------------------------

void Control::AddItem(const QString &item)
{
    const QScopedValueRollback<bool> binding(m_binding, true);
    if (auto *c = qobject_cast<QComboBox *>(m_widget.data())) {
        // Adding an item would change the combo box's shown text. An editable box gets its typed
        // text back, and a fixed one is left with no selection.
        const QString text = c->currentText();
        c->addItem(item);
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(-1);
    } else if (auto *l = qobject_cast<QListWidget *>(m_widget.data())) {
        l->addItem(item);
    }
}

void Control::setListItem(int i, const QString &item)
{
    // An index at or past the end appends one item and does not pad the list. Setting item 10 of a
    // 3-item list adds it as item 3.
    if (i >= ListCount()) {
        AddItem(item);
        return;
    }
    if (auto *c = qobject_cast<QComboBox *>(m_widget.data()))
        c->setItemText(i, item);
    else if (auto *l = qobject_cast<QListWidget *>(m_widget.data()))
        l->item(i)->setText(item);
}

void Control::Clear()
{
    if (auto *c = qobject_cast<QComboBox *>(m_widget.data()))
        c->clear();
    else if (auto *l = qobject_cast<QListWidget *>(m_widget.data()))
        l->clear();
}

int Control::ListCount() const
{
    if (auto *c = qobject_cast<QComboBox *>(m_widget.data()))
        return c->count();
    if (auto *l = qobject_cast<QListWidget *>(m_widget.data()))
        return l->count();
    // A control with no list reports 0 items, index -1 and empty text.
    return 0;
}

QString Control::List(int i) const
{
    if (auto *c = qobject_cast<QComboBox *>(m_widget.data()))
        return c->itemText(i);
    // An index with no item gives an empty string.
    if (auto *l = qobject_cast<QListWidget *>(m_widget.data()))
        return l->item(i) ? l->item(i)->text() : QString();
    return {};
}

QStringList Control::items() const
{
    QStringList r;
    for (int i = 0; i < ListCount(); ++i)
        r << List(i);
    return r;
}

// -1 means there is no current item.
int Control::ListIndex() const
{
    if (auto *c = qobject_cast<QComboBox *>(m_widget.data()))
        return c->currentIndex();
    if (auto *l = qobject_cast<QListWidget *>(m_widget.data()))
        return l->currentRow();
    return -1;
}

void Control::setListIndex(int i)
{
    if (auto *c = qobject_cast<QComboBox *>(m_widget.data()))
        c->setCurrentIndex(i);
    else if (auto *l = qobject_cast<QListWidget *>(m_widget.data()))
        l->setCurrentRow(i);
}

bool Control::Selected(int i) const
{
    // Only list boxes have a selection for each item; a combo box answers false for every index.
    if (auto *l = qobject_cast<QListWidget *>(m_widget.data()))
        return l->item(i) && l->item(i)->isSelected();
    return false;
}

// Pictures ------------------------------------------------------------------------

Form *Control::pictureForm() const
{
    // Walks up from the widget's parent to the nearest Form, so a control inside a frame still
    // finds its form. The result is null when there is no widget or no Form above it.
    for (QWidget *w = m_widget ? m_widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *f = qobject_cast<Form *>(w))
            return f;
    }
    return nullptr;
}

void Control::holdPicture(std::shared_ptr<const QPixmap> picture)
{
    // The old picture is released from the ledger it was taken in (m_pictureForm), not from the
    // form found now, so each ledger's counts stay balanced after the control moves. A Form that
    // no longer exists is skipped.
    if (m_sharedPicture && m_pictureForm)
        m_pictureForm->pictureLedger().release(m_sharedPicture.get());
    m_sharedPicture = std::move(picture);
    // The form is looked up only while a picture is held; passing null just releases.
    m_pictureForm = m_sharedPicture ? pictureForm() : nullptr;
    if (m_sharedPicture && m_pictureForm)
        m_pictureForm->pictureLedger().take(m_sharedPicture.get());
}

Result<> Control::LoadPicture(const QString &path)
{
    // A pipe or a device named as a picture is never read; a picture the
    // form has no room for is not decoded.
    Form *form = pictureForm();
    Result<std::shared_ptr<const QPixmap>> picture =
        sharedPicture(path, form ? &form->pictureLedger() : nullptr, m_sharedPicture.get());
    // On failure nothing changes: the path, the picture and the hold stay as they were.
    if (!picture)
        return fail(picture.error());
    m_picturePath = path;
    // setPicture drops the hold, so holdPicture must come after it. In the other order, the loaded
    // picture would be released at once.
    setPicture(**picture);
    holdPicture(std::move(*picture));
    return {};
}

void Control::setPicture(const QPixmap &p)
{
    m_picture = p;
    // A picture set directly is tied to no file, so any shared hold is released.
    holdPicture(nullptr);
    applyPicture();
    applyAutoSize();
}

void Control::applyPicture()
{
    auto *l = qobject_cast<QLabel *>(m_widget.data());
    // Only picture boxes and image controls show the picture; other types just store it. Only an
    // Image stretches; a picture box shows the picture at its own size.
    if (!l || (m_type != ControlType::PictureBox && m_type != ControlType::Image))
        return;
    l->setScaledContents(m_type == ControlType::Image && m_stretch);
    l->setPixmap(m_picture);
}

void Control::setStretch(bool s)
{
    m_stretch = s;
    applyPicture();
}

// Data binding -------------------------------------------------------------------------

QVariant Control::boundValue() const
{
    switch (m_type) {
    // A greyed check box (2) binds false, like an unticked one. An option button binds true when
    // chosen (-1). A picker with no valid date binds null.
    case ControlType::CheckBox: return Value() == 1;
    case ControlType::OptionButton: return Value() != 0;
    case ControlType::DTPicker: {
        const QDateTime d = dateValue();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ControlType::Label: return m_caption;
    default: return Text();
    }
}

void Control::setBoundValue(const QVariant &v)
{
    const QScopedValueRollback<bool> binding(m_binding, true);
    switch (m_type) {
    case ControlType::CheckBox: {
        // Null unticks the box. A number ticks it when nonzero, so 5 ticks and 0 unticks. Anything
        // else goes by its boolean conversion.
        bool on = false;
        if (!v.isNull()) {
            bool ok = false;
            const int n = v.toInt(&ok);
            on = ok ? n != 0 : v.toBool();
        }
        setValue(on ? 1 : 0);
        break;
    }
    case ControlType::OptionButton: setValue(v.toBool() ? -1 : 0); break;
    case ControlType::DTPicker: {
        QDateTime d;
        // A QDateTime is taken as it is. Any other non-null value is parsed as yyyy-MM-dd HH:mm:ss
        // text, and text in another form, like null, gives an invalid QDateTime.
        if (v.metaType().id() == QMetaType::QDateTime)
            d = v.toDateTime();
        else if (!v.isNull())
            d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        setDateValue(d);
        break;
    }
    // Null becomes empty text, not the string a null converts to.
    case ControlType::Label: setCaption(v.isNull() ? QString() : v.toString()); break;
    default: setText(v.isNull() ? QString() : v.toString()); break;
    }
    // Cleared last, after the setters have run, so any change flagged while the value was written
    // is dropped.
    m_changed = false;
}

} // namespace rt
