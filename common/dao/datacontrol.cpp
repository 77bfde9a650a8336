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
    m_fields.clear();
    m_recordset->setObserver(this);
    currentRecordChanged(*m_recordset);
    return {};
}

void DataControl::release()
{
    if (m_recordset)
        m_recordset->setObserver(nullptr);
    m_recordset.reset();
    m_fields.clear();
}

void DataControl::bind(BoundControl *control)
{
    if (!control || m_bound.contains(control))
        return;
    m_bound.append(control);
    if (m_recordset)
        show(control);
}

void DataControl::unbind(BoundControl *control)
{
    m_bound.removeAll(control);
    m_fields.remove(control);
    ++m_bindings;
}

void DataControl::unbindAll()
{
    m_bound.clear();
    m_fields.clear();
    ++m_bindings;
}

int DataControl::fieldOf(BoundControl *control)
{
    if (!m_recordset)
        return -1;
    const QString name = control->boundField();
    FieldCache &cache = m_fields[control];
    if (cache.name.isNull() || cache.name != name) {
        cache.name = name.isNull() ? QStringLiteral("") : name;
        cache.index = m_recordset->fieldIndex(name);
    }
    return cache.index;
}

void DataControl::show(BoundControl *control)
{
    QVariant value;
    if (const int field = fieldOf(control); field >= 0)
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
    for (BoundControl *control : controls) {
        if (generation == m_bindings || m_bound.contains(control))
            show(control);
    }
}

bool DataControl::boundValuesChanged() const
{
    for (const BoundControl *control : m_bound) {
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
    for (BoundControl *control : std::as_const(m_bound))
        control->setBoundChanged(false);
}

} // namespace dao
