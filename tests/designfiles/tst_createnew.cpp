#include "builder.h"
#include "packager.h"

#include "form1.h"

#include "dao.h"
#include "module1.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "appfolder.h"
#include "daofixture.h"
#include "helper_design.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;

namespace {
using designs::firstQuestion;
using designs::secondQuestion;

QString recordsQuestion(const QString &path, const QString &records)
{
    return QStringLiteral("The database %1 holds %2. A new database application starts without them, so they will "
                          "be gone. Replace it?")
        .arg(path, records);
}
} // namespace

// A second Create of a project answered "new database" over a database that
// already holds records: asked first, with No as the default; No leaves
// every file as it was.
class tst_createnew : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> app;
    std::unique_ptr<rt::ScriptedDialogs> answers;
    std::unique_ptr<Form1> canvas;
    std::unique_ptr<QTemporaryDir> projects;

    // Create with the answers given, the project saved as `project`.
    void create(const QList<int> &replies, const QString &project)
    {
        for (int r : replies)
            answers->answer(r);
        answers->answerFile(project);
        designfiles::createdatabase(*canvas);
    }

    // Stores `count` records in the database as the user program does.
    static QString store(const QString &path, int count)
    {
        Result<> status;
        auto db = opened(dao::DBEngine::OpenDatabase(path), &status);
        if (!db)
            return status.error();
        {
            auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
            if (!rs)
                return status.error();
            for (int i = 1; i <= count; ++i) {
                if (Result<> s = rs->AddNew(); !s)
                    return s.error();
                if (Result<> s = rs->setValue(QStringLiteral("recnumber"), i); !s)
                    return s.error();
                if (Result<> s = rs->setValue(QStringLiteral("Name"), QStringLiteral("client %1").arg(i)); !s)
                    return s.error();
                if (Result<> s = rs->Update(); !s)
                    return s.error();
            }
        }
        if (Result<> s = db->Close(); !s)
            return s.error();
        return {};
    }

    static int recordsIn(const QString &path)
    {
        Result<> status;
        auto db = opened(dao::DBEngine::OpenDatabase(path), &status);
        if (!db)
            return -1;
        int count = -1;
        if (auto rs = opened(db->OpenRecordset(QStringLiteral("table1"), true), &status))
            count = rs->RecordCount();
        (void)db->Close();
        return count;
    }

    // Every file under the folders with its bytes.
    static QStringList everyFile(const QStringList &folders)
    {
        QStringList out;
        for (const QString &folder : folders) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                out << path + QLatin1Char(' ') + QString::fromLatin1(designs::readAll(path).toHex());
            }
        }
        out.sort();
        return out;
    }

    QString project() const { return projects->filePath(QStringLiteral("clients.dbd")); }
    QString besideProject() const { return projects->filePath(QStringLiteral("clients.mdb")); }
    QString inDatabaseFolder() const { return app->file(QStringLiteral("database/clients.mdb")); }

private slots:
    void init()
    {
        designs::resetState();
        app = std::make_unique<testsupport::AppFolder>();
        projects = std::make_unique<QTemporaryDir>();
        answers = std::make_unique<rt::ScriptedDialogs>();
        canvas = std::make_unique<Form1>();
        canvas->setWidth(9885);
        canvas->setHeight(4425);
        canvas->Form_Load();
        designs::addTextbox(*canvas, 1, QStringLiteral("Name"));
        // The first Create: a new database, without records.
        create({rt::vbYes}, project());
        QCOMPARE(answers->messages(), QStringList({firstQuestion, designfiles::packageSuccessMessage(u"clients"_s)}));
        answers->clear();
    }

    void cleanup()
    {
        QVERIFY2(answers->unexpected.isEmpty(), qPrintable(answers->unexpected.join(QLatin1Char('\n'))));
        canvas.reset();
        answers.reset();
        app.reset();
        projects.reset();
    }

    // Without records nothing is lost: Create asks nothing more, as before.
    void withoutRecordsNothingMoreIsAsked_data()
    {
        QTest::addColumn<QList<int>>("replies");
        QTest::newRow("new") << QList<int>{rt::vbYes};
        QTest::newRow("an update that keeps no data") << QList<int>{rt::vbNo, rt::vbNo};
    }
    void withoutRecordsNothingMoreIsAsked()
    {
        QFETCH(QList<int>, replies);
        create(replies, project());
        QStringList expected = {firstQuestion};
        if (replies.size() == 2)
            expected << secondQuestion;
        expected << designfiles::packageSuccessMessage(u"clients"_s);
        QCOMPARE(answers->messages(), expected);
        QCOMPARE(recordsIn(inDatabaseFolder()), 0);
    }

    // The database the user program stored records in, or the one beside
    // the project, or both: each that holds records is asked about, by its
    // path and its number of records; No to any ends Create with nothing
    // changed, Yes to all builds the new, empty database.
    void recordsAreAskedAbout_data()
    {
        QTest::addColumn<bool>("update");   // No, No to Create's questions: an update that keeps no data
        QTest::addColumn<int>("inFolder");  // records in database/clients.mdb
        QTest::addColumn<int>("beside");    // records in the one beside the project
        QTest::addColumn<QList<int>>("replies"); // to the questions about records
        QTest::addColumn<bool>("built");

        QTest::newRow("11 records, No") << false << 11 << 0 << QList<int>{rt::vbNo} << false;
        QTest::newRow("11 records, Yes") << false << 11 << 0 << QList<int>{rt::vbYes} << true;
        QTest::newRow("1 record, No") << false << 1 << 0 << QList<int>{rt::vbNo} << false;
        QTest::newRow("beside the project, No") << false << 0 << 3 << QList<int>{rt::vbNo} << false;
        QTest::newRow("beside the project, Yes") << false << 0 << 3 << QList<int>{rt::vbYes} << true;
        QTest::newRow("both, No to the first") << false << 11 << 3 << QList<int>{rt::vbNo} << false;
        QTest::newRow("both, Yes then No") << false << 11 << 3 << QList<int>{rt::vbYes, rt::vbNo} << false;
        QTest::newRow("both, Yes to both") << false << 11 << 3 << QList<int>{rt::vbYes, rt::vbYes} << true;
        QTest::newRow("an update that keeps no data, No") << true << 11 << 0 << QList<int>{rt::vbNo} << false;
    }
    void recordsAreAskedAbout()
    {
        QFETCH(bool, update);
        QFETCH(int, inFolder);
        QFETCH(int, beside);
        QFETCH(QList<int>, replies);
        QFETCH(bool, built);
        if (inFolder)
            QCOMPARE(store(inDatabaseFolder(), inFolder), QString());
        if (beside)
            QCOMPARE(store(besideProject(), beside), QString());
        const QStringList before = everyFile({app->file(QString()), projects->path()});
        designs::addTextbox(*canvas, 2, QStringLiteral("Phone"));

        const QList<int> mode = update ? QList<int>{rt::vbNo, rt::vbNo} : QList<int>{rt::vbYes};
        create(mode + replies, project());

        const auto count = [](int n) { return n == 1 ? u"1 record"_s : QStringLiteral("%1 records").arg(n); };
        QStringList questions;
        if (beside)
            questions << recordsQuestion(besideProject(), count(beside));
        if (inFolder)
            questions << recordsQuestion(inDatabaseFolder(), count(inFolder));
        questions = questions.mid(0, replies.size());
        QStringList expected = QStringList{firstQuestion};
        if (update)
            expected << secondQuestion;
        expected += questions;
        if (built)
            expected << designfiles::packageSuccessMessage(u"clients"_s);
        QCOMPARE(answers->messages(), expected);
        for (const rt::ScriptedDialogs::Shown &box : std::as_const(answers->shown)) {
            if (questions.contains(box.text))
                QCOMPARE(box.style, rt::vbYesNo | rt::vbDefaultButton2);
        }
        QCOMPARE(canvas->MousePointer(), 0);

        if (built) {
            QCOMPARE(recordsIn(inDatabaseFolder()), 0);
            QCOMPARE(recordsIn(besideProject()), 0);
            return;
        }
        // As after a refused Save As: the project file, the databases, their
        // copies and the package are as they were, byte for byte.
        QCOMPARE(everyFile({app->file(QString()), projects->path()}), before);
        QCOMPARE(saveasfailed, qint16(1));
        QCOMPARE(recordsIn(inDatabaseFolder()), inFolder);
        QCOMPARE(recordsIn(besideProject()), beside);
    }

    // Saved in the database folder, the project's database is the one the
    // user program uses: asked about once.
    void aProjectInTheDatabaseFolderIsAskedAboutOnce()
    {
        answers->clear();
        const QString inFolderProject = app->file(QStringLiteral("database/clients.dbd"));
        QCOMPARE(store(inDatabaseFolder(), 2), QString());
        create({rt::vbYes, rt::vbNo}, inFolderProject);
        QCOMPARE(answers->messages(), QStringList({firstQuestion, recordsQuestion(inDatabaseFolder(), u"2 records"_s)}));
        QCOMPARE(recordsIn(inDatabaseFolder()), 2);
    }

    // An update that keeps the clients' data builds clients.new.mdb and
    // never touches the database with the records: nothing to ask.
    void anUpdateThatKeepsTheDataAsksNothing()
    {
        QCOMPARE(store(inDatabaseFolder(), 11), QString());
        const QByteArray records = designs::readAll(inDatabaseFolder());
        create({rt::vbNo, rt::vbYes}, project());
        QCOMPARE(answers->messages(),
                 QStringList({firstQuestion, secondQuestion, designfiles::packageSuccessMessage(u"clients"_s)}));
        QCOMPARE(designs::readAll(inDatabaseFolder()), records);
        QVERIFY(QFile::exists(app->file(QStringLiteral("database/clients.new.mdb"))));
    }
};

QTEST_MAIN(tst_createnew)
#include "tst_createnew.moc"
