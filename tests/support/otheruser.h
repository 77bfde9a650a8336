#pragma once

// The second user of a database, or another program holding a lock: the
// process other_user (tests/dataentry/other_user.cpp) on the same database,
// driven one command at a time. A test that includes this header has
// KRV_OTHER_USER defined as that program's path.

#include <QProcess>
#include <QString>
#include <QStringList>

class OtherUser
{
public:
    OtherUser(const QString &database, bool writeAheadLog)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{database};
        if (!writeAheadLog)
            arguments << QStringLiteral("journal");
        m_process.start(QStringLiteral(KRV_OTHER_USER), arguments);
        m_opened = m_process.waitForStarted(10000) ? reply() : QStringLiteral("not started");
    }
    ~OtherUser() { exit(); }
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    const QString &opened() const { return m_opened; }
    // Runs one command; "ok", or "error " and the message.
    QString run(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        return reply();
    }
    // Runs commands up to the first that fails; its answer, or "ok".
    QString runAll(const QStringList &commands)
    {
        for (const QString &command : commands) {
            if (const QString answer = run(command); answer != QLatin1String("ok"))
                return command + QStringLiteral(": ") + answer;
        }
        return QStringLiteral("ok");
    }
    // Ends the program as a user's exit does: it closes the database.
    void exit()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    // Kills the program: what it had open stays as it left it.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QString reply()
    {
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(30000);
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    QString m_opened;
};
