#pragma once

#include "connection.h"
#include "keyset.h"
#include "result.h"
#include "rowwindow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace dao {

class Recordset;
struct RecordsetStatements;
class Statement;

// What a data control needs to hear from the recordset it owns; the
// recordset calls it around every change of its current record, whoever
// called the move (the data control itself or the form through recordset()).
class RecordsetObserver
{
public:
    virtual ~RecordsetObserver() = default;
    // True when a bound control holds a change not yet stored.
    virtual bool boundValuesChanged() const = 0;
    // Puts the changed bound values into the pending record (Update does this first).
    virtual Result<> takeBoundValues(Recordset &recordset) = 0;
    // The current record changed or was stored: show it.
    virtual void currentRecordChanged(Recordset &recordset) = 0;
    // The current record was deleted: there is nothing to store any more.
    virtual void currentRecordDeleted(Recordset &recordset) = 0;
};

// A dynaset over one table: on opening it holds the row ids of the rows its
// source selected, in table (row id) order (see Keyset), and reads a row's
// fields only when the row becomes current, a window of neighbouring rows at
// a time, which later moves reuse while the file has not changed. Rows stored after AddNew are appended to it,
// so such a row stands last; rows that stop matching the source after an
// Edit stay in it, as in a dynaset.
//
// Positions are as in DAO: BOF before the first record, EOF after the last,
// both true when it holds no record. After Delete there is no current record
// until the next move; MoveNext then goes to the record that followed the
// deleted one, MovePrevious to the one before it.
//
// RecordCount is always exact (the number of row ids held), not only after
// MoveLast.
class Recordset
{
public:
    // Opens `source` (a table name in any letter case, or a select text, see
    // JetSelect) on `connection`. Positioned on the first record, if any.
    static Result<std::unique_ptr<Recordset>> open(const std::shared_ptr<Connection> &connection,
                                                   const QString &source, bool readOnly);
    ~Recordset();

    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool BOF() const;
    bool isEOF() const; // EOF is a C macro
    int RecordCount() const;
    // 0-based index of the current record; -1 when there is none (or a new record is pending).
    int AbsolutePosition() const;

    Result<> MoveFirst();
    Result<> MoveLast();
    Result<> MoveNext();
    Result<> MovePrevious();

    Result<> AddNew();
    Result<> Edit();
    Result<> Update();
    Result<> CancelUpdate();
    Result<> Delete();

    // The row id of the current record, which addresses it whatever its
    // fields hold (two records may share every value); 0 when there is no
    // current record or a new one is pending.
    qint64 rowId() const;
    // The record of row `rowid` becomes current. When the recordset does not
    // hold it, NoMatch is true and the current record stays as it was.
    Result<> findRow(qint64 rowid);

    // The first record, in recordset order, that meets `criteria` (the
    // conditions of a WHERE clause) becomes current. Without a match NoMatch
    // is true and the current record stays as it was.
    Result<> FindFirst(const QString &criteria);
    bool NoMatch() const { return m_noMatch; }

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int i) const { return m_names.value(i); }
    int fieldType(int i) const { return m_types.value(i); }
    QStringList fieldNames() const { return m_names; }
    // Position of a field by name, letter case ignored; -1 when there is none.
    int fieldIndex(const QString &name) const;

    // Values of the current (or pending) record; null as an invalid QVariant,
    // also when there is no current record or no such field. See FieldValue
    // for the type of each field's value.
    QVariant value(int i) const;
    QVariant value(const QString &name) const;
    // Needs a pending AddNew or Edit; the value is converted to the field's type.
    Result<> setValue(int i, const QVariant &v);
    Result<> setValue(const QString &name, const QVariant &v);

    bool readOnly() const { return m_readOnly; }
    bool hasCurrent() const;
    // What is pending: nothing, an Edit of the current record, or a new record.
    enum EditMode { EditNone, EditInProgress, EditAdd };
    EditMode editMode() const { return m_editMode; }

    QString tableName() const { return m_table; }
    QString databasePath() const;

    void setObserver(RecordsetObserver *observer) { m_observer = observer; }

    // Names the field that numbers the records. A new record's number, set
    // after AddNew, is checked under the write lock when it is stored, but
    // only when another program may have written to the file since this
    // recordset read its ids (the records another program adds are not
    // among them, so a number taken from the last of them may be taken):
    // when another record holds the number, the new record is stored under
    // the lowest whole number above it that no record holds. Where only this
    // recordset writes, the numbers stay as given. No field, or one the
    // table lacks: no check.
    void setNumberField(const QString &name);
    // After an Update that stored a new record under another number than
    // the one it was given: that number; null otherwise.
    QVariant renumberedFrom() const { return m_renumberedFrom; }

    // True when the last store of an edit was refused because another user
    // had changed the record since the edit began.
    bool changedByOther() const { return m_changedByOther; }

private:
    Recordset();

    Result<> checkWritable() const;
    Result<> noCurrentRecord() const;
    // Before the current record changes: stores changed bound values of a
    // writable recordset, or drops what is pending.
    Result<> leaveRecord();
    Result<> dropPending();
    Result<> storePending();
    Result<> storeNew();
    Result<> storeEdit();
    Result<> checkUnchangedByOthers();
    // Under the write lock: the new record's number, moved on when another
    // program may have written and a record holds it.
    Result<> settleNumber();
    // A number that moves whenever another connection commits to the file,
    // and never with this connection's own writes; -1 when it cannot be read.
    qint64 othersWrites();
    Result<> loadCurrent();
    Result<> moveTo(int pos);
    void notifyChanged();

    // The fields set since AddNew or Edit, '1' for each; and binding their values from `first` on.
    QByteArray changedMask() const;
    int bindChanged(Statement &st, int first, const QByteArray &mask) const;
    Result<> prepareWrite(std::unique_ptr<Statement> &st, const QString &sql, const QString &what) const;
    Result<> readKeys(const QString &where, const QVariantList &values);
    bool windowHolds(int pos) const;
    Result<> readWindow(int pos);
    // After a write of this recordset's own: the rows it read stay valid only
    // when nothing but that write changed the file.
    void keepWindowAfterOwnWrite(const Connection::Version &before, bool windowWasFresh, qint64 rows);

    std::shared_ptr<Connection> m_connection;
    QString m_table;
    QString m_rowid; // the name that reaches the row id in this table
    QStringList m_names;
    QList<int> m_types;

    Keyset m_keys;
    qint64 m_highestRowid = 0; // the highest row id this recordset has held
    int m_pos = -1;            // -1 BOF, m_keys.size() EOF
    bool m_onDeleted = false;

    QVariantList m_values;
    QVariantList m_original; // the record as shown when the pending Edit began
    bool m_changedByOther = false;
    QList<bool> m_changed;
    bool m_rowGone = false;

    int m_numberField = -1;
    // What othersWrites() said before the ids were read: while it says the
    // same, the ids are all the table's records.
    qint64 m_keysDataVersion = -1;
    QVariant m_renumberedFrom;

    // The rows around the current one, read by one statement, by position;
    // a row not found is gone. They are reused while the file's version is
    // the one they were read at.
    RowWindow m_window;
    Connection::Version m_windowVersion;
    int m_lastRead = -1;
    std::unique_ptr<RecordsetStatements> m_statements;

    EditMode m_editMode = EditNone;

    bool m_readOnly = false;
    bool m_noMatch = false;
    RecordsetObserver *m_observer = nullptr;
    bool m_quiet = false;
};

} // namespace dao
