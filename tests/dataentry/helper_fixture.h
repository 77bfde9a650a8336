#pragma once

#include "appfolder.h"
#include "daofixture.h"

#include "scripteddialogs.h"

#include "projectfile.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>

class Form2;

// Projects as the designer's Create leaves them in the database folder: the
// project file <name>.dbd and its database <name>.mdb, whose table1 has the
// template's recnumber and then one field per data-carrying element, in the
// order the designer appends them.
namespace fixture {

using Fields = QList<QPair<QString, int>>;
using Rows = QList<QVariantList>;

projectfile::Geometry tlhw(float top, float left, float height, float width);

// One element of every kind, the option buttons in two groups:
//   textbox Name, label "Name:", multi-line Notes, combo Colour (Red, Green,
//   Blue), list Size (Small, Large), image pic.png, check Paid, options
//   Cash and Card (frame 1) and Post (frame 2), calendar Due.
projectfile::Design everyKind();
// The columns of table1 for a design, recnumber first.
Fields fieldsOf(const projectfile::Design &design);

// Writes a database: the template, the fields, then the rows (values in
// field order, recnumber first). Returns what failed, or "".
using testsupport::makeDatabase;
QString writeProject(const QString &path, const projectfile::Design &design);
// A picture of one colour.
QString writePicture(const QString &path, QSize size, QColor colour = Qt::red);

// The program folder's database folder, and a project in it.
QString databaseFolder();
QString projectPath(const QString &name);
// Writes <name>.dbd and <name>.mdb into the database folder (and the design's
// pictures, 40 x 30 pixels each). Returns the project file's path.
QString addProject(const QString &name, const projectfile::Design &design, const Rows &rows);

// What a database file holds, read past the engine.
Rows rawRows(const QString &path, const QString &sql);
QStringList columns(const QString &path);
QByteArray fileBytes(const QString &path);
// A database file's bytes without the header's bookkeeping that an open and
// close move though nothing is stored (SQLite's change counter, and the
// journal kind, which the last to close returns to the rollback journal).
QByteArray databaseBytes(const QString &path);
// The file names of a folder, hidden ones included.
QStringList filesIn(const QString &folder);

// Unloads the forms a test left open and lets Qt delete them.
void unloadForms();
// Builds the form from a project as the chooser does: designfilepath, then a load.
Form2 *openProject(const QString &path);

// What every data-entry test case starts and ends with. Each test's init()
// calls setUpCase() and its cleanup() tearDownCase().
class EntryTest : public QObject
{
protected:
    std::unique_ptr<testsupport::AppFolder> m_app;
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;

    // A fresh program folder and answerer, every program-wide value reset.
    void setUpCase();
    // Unloads the forms; no transaction outlives them and no dialog went
    // unanswered.
    void tearDownCase();

    // For tests run once with the write-ahead log and once with the rollback
    // journal: the two rows of a writeAheadLog column, and the case's end,
    // which leaves the log switched on again as every other test expects.
    static void addJournalOrLogRows();
    void tearDownJournalOrLogCase();
};

} // namespace fixture
