// A second user of a database, in a process of its own: the data control and
// the engine's transaction as the data-entry form uses them, or a connection
// that holds a lock as another program (the sqlite3 shell) would. It reads
// one command a line from its input and answers each with one line: "ok", or
// "error " and the message with its line breaks as " | ".
//
//     other_user <database> [journal]
//
//   bind <field>        a bound control for <field>
//   refresh             the data control's Refresh (a recordset sees the
//                       records others add only once it is opened anew)
//   first, last, next   the moves
//   edit                BeginTrans, then Edit of the current record
//   add <number>        AddNew, the new record numbered <number>
//   type <field> <text> types into the bound control of <field>
//   save                Update and CommitTrans
//   show <field>        answers "ok " and the bound control's text
//   hold <statement>    a connection of its own runs BEGIN <kind> and reads the table
//   write <statement>   that connection runs a statement inside its transaction
//   release             that connection rolls back and closes

#include "helper_daotest.h"

#include "connection.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

void answer(const Result<> &r, const QString &text = QString())
{
    QString line = r ? QStringLiteral("ok") : QStringLiteral("error ") + r.error();
    if (r && !text.isNull())
        line += QLatin1Char(' ') + text;
    line.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (argc > 2 && QByteArray(argv[2]) == "journal")
        dao::setWriteAheadLog(false);

    dao::DataControl data;
    data.DatabaseName = path;
    data.RecordSource = QStringLiteral("table1");
    data.NumberField = QStringLiteral("recnumber");
    std::vector<std::unique_ptr<FakeBound>> fields;
    auto field = [&](const QString &name) -> FakeBound * {
        for (const auto &f : fields) {
            if (f->field == name)
                return f.get();
        }
        return nullptr;
    };
    const QString holder = QStringLiteral("holder");

    QTextStream in(stdin);
    answer(data.Refresh());
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        dao::Recordset *rs = data.recordset();
        if (command == QLatin1String("bind")) {
            fields.push_back(std::make_unique<FakeBound>(rest));
            data.bind(fields.back().get());
            answer({});
        } else if (command == QLatin1String("refresh")) {
            answer(data.Refresh());
        } else if (command == QLatin1String("first")) {
            answer(rs->MoveFirst());
        } else if (command == QLatin1String("last")) {
            answer(rs->MoveLast());
        } else if (command == QLatin1String("next")) {
            answer(rs->MoveNext());
        } else if (command == QLatin1String("edit")) {
            Result<> r = dao::DBEngine::BeginTrans();
            if (r)
                r = rs->Edit();
            answer(r);
        } else if (command == QLatin1String("add")) {
            Result<> r = rs->AddNew();
            if (r)
                r = rs->setValue(QStringLiteral("recnumber"), rest.toLongLong());
            answer(r);
        } else if (command == QLatin1String("type")) {
            FakeBound *f = field(rest.section(QLatin1Char(' '), 0, 0));
            if (f)
                f->type(rest.section(QLatin1Char(' '), 1));
            answer(f ? Result<>() : Result<>(fail(QStringLiteral("no such field"))));
        } else if (command == QLatin1String("save")) {
            Result<> r;
            if (rs->editMode() != dao::Recordset::EditNone)
                r = rs->Update();
            if (r && dao::DBEngine::inTransaction())
                r = dao::DBEngine::CommitTrans();
            answer(r);
        } else if (command == QLatin1String("show")) {
            FakeBound *f = field(rest);
            answer(f ? Result<>() : Result<>(fail(QStringLiteral("no such field"))), f ? f->shown.toString() : QString());
        } else if (command == QLatin1String("hold")) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QSqlQuery q(db);
            const bool held = db.open() && q.exec(QStringLiteral("BEGIN ") + rest)
                              && q.exec(QStringLiteral("SELECT count(*) FROM table1")) && q.next();
            const QString why = q.lastError().text();
            q.finish();
            answer(held ? Result<>() : Result<>(fail(why)));
        } else if (command == QLatin1String("write")) {
            QSqlQuery q(QSqlDatabase::database(holder, false));
            const bool done = q.exec(rest);
            const QString why = q.lastError().text();
            q.finish();
            answer(done ? Result<>() : Result<>(fail(why)));
        } else if (command == QLatin1String("release")) {
            {
                QSqlDatabase db = QSqlDatabase::database(holder, false);
                QSqlQuery q(db);
                (void)q.exec(QStringLiteral("ROLLBACK"));
                q.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(holder);
            answer({});
        } else {
            answer(fail(QStringLiteral("unknown command ") + command));
        }
    }
    data.unbindAll();
    data.release();
    return 0;
}
