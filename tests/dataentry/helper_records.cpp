/*
 * Builds a small design and drives a bound data-entry form the way a user does. Database access
 * goes through separate connections to the .mdb file beside a project, so a test can read or
 * change the stored rows itself. Form access reads the status bar's panels, lists and presses the
 * toolbar's buttons, and types into text boxes.
 */
#include "helper_records.h"

#include "form2.h"

#include "toolbar.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace records {

// Each option button sits 300 twips below the one before it: option 1 has top 1600, option 2 has
// top 1900. Its caption equals its field name.
projectfile::Design nameAndOptions(int options)
{
    projectfile::Design d;
    projectfile::Textbox t;
    t.dataField = QStringLiteral("Name");
    t.g = fixture::tlhw(900, 200, 285, 1935);
    d.textboxes << t;
    for (int i = 1; i <= options; ++i) {
        projectfile::Radio r;
        r.dataField = QStringLiteral("Opt%1").arg(i);
        r.caption = r.dataField;
        r.g = fixture::tlhw(1300 + 300 * i, 200, 255, 1095);
        r.fontName = QStringLiteral("MS Sans Serif");
        d.radios << r;
    }
    return d;
}

// Replaces the last four characters with ".mdb", so the project file must end in a four-character
// extension: "/x/alpha.dbd" (12 characters) keeps "/x/alpha" and gives "/x/alpha.mdb".
QString databaseOf(const QString &projectFile)
{
    return projectFile.left(projectFile.size() - 4) + QStringLiteral(".mdb");
}

fixture::Rows table(const QString &projectFile)
{
    return fixture::rawRows(databaseOf(projectFile), QStringLiteral("SELECT * FROM table1 ORDER BY rowid"));
}

QString execute(const QString &projectFile, const QString &sql)
{
    // The counter gives each call its own connection name, so the new connection never collides
    // with one that is still registered.
    static int n = 0;
    const QString name = QStringLiteral("records-execute-%1").arg(++n);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseOf(projectFile));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

QStringList panels(Form2 *form)
{
    return {form->StatusBar1->panelText(2), form->StatusBar1->panelText(4), form->StatusBar1->panelText(6)};
}

// Toolbar indexes start at 1 and run through count() inclusive.
QList<int> enabledButtons(Form2 *form)
{
    QList<int> on;
    for (int i = 1; i <= form->Toolbar1->count(); ++i) {
        if (!form->Toolbar1->isSeparator(i) && form->Toolbar1->buttonEnabled(i))
            on << i;
    }
    return on;
}

bool press(Form2 *form, int index)
{
    QToolButton *button = form->Toolbar1->button(index);
    // A missing or disabled button is not clicked, so the caller can assert that the press was
    // possible.
    if (!button || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void type(rt::Control *textBox, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(textBox->widget());
    // Selecting everything first makes the typed keys replace the box's text instead of adding to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace records
