/*
 * Builds a test database in steps: create from the template, open it, append table1's extra
 * fields, add the rows, then close. Any step that fails returns its error message at once, and an
 * empty string means every step succeeded.
 */
#include "daofixture.h"

#include "dao.h"
#include "transaction.h"

namespace testsupport {

QString makeDatabase(const QString &path, const QList<QPair<QString, int>> &fields,
                     const QList<QVariantList> &rows)
{
    if (Result<> s = dao::DBEngine::createTemplate(path); !s)
        return s.error();
    Result<> status;
    auto db = opened(dao::DBEngine::OpenDatabase(path), &status);
    if (!db)
        return status.error();
    dao::TableDef *table = db->TableDefs(QStringLiteral("table1"));
    if (!table)
        return QStringLiteral("no table1 in ") + path;
    for (const auto &f : fields) {
        if (Result<> s = table->appendField(f.first, f.second); !s)
            return s.error();
    }
    // Opens a recordset on table1 to add the rows.
    auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
    if (!rs)
        return status.error();
    // One commit for all the rows: a fixture of some hundred records would
    // otherwise wait for the disk once a record.
    dao::Transaction transaction;
    if (!transaction.begun())
        return transaction.begun().error();
    for (const QVariantList &row : rows) {
        if (Result<> s = rs->AddNew(); !s)
            return s.error();
        // Values go to columns by position, so a row needs the template's own columns counted in.
        for (int i = 0; i < row.size(); ++i) {
            if (Result<> s = rs->setValue(i, row.at(i)); !s)
                return s.error();
        }
        if (Result<> s = rs->Update(); !s)
            return s.error();
    }
    if (Result<> s = transaction.commit(); !s)
        return s.error();
    // The recordset is released before Close, so the database is closed with none of its
    // recordsets still held.
    rs.reset();
    if (Result<> s = db->Close(); !s)
        return s.error();
    return QString();
}

} // namespace testsupport
