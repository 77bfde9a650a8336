/*
 * Builds fixtures for the data-entry tests: form designs with one control of each kind, database
 * files whose fields match a design, project files and PNG pictures, all written to the program
 * folder's database subfolder. rawRows and its helpers open SQLite files read-only to check
 * contents. databaseBytes and filesIn compare files while ignoring header fields and open logs.
 * EntryTest sets up and tears down each case with a program folder and scripted dialogs.
 */
#include "helper_fixture.h"

#include "form2.h"
#include "form3.h"
#include "form4.h"

#include "dao.h"
#include "kinds.h"
#include "module1.h"
#include "app.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace fixture {

// Arguments follow the letters of the name: top, left, height, width.
projectfile::Geometry tlhw(float top, float left, float height, float width)
{
    projectfile::Geometry g;
    g.top = top;
    g.left = left;
    g.height = height;
    g.width = width;
    return g;
}

// A form size and at least one control of every kind, each data control bound to its own field.
// Cash and Card share tag "1" and Post has tag "2". Cash and Post sit at top 60, while Card sits
// at 360.
projectfile::Design everyKind()
{
    using namespace projectfile;
    Design d;
    d.hasFormSize = true;
    d.formHeight = 6000;
    d.formWidth = 10500;

    Textbox t;
    t.dataField = QStringLiteral("Name");
    t.g = tlhw(900, 1200, 285, 1935);
    d.textboxes << t;

    Label l;
    l.caption = QStringLiteral("Name:");
    l.g = tlhw(930, 200, 195, 600);
    l.fontName = QStringLiteral("MS Sans Serif");
    l.fontBold = true;
    l.fontSize = 8.25f;
    d.labels << l;

    Multiline m;
    m.dataField = QStringLiteral("Notes");
    m.frame = tlhw(1350, 200, 735, 2415);
    m.text = tlhw(0, 0, 675, 1635);
    m.button = tlhw(0, 1740, 315, 615);
    d.multilines << m;

    Combo c;
    c.dataField = QStringLiteral("Colour");
    c.caption = QStringLiteral("combox box");
    c.g = tlhw(900, 3600, 330, 1665);
    c.items = QStringList{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    d.combos << c;

    ListBox lb;
    lb.dataField = QStringLiteral("Size");
    lb.g = tlhw(1350, 3600, 840, 1635);
    lb.items = QStringList{QStringLiteral("Small"), QStringLiteral("Large")};
    d.listboxes << lb;

    Image i;
    // path is a Windows-style full path, and fileName is the name that addProject uses, through
    // bareFileName, to place a picture in the database folder.
    i.path = QStringLiteral("C:\\designs\\pic.png");
    i.fileName = QStringLiteral("pic.png");
    i.g = tlhw(900, 8400, 450, 600);
    d.images << i;

    Check ch;
    ch.dataField = QStringLiteral("Paid");
    ch.caption = QStringLiteral("Paid");
    ch.g = tlhw(2400, 200, 255, 1635);
    ch.fontName = QStringLiteral("MS Sans Serif");
    d.checks << ch;

    const char *names[] = {"Cash", "Card", "Post"};
    const char *tags[] = {"1", "1", "2"};
    for (int k = 0; k < 3; ++k) {
        Radio r;
        r.dataField = QString::fromLatin1(names[k]);
        r.caption = QString::fromLatin1(names[k]);
        r.g = tlhw(k == 1 ? 360 : 60, 60, 255, 1095);
        r.fontName = QStringLiteral("MS Sans Serif");
        r.tag = QString::fromLatin1(tags[k]);
        d.radios << r;
    }
    Frame f1;
    f1.g = tlhw(2800, 200, 700, 1300);
    Frame f2;
    f2.g = tlhw(2800, 1700, 400, 1300);
    d.frames << f1 << f2;

    Calendar cal;
    cal.dataField = QStringLiteral("Due");
    cal.value = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    cal.top = 2400;
    cal.left = 3600;
    d.calendars << cal;
    return d;
}

// Fields come out in the order of fieldkinds, not the order of the design, one per control, each
// named after its dataField. Multilines become dbMemo, checks dbBoolean, calendars dbDate, and the
// other data kinds dbText. Kinds the switch does not list, such as labels, add nothing.
Fields fieldsOf(const projectfile::Design &d)
{
    Fields f;
    for (controlkind kind : fieldkinds) {
        switch (kind) {
        case controlkind::textbox:
            for (const auto &e : d.textboxes)
                f.append({e.dataField, dao::dbText});
            break;
        case controlkind::multilinetext:
            for (const auto &e : d.multilines)
                f.append({e.dataField, dao::dbMemo});
            break;
        case controlkind::combobox:
            for (const auto &e : d.combos)
                f.append({e.dataField, dao::dbText});
            break;
        case controlkind::listbox:
            for (const auto &e : d.listboxes)
                f.append({e.dataField, dao::dbText});
            break;
        case controlkind::checkbox:
            for (const auto &e : d.checks)
                f.append({e.dataField, dao::dbBoolean});
            break;
        case controlkind::radiobutton:
            for (const auto &e : d.radios)
                f.append({e.dataField, dao::dbText});
            break;
        case controlkind::calendar:
            for (const auto &e : d.calendars)
                f.append({e.dataField, dao::dbDate});
            break;
        default:
            break;
        }
    }
    return f;
}


// Empty on success; otherwise the error text from saveFile.
QString writeProject(const QString &path, const projectfile::Design &design)
{
    return projectfile::saveFile(path, design).error();
}

// Empty on success; otherwise a message naming the path. The picture is a single-colour RGB32
// image.
QString writePicture(const QString &path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "PNG"))
        return QStringLiteral("cannot write ") + path;
    return {};
}

QString databaseFolder()
{
    return rt::programPath(QStringLiteral("database"));
}

QString projectPath(const QString &name)
{
    return QDir(databaseFolder()).filePath(name + QStringLiteral(".dbd"));
}

// Writes the pictures first, but only those missing, so a picture a test placed itself is kept.
// Then it writes the .mdb and the .dbd with the same base name. Errors are only logged as
// warnings, and the .dbd path is always returned.
QString addProject(const QString &name, const projectfile::Design &design, const Rows &rows)
{
    const QString dbd = projectPath(name);
    const QString mdb = QDir(databaseFolder()).filePath(name + QStringLiteral(".mdb"));
    for (const auto &image : design.images) {
        const QString target = QDir(databaseFolder()).filePath(projectfile::bareFileName(image.fileName));
        if (!QFile::exists(target))
            writePicture(target, QSize(40, 30));
    }
    if (QString e = makeDatabase(mdb, fieldsOf(design), rows); !e.isEmpty())
        qWarning("%s", qPrintable(e));
    if (QString e = writeProject(dbd, design); !e.isEmpty())
        qWarning("%s", qPrintable(e));
    return dbd;
}

namespace {
// Gives each rawRows call a new connection name, since Qt keeps connections by name in one
// registry.
int g_raw = 0;
}

Rows rawRows(const QString &path, const QString &sql)
{
    Rows rows;
    const QString name = QStringLiteral("fixture-raw-%1").arg(++g_raw);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only, so checking a file can never change it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QVariantList row;
                    for (int i = 0; i < q.record().count(); ++i)
                        row.append(q.value(i).isNull() ? QVariant() : q.value(i));
                    rows.append(row);
                }
            } else {
                // A failed query becomes one row holding "ERROR: " and the driver's text, so a
                // comparison fails and shows the message. A database that will not open gives an
                // empty list.
                rows.append({QStringLiteral("ERROR: ") + q.lastError().text()});
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList columns(const QString &path)
{
    QStringList names;
    for (const QVariantList &row : rawRows(path, QStringLiteral("SELECT name FROM pragma_table_info('table1')")))
        names.append(row.value(0).toString());
    return names;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray databaseBytes(const QString &path)
{
    // Ranges end before their second number and stop at the file's end, so a short or empty file
    // passes through unchanged; {18, 20} clears bytes 18 and 19.
    QByteArray bytes = fileBytes(path);
    // The journal kind (18, 19), the change counter (24 to 27) and the
    // counter's copy with the version that wrote it (92 to 99).
    for (const auto &[from, to] : {std::pair{18, 20}, std::pair{24, 28}, std::pair{92, 100}}) {
        for (int i = from; i < to && i < bytes.size(); ++i)
            bytes[i] = 0;
    }
    return bytes;
}

QStringList filesIn(const QString &folder)
{
    // A database open in the engine has its write-ahead log beside it until
    // it is closed; a log whose database is closed is a file left behind.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // chopped(4) turns "x.mdb-wal" or "x.mdb-shm" into "x.mdb", the database each log belongs to.
    files.removeIf([&](const QString &name) {
        if (!name.endsWith(QLatin1String("-wal")) && !name.endsWith(QLatin1String("-shm")))
            return false;
        return dao::DBEngine::isOpen(QDir(folder).filePath(name.chopped(4)));
    });
    return files;
}

// Unloads Form4, Form3 and Form2 in that order, then delivers pending deferred deletes so objects
// queued with deleteLater are gone before the next case.
void unloadForms()
{
    Form4Instance::unload();
    Form3Instance::unload();
    Form2Instance::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Form2 *openProject(const QString &path)
{
    Module1::designfilepath = path;
    return Form2::showModeless();
}

// Program values are reset before a fresh program folder and a fresh set of scripted dialogs are
// made, so each case starts from the same state.
void EntryTest::setUpCase()
{
    testsupport::resetProgramValues();
    m_app = std::make_unique<testsupport::AppFolder>();
    m_dialogs = std::make_unique<rt::ScriptedDialogs>();
}

// Forms are unloaded before the checks, and the checks need no open transaction and no unexpected
// dialog. The dialogs go before the program folder, the reverse of the order they were made.
void EntryTest::tearDownCase()
{
    unloadForms();
    QVERIFY(!dao::DBEngine::inTransaction());
    QCOMPARE(m_dialogs->unexpected, QStringList());
    m_dialogs.reset();
    m_app.reset();
}

// Gives a test two rows, so it runs once with a write-ahead log and once with a rollback journal.
void EntryTest::addJournalOrLogRows()
{
    QTest::addColumn<bool>("writeAheadLog");
    QTest::newRow("write-ahead log") << true;
    QTest::newRow("rollback journal") << false;
}

void EntryTest::tearDownJournalOrLogCase()
{
    tearDownCase();
    // Turns the write-ahead log back on whichever row ran, so the next case starts with it on.
    dao::setWriteAheadLog(true);
}

} // namespace fixture
