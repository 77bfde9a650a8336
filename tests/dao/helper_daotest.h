#pragma once

#include "daofixture.h"

#include "dao.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// A bound control as the forms runtime would make it, reduced to its state.
class FakeBound : public dao::BoundControl
{
public:
    explicit FakeBound(const QString &field)
        : field(field)
    {
    }

    QString boundField() const override { return field; }
    QVariant boundValue() const override { return shown; }
    void setBoundValue(const QVariant &v) override
    {
        shown = v;
        ++writes;
    }
    bool boundChanged() const override { return changed; }
    void setBoundChanged(bool c) override { changed = c; }

    // What a user does: type a new value.
    void type(const QVariant &v)
    {
        shown = v;
        changed = true;
    }

    QString field;
    QVariant shown;
    bool changed = false;
    int writes = 0;
};

using FieldList = QList<QPair<QString, int>>;

// A database made the way the designer makes one: the template, then one
// appended field per entry, then the rows (values in field order, recnumber
// first). Returns an empty text on success, else what failed.
using testsupport::makeDatabase;

// A recordset on `source`, opening the database at `path` into *db on first
// use; nullptr with a warning that gives the message when either fails.
std::unique_ptr<dao::Recordset> openRecordset(std::unique_ptr<dao::Database> *db, const QString &path,
                                              const QString &source, bool readOnly = false);

// Reads with a connection of its own, outside the engine: what the file holds.
QList<QVariantList> rawRows(const QString &path, const QString &sql);
// Runs a statement with a connection of its own.
QString rawExec(const QString &path, const QString &sql);

// The recnumbers of table1 as stored, in table order.
QList<int> storedRecnumbers(const QString &path);

// The connections Qt still has that this engine made.
QStringList engineConnections();
