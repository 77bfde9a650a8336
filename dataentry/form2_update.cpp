#include "form2.h"

#include "common/dao/dbengine.h"
#include "common/dao/recordset.h"
#include "common/module1.h"
#include "common/runtime/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

using namespace Module1;

namespace {

// Copies a file into an open file, from its start.
QString copyInto(const QString &from, QFile &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("The file %1 cannot be read: %2.").arg(from, source.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return QStringLiteral("The file %1 cannot be read: %2.").arg(from, source.errorString());
        if (to.write(chunk) != chunk.size())
            return QStringLiteral("The file %1 cannot be written: %2.").arg(to.fileName(), to.errorString());
    }
    if (!to.flush())
        return QStringLiteral("The file %1 cannot be written: %2.").arg(to.fileName(), to.errorString());
    return {};
}

// Replaces `to` by `from` in one step: at every moment a file stands under `to`.
QString renameOver(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec)
        return QStringLiteral("The file %1 cannot be replaced: %2.").arg(to, QString::fromStdString(ec.message()));
    return {};
}

} // namespace

void Form2::performupdate()
{
    const QString oldPath = designfilebase + QStringLiteral(".mdb");
    const QString newPath = designfilebase + QStringLiteral(".new.mdb");
    auto failed = [&](const QString &why) {
        rt::MsgBox(QStringLiteral("Korvel DataBase could not convert the database %1 to its updated version %2. "
                                  "%3 Both files are as they were.")
                       .arg(oldPath, newPath, why));
    };

    // The records go into a copy of the updated database, which takes the
    // old database's name only once it is finished; until then neither file
    // changes, so a failure at any step leaves both as they were.
    const QFileInfo oldInfo(oldPath);
    QTemporaryFile work(oldInfo.absolutePath() + QStringLiteral("/.") + oldInfo.fileName() + QStringLiteral(".XXXXXX"));
    if (!work.open()) {
        failed(QStringLiteral("A working copy cannot be made in %1: %2.").arg(oldInfo.absolutePath(), work.errorString()));
        return;
    }
    if (const QString why = copyInto(newPath, work); !why.isEmpty()) {
        failed(why);
        return;
    }
    work.close();

    if (const QString why = convertrecords(oldPath, work.fileName()); !why.isEmpty()) {
        failed(why);
        return;
    }

    // The converted database keeps the access rights the old one had.
    if (oldInfo.exists())
        QFile::setPermissions(work.fileName(), QFile::permissions(oldPath));
    if (const QString why = renameOver(work.fileName(), oldPath); !why.isEmpty()) {
        failed(why);
        return;
    }
    work.setAutoRemove(false);

    if (!QFile::remove(newPath)) {
        // The records are safe in <base>.mdb; the updated version is still
        // empty, so converting again would give the same result.
        rt::MsgBox(QStringLiteral("The database %1 now holds the converted records, but its updated version %2 "
                                  "could not be removed.")
                       .arg(oldPath, newPath));
    }
}

QString Form2::convertrecords(const QString &oldPath, const QString &workPath)
{
    if (dao::DBEngine::inTransaction())
        return QStringLiteral("Changes to another database are still pending.");

    auto finish = [this](const QString &why) {
        dataold.release();
        datacontrol.release();
        return why;
    };

    dataold.DatabaseName = oldPath;
    datacontrol.DatabaseName = workPath;
    dataold.RecordSource = datacontrol.RecordSource = QStringLiteral("Table1");
    dataold.ReadOnly = datacontrol.ReadOnly = false;

    if (const dao::Status s = dataold.Refresh(); !s)
        return finish(s.error);
    dao::Recordset *from = dataold.recordset();
    if (from->BOF() && from->isEOF())
        return finish(QStringLiteral("The database %1 holds no records.").arg(oldPath));
    if (const dao::Status s = datacontrol.Refresh(); !s)
        return finish(s.error);
    dao::Recordset *to = datacontrol.recordset();

    // One transaction: the records arrive all together or not at all.
    if (const dao::Status s = dao::DBEngine::BeginTrans(); !s)
        return finish(s.error);
    auto undo = [&](const dao::Status &s) {
        dao::DBEngine::Rollback();
        return finish(s.error);
    };

    const int m = from->fieldCount();
    const int n = to->fieldCount();
    if (const dao::Status s = from->MoveFirst(); !s)
        return undo(s);
    while (!from->isEOF()) {
        if (const dao::Status s = to->AddNew(); !s)
            return undo(s);
        // Fields meet by their names exactly as written: a name whose letter
        // case changed is a new field.
        for (int c = 0; c < n; ++c) {
            for (int o = 0; o < m; ++o) {
                if (from->fieldName(o) == to->fieldName(c)) {
                    if (const dao::Status s = to->setValue(c, from->value(o)); !s)
                        return undo(s);
                }
            }
        }
        if (const dao::Status s = to->Update(); !s)
            return undo(s);
        if (const dao::Status s = from->MoveNext(); !s)
            return undo(s);
    }
    if (const dao::Status s = dao::DBEngine::CommitTrans(); !s)
        return finish(s.error);

    finish({});
    if (dao::DBEngine::isOpen(oldPath))
        return QStringLiteral("The database %1 is in use and cannot be replaced.").arg(oldPath);
    if (dao::DBEngine::isOpen(workPath))
        return QStringLiteral("The converted database cannot be closed.");
    return {};
}
