#pragma once

#include "recordset.h"
#include "result.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace dao {

class BoundControl;

// The data control: opens a recordset from DatabaseName, RecordSource and
// ReadOnly, and keeps its bound controls showing the current record.
//
// - Every change of the current record (Refresh, the moves, AddNew,
//   FindFirst, Update, CancelUpdate), whether made through the data control
//   or through recordset(), writes each bound control's field into it (null
//   when the recordset has no such field or no current record), clears its
//   changed flag, and then emits repositioned().
// - Update takes the values of the bound controls that were changed into the
//   pending record before storing it.
// - A move away from a record whose bound values were changed stores them
//   first (Edit + Update) when the recordset is writable, so an edit is never
//   silently dropped; a store that fails stops the move with its message.
//   On a read-only recordset the changes are discarded by the move.
// - Refresh and release() never store: changes still in the bound controls
//   are discarded with the recordset they were typed against.
// - After Delete the bound controls keep what they show, with their changed
//   flags cleared, until the next move.
class DataControl : public QObject, private RecordsetObserver
{
    Q_OBJECT

public:
    explicit DataControl(QObject *parent = nullptr);
    ~DataControl() override;

    QString DatabaseName;
    QString RecordSource = QStringLiteral("Table1");
    bool ReadOnly = false;

    // The field that numbers the records of every recordset this data
    // control opens (see Recordset::setNumberField); none by default.
    QString NumberField;

    // Opens the recordset anew from the three settings; the bound controls
    // then show its first record. On failure the data control keeps the
    // recordset it had, and the message says why.
    Result<> Refresh();
    // The open recordset; nullptr before a successful Refresh and after
    // release(). A Refresh replaces it, so do not keep the pointer across one.
    Recordset *recordset() { return m_recordset.get(); }

    // Binding. A control must be unbound before it is destroyed.
    void bind(BoundControl *control);
    void unbind(BoundControl *control);
    void unbindAll();
    QList<BoundControl *> boundControls() const { return m_bound; }

    // Closes the recordset and lets go of the database file, so that it can
    // be deleted or replaced (once no open transaction holds it either).
    void release();

signals:
    void repositioned();

private:
    bool boundValuesChanged() const override;
    Result<> takeBoundValues(Recordset &recordset) override;
    void currentRecordChanged(Recordset &recordset) override;
    void currentRecordDeleted(Recordset &recordset) override;

    // The bound control at position `at` of the bound list.
    void show(qsizetype at);
    void showAll();

    // The field position of the bound control at `at` in the open
    // recordset, looked up by name once and again only when the control's
    // field name changes.
    int fieldOf(qsizetype at);
    void forgetFields();

    std::unique_ptr<Recordset> m_recordset;
    QList<BoundControl *> m_bound;
    struct FieldCache
    {
        QString name;
        int index = -1;
    };
    QList<FieldCache> m_fields; // beside m_bound, one a bound control
    quint64 m_bindings = 0; // moves on every unbind, so a walk over a copy knows when to check
};

} // namespace dao
