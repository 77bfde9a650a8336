/*
 * Keeps a list of bound controls in step with a recordset opened through the shared workspace
 * connection. The data control registers itself as the recordset's observer. The recordset then
 * calls back into it to show the current record, to ask whether controls hold unsaved edits, and
 * to pull those edits before a store. m_fields runs beside m_bound, caching each control's field
 * position by name. m_bindings counts unbinds, so a walk over a copy of the list can tell when
 * positions no longer match.
 */
#include "datacontrol.h"

#include "boundcontrol.h"
#include "connection.h"
#include "workspace.h"

#include <sqlite3.h>

namespace dao {

DataControl::DataControl(QObject *parent)
    : QObject(parent)
{
}

DataControl::~DataControl()
{
    release();
}

Result<> DataControl::Refresh()
{
    if (DatabaseName.isEmpty())
        return fail(QStringLiteral("The data control has no database to open."));
    auto connection = Workspace::instance().connect(DatabaseName);
    if (!connection)
        return fail(connection.error());
    // Said before anything is typed that could not be stored.
    if (!ReadOnly && (*connection)->readOnlyPlace())
        return fail(QStringLiteral("Could not change the database '%1': %2")
                        .arg(DatabaseName, plainReason(SQLITE_READONLY, DatabaseName)));
    // On every failure up to here m_recordset is untouched, so the old recordset and what the
    // controls show stay as they were.
    auto opened = Recordset::open(*connection, RecordSource, ReadOnly);
    if (!opened)
        return fail(opened.error());
    std::unique_ptr<Recordset> recordset = std::move(*opened);
    recordset->setNumberField(NumberField);

    // The new recordset holds the connection before the old one lets go, so
    // the file stays open (with any transaction in it) across the Refresh.
    if (m_recordset)
        m_recordset->setObserver(nullptr);
    m_recordset = std::move(recordset);
    // Cached positions belong to the old recordset, so they are cleared before any control is
    // shown against the new one.
    forgetFields();
    m_recordset->setObserver(this);
    currentRecordChanged(*m_recordset);
    return {};
}

void DataControl::release()
{
    if (m_recordset)
        m_recordset->setObserver(nullptr);
    m_recordset.reset();
    forgetFields();
}

void DataControl::forgetFields()
{
    for (FieldCache &cache : m_fields)
        cache = FieldCache();
}

void DataControl::bind(BoundControl *control)
{
    // Null and duplicate controls are ignored, so each control appears once and m_fields stays
    // exactly as long as m_bound.
    if (!control || m_bound.contains(control))
        return;
    m_bound.append(control);
    m_fields.append(FieldCache());
    // With no recordset yet, the control is first shown at the next Refresh.
    if (m_recordset)
        show(m_bound.size() - 1);
}

void DataControl::unbind(BoundControl *control)
{
    if (const qsizetype at = m_bound.indexOf(control); at >= 0) {
        m_bound.removeAt(at);
        m_fields.removeAt(at);
    }
    // Moves even when the control was not bound; a walk then only looks positions up by pointer,
    // which finds the same ones.
    ++m_bindings;
}

void DataControl::unbindAll()
{
    m_bound.clear();
    m_fields.clear();
    ++m_bindings;
}

int DataControl::fieldOf(qsizetype at)
{
    if (!m_recordset)
        return -1;
    const QString name = m_bound.at(at)->boundField();
    FieldCache &cache = m_fields[at];
    // Mostly the very string looked up before: its data is compared first.
    const bool same = !cache.name.isNull()
                      && ((cache.name.constData() == name.constData() && cache.name.size() == name.size())
                          || cache.name == name);
    if (!same) {
        // A null name is stored as an empty, non-null string so the cache counts as filled;
        // QString treats null and "" as equal, so a control whose boundField() stays null is
        // looked up once, not on every call.
        cache.name = name.isNull() ? QStringLiteral("") : name;
        cache.index = m_recordset->fieldIndex(name);
    }
    return cache.index;
}

void DataControl::show(qsizetype at)
{
    BoundControl *control = m_bound.at(at);
    QVariant value;
    if (const int field = fieldOf(at); field >= 0)
        value = m_recordset->value(field);
    control->setBoundValue(value);
    control->setBoundChanged(false);
}

void DataControl::showAll()
{
    // A control's handler may unbind controls while it runs; work on a copy
    // and skip those that are gone.
    const QList<BoundControl *> controls = m_bound;
    const quint64 generation = m_bindings;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (generation == m_bindings)
            show(i); // the same list still: positions agree
        else if (const qsizetype at = m_bound.indexOf(controls.at(i)); at >= 0)
            show(at);
    }
}

bool DataControl::boundValuesChanged() const
{
    for (const BoundControl *control : m_bound) {
        // Only edits to fields the open recordset has count, so a control bound to a missing field
        // never forces a store.
        if (control->boundChanged() && m_recordset && m_recordset->fieldIndex(control->boundField()) >= 0)
            return true;
    }
    return false;
}

Result<> DataControl::takeBoundValues(Recordset &recordset)
{
    for (BoundControl *control : std::as_const(m_bound)) {
        if (!control->boundChanged())
            continue;
        const int field = recordset.fieldIndex(control->boundField());
        if (field < 0)
            continue;
        // A refusal stops the take at this control; values already set from earlier controls stay
        // in the pending record.
        if (const QString refused = control->boundRefusal(); !refused.isEmpty())
            return fail(refused);
        if (Result<> s = recordset.setValue(field, control->boundValue()); !s)
            return s;
    }
    return {};
}

void DataControl::currentRecordChanged(Recordset &)
{
    showAll();
    emit repositioned();
}

void DataControl::currentRecordDeleted(Recordset &)
{
    // Cleared so the deleted record's edits are not stored by the next move; the shown values
    // stay.
    for (BoundControl *control : std::as_const(m_bound))
        control->setBoundChanged(false);
}

} // namespace dao
