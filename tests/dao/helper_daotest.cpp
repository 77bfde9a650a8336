/*
 * Gives tests two ways into a database file: through the engine, and past it with a plain SQLite
 * connection. withRaw opens a connection under a fresh name, runs the callback, closes it and
 * removes it. rawRows, rawExec and storedRecnumbers all read or write the file through withRaw.
 */
#include "helper_daotest.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>


namespace {

// Numbers each raw connection, so names like raw-test-1 and raw-test-2 never clash.
int g_raw = 0;

template<typename F>
void withRaw(const QString &path, F f)
{
    const QString name = QStringLiteral("raw-test-%1").arg(++g_raw);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

std::unique_ptr<dao::Recordset> openRecordset(std::unique_ptr<dao::Database> *db, const QString &path,
                                              const QString &source, bool readOnly)
{
    Result<> status;
    // The database is opened only when the holder is empty, so later calls reuse it.
    if (!*db)
        *db = opened(dao::DBEngine::OpenDatabase(path), &status);
    if (!*db) {
        qWarning() << status.error();
        return nullptr;
    }
    auto rs = opened((*db)->OpenRecordset(source, readOnly), &status);
    if (!rs)
        qWarning() << status.error();
    return rs;
}

QList<QVariantList> rawRows(const QString &path, const QString &sql)
{
    QList<QVariantList> rows;
    withRaw(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            // A failed statement yields one row holding the error text, not an empty list, so a
            // comparison shows why.
            rows.append({QStringLiteral("ERROR: ") + q.lastError().text()});
            return;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                row.append(v.isNull() ? QVariant() : v); // null as null, whatever its column
            }
            rows.append(row);
        }
    });
    return rows;
}

QString rawExec(const QString &path, const QString &sql)
{
    QString error;
    withRaw(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            error = q.lastError().text();
    });
    return error;
}

QList<int> storedRecnumbers(const QString &path)
{
    QList<int> numbers;
    for (const QVariantList &row : rawRows(path, QStringLiteral("SELECT recnumber FROM table1 ORDER BY rowid")))
        numbers.append(row.value(0).toInt());
    return numbers;
}

QStringList engineConnections()
{
    QStringList names;
    for (const QString &n : QSqlDatabase::connectionNames()) {
        // Only engine-made connections carry this prefix; the raw-test ones never match.
        if (n.startsWith(QLatin1String("krv-dao")))
            names.append(n);
    }
    return names;
}
