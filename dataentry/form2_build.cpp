#include "form2.h"

#include "controlkinds.h"
#include "module1.h"
#include "designlook.h"
#include "projectfile.h"
#include "quotedvalue.h"
#include "app.h"
#include "dialogs.h"
#include "toolbar.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using namespace Module1;

namespace {

QString updateQuestion()
{
    return QStringLiteral("Korvel DataBase has detected that there is an updated version for this database. "
                          "Would you like to convert to this updated version? (If in doubt select 'NO' and "
                          "contact your database administrator.");
}

// Pictures are taken from the database folder by their bare file name, so a
// name read from the file never reaches another folder.
QString picturePath(const QString &storedName)
{
    return QDir(rt::programPath(QStringLiteral("database"))).filePath(projectfile::bareFileName(storedName));
}

} // namespace

void Form2::builddataform()
{
    // Nothing is chosen yet: the form keeps only its fixed controls.
    if (designfilepath.isEmpty())
        return;

    designfilebase = designfilepath.left(designfilepath.size() - 4);

    // The file is read and checked whole, with the designer's Open's checks,
    // before anything is built or converted: a file that is not a project
    // file (empty, garbage, more sections of a kind than a 16-bit count
    // holds) leaves the form empty with a message, and no database of it is
    // converted.
    const Result<projectfile::Design> read = projectfile::readCheckedDesignFile(designfilepath);
    if (!read) {
        buildfailed(read.error());
        return;
    }
    const projectfile::Design &design = *read;
    // A fault found before anything is built leaves nothing to undo.
    if (const QString problem = checkdesign(design); !problem.isEmpty()) {
        buildfailed(problem);
        return;
    }

    if (QFileInfo(designfilebase + QStringLiteral(".new.mdb")).isFile()) {
        if (rt::MsgBox(updateQuestion(), rt::vbYesNo) == rt::vbYes)
            performupdate();
    }

    resetcounts();
    const QStringList unloaded = loadelements(design);

    centreOnScreen();

    // The database is always the one beside the project file, whatever
    // "[Data File]" named.
    datafile = designfilebase + QStringLiteral(".mdb");
    setCaption(QStringLiteral("Korvel Database - ") + datafile);

    datacontrol.DatabaseName = datafile;
    datacontrol.RecordSource = QStringLiteral("table1");
    // Two users adding at once never store one number twice.
    datacontrol.NumberField = QStringLiteral("recnumber");
    datacontrol.ReadOnly = true;
    if (const Result<> s = datacontrol.Refresh(); !s) {
        buildfailed(QStringLiteral("The database of the project %1 cannot be opened: %2").arg(designfilepath, s.error()));
        return;
    }

    for (int i : {4, 5, 6, 8, 12, 21, 22, 23, 24})
        Toolbar1->setButtonEnabled(i, true);

    groupoptionbuttons();
    setReadingOrder();
    repaint();
    showlastrecord();
    QStringList fieldless;
    const QStringList missing = findunstorable(&fieldless);
    lockBoundControls(true);
    if (!missing.isEmpty())
        rt::MsgBox(QStringLiteral("These fields of the project %1 are not in the table table1 of its database %2, so "
                                  "the controls that show them take no typing:\n%3")
                       .arg(designfilepath, datafile, missing.join(QLatin1Char('\n'))));
    if (!fieldless.isEmpty())
        rt::MsgBox(QStringLiteral("These controls of the project %1 have no data field, so they take no typing:\n%2")
                       .arg(designfilepath, fieldless.join(QLatin1Char('\n'))));
    // A missing picture hides nothing else: its image shows the standard
    // picture, and one message names every such picture.
    if (!unloaded.isEmpty())
        rt::MsgBox(QStringLiteral("These pictures of the project %1 are missing from the database folder or cannot "
                                  "be loaded, so their images show the standard picture:\n%2")
                       .arg(designfilepath, unloaded.join(QLatin1Char('\n'))));
}

QStringList Form2::findunstorable(QStringList *fieldless)
{
    // A hand-made or older project, or a project and database restored from
    // different back-ups, may name a field that table1 lacks, or no field
    // at all: what would be typed there could never be stored, so such
    // controls take none.
    unstorable.clear();
    QStringList missing;
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs)
        return missing;
    for (dao::BoundControl *bound : datacontrol.boundControls()) {
        if (rs->fieldIndex(bound->boundField()) >= 0)
            continue;
        auto *c = dynamic_cast<rt::Control *>(bound);
        if (!c)
            continue;
        const bool named = !bound->boundField().isEmpty();
        // An option button is stored through its hidden caption. One with
        // no field still shows the choice in its group; there is nothing to
        // store, and nothing is lost by its click.
        if (c->arrayName() == QLatin1String("radiocap")) {
            if (!named)
                continue;
            if (radio1(c->index()))
                c = radio1(c->index());
        }
        unstorable.insert(c);
        if (!named) {
            for (const KindInfo &kind : allkinds()) {
                if (kind.formDataArray == c->arrayName())
                    *fieldless << QStringLiteral("%1 %2").arg(kind.shownName).arg(c->index());
            }
        } else if (!missing.contains(bound->boundField())) {
            missing << bound->boundField();
        }
    }
    return missing;
}

QString Form2::checkdesign(const projectfile::Design &d) const
{
    // The designer opens such a design without the grouping and says so in
    // the same words; a form cannot be built with a group it cannot show.
    const QStringList ungrouped = projectfile::buttonsWithoutFrame(d, designfilepath);
    return ungrouped.isEmpty() ? QString() : ungrouped.first();
}

QStringList Form2::loadelements(const projectfile::Design &d)
{
    QStringList unloaded;
    if (d.hasFormSize) {
        // The stored size is the canvas's outer size; the same frame around
        // this form gives it the canvas's client area.
        setHeight(d.formHeight);
        setWidth(d.formWidth);
    }

    rt::DesignTarget target;
    target.surface = rt::DesignSurface::dataEntry;
    target.array = [this](const QString &name) { return controlArray(name); };
    target.loadPicture = [&unloaded](rt::Control *c, const projectfile::Image &i, int) {
        // Each named with why it did not load.
        const QString path = picturePath(i.fileName);
        if (const Result<> loaded = c->LoadPicture(path); !loaded)
            unloaded << qv::escapedControls(QStringLiteral("%1 (%2)").arg(path, loaded.error()));
    };
    target.fieldLoaded = [this](const KindInfo &kind, rt::Control *c) {
        // Text can be dragged out of a text box and dropped into another.
        if (kind.kind == controlkind::textbox) {
            if (auto *edit = qobject_cast<QLineEdit *>(c->widget()))
                edit->setDragEnabled(true);
        }
        datacontrol.bind(c);
    };
    rt::buildDesign(d, target);
    return unloaded;
}

void Form2::groupoptionbuttons()
{
    for (int i = 1; i <= radiocount; ++i) {
        rt::Control *button = radio1(i);
        if (!button->Tag.isEmpty()) {
            // Its Left and Top, read from the file, now count inside the frame.
            button->setContainer(radframe(projectfile::frameOfTag(button->Tag, radframe.UBound())));
        }
        showcaptionchoice(i);
    }
}

void Form2::showlastrecord()
{
    // An empty table, or a last record without a number, shows 0 and 0.
    QString number = QStringLiteral("0");
    QString count = QStringLiteral("0");
    if (dao::Recordset *rs = datacontrol.recordset()) {
        if (rs->MoveFirst() && rs->MoveLast()) {
            const QVariant recnumber = rs->value(QStringLiteral("recnumber"));
            if (recnumber.isValid() && !recnumber.isNull()) {
                number = recnumber.toString();
                count = QString::number(rs->RecordCount());
            }
        }
    }
    StatusBar1->setPanelText(2, number);
    StatusBar1->setPanelText(4, count);
}

void Form2::clearbuild()
{
    unstorable.clear();
    datacontrol.unbindAll();
    datacontrol.release();
    for (const KindInfo &kind : allkinds()) {
        for (const QString &name : kind.formParts)
            controlArray(name)->unloadAll();
    }
    resetcounts();
    disableRecordButtons();
    setCaption(QStringLiteral("Korvel DataBase - User Control"));
    setClientSize(10035, 4950);
    centreOnScreen();
}

void Form2::buildfailed(const QString &message)
{
    clearbuild();
    rt::MsgBox(message);
}
