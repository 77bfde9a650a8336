/*
 * Tests the designer's Run path end to end: init gives each test a fresh application folder,
 * scripted dialogs and a loaded, shown designer, and cleanup unloads both forms, flushes deferred
 * deletes and fails on any dialog that no script expected. Each modal display of Form2 is caught
 * by the scripted dialogs' onModal hook, whose callback runs while the form is up and must close
 * it or hand it over so that pressRun can return. addProject writes a one-text-box design and its
 * database, which the chooser and later Runs open.
 */
#include "designform.h"

#include "form2.h"
#include "form3.h"

#include "dao.h"
#include "module1.h"
#include "projectfile.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"
#include "daofixture.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Module1;

// The designer's "Run": the data-entry form shown modally, handed over to
// the chooser by its "Cnct", and brought back modally by a later "Run".
class tst_runform : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    // Created before the designer in init and destroyed after it in cleanup, so it is in place for
    // the designer's whole life.
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;
    std::unique_ptr<designform> m_main;

    // A project of one text box, with its database, in the database folder.
    QString addProject(const QString &name, const QString &value)
    {
        // The .mdb and the .dbd both go into the database directory; the chooser test expects its
        // first row to open this .dbd.
        const QDir folder(m_app->file(QStringLiteral("database")));
        projectfile::Design d;
        projectfile::Textbox t;
        // Bound to the Name column that is appended to table1 below.
        t.dataField = QStringLiteral("Name");
        t.g.top = 900;
        t.g.left = 200;
        t.g.height = 285;
        t.g.width = 1500;
        d.textboxes << t;
        const QString mdb = folder.filePath(name + QStringLiteral(".mdb"));
        // Each failing step returns an empty QString instead of a path.
        if (!dao::DBEngine::createTemplate(mdb))
            return {};
        Result<> s;
        auto db = opened(dao::DBEngine::OpenDatabase(mdb), &s);
        if (!db || !db->TableDefs(QStringLiteral("table1"))->appendField(QStringLiteral("Name"), dao::dbText))
            return {};
        auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &s);
        // Field 0 is set to 1 and field 1 to the given value; for the zoo project that value is
        // Zebra, which the last test expects in textb1(1).
        if (!rs || !rs->AddNew() || !rs->setValue(0, 1) || !rs->setValue(1, value) || !rs->Update())
            return {};
        // The recordset is released before Close, so none is left open on the database when it
        // closes.
        rs.reset();
        if (!db->Close())
            return {};
        const QString dbd = folder.filePath(name + QStringLiteral(".dbd"));
        if (!projectfile::saveFile(dbd, d))
            return {};
        return dbd;
    }

    // Each test's onModal callback runs inside this click, while Form2 is shown modally.
    void pressRun() { m_main->designtoolbar->click(21); }

private slots:
    void init()
    {
        m_app = std::make_unique<testsupport::AppFolder>();
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        // designfilepath is a shared global that Run reads; clearing it stops one test's chosen
        // project from leaking into the next.
        designfilepath.clear();
        m_main = std::make_unique<designform>();
        m_main->Form_Load();
        m_main->show();
    }

    void cleanup()
    {
        // Form3 is unloaded before Form2, then the designer goes, and deferred deletes are
        // delivered so that objects scheduled for deletion are really destroyed before the dialog
        // check.
        Form3Instance::unload();
        Form2Instance::unload();
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A dialog raised with no script for it is collected in unexpected; a non-empty list fails
        // the test here.
        QCOMPARE(m_dialogs->unexpected, QStringList());
        m_dialogs.reset();
        m_app.reset();
    }

    void runShowsTheFormModally()
    {
        bool modal = false, empty = false;
        m_dialogs->onModal(QStringLiteral("Form2"), [&](rt::Form *form) {
            auto *f = qobject_cast<Form2 *>(form);
            modal = f->shownModally() && f->windowModality() == Qt::ApplicationModal;
            // With no project chosen, no text box is loaded and toolbar button 4 is disabled.
            empty = f->textb1.UBound() == 0 && !f->Toolbar1->buttonEnabled(4);
            f->close();
        });
        pressRun();
        QVERIFY(modal);
        QVERIFY(empty);
        // Closed, it is unloaded: the next Run builds it afresh.
        QVERIFY(!Form2Instance::loaded());
    }

    void cnctHandsTheFormOverToTheChooser()
    {
        const QString path = addProject(QStringLiteral("shop"), QStringLiteral("Ann"));
        // Cnct is pressed from within the modal display's own event loop.
        m_dialogs->onModal(QStringLiteral("Form2"), [](rt::Form *form) {
            // The timer is parented to the form, so the click is dropped if the form is destroyed
            // first.
            QTimer::singleShot(0, form, [form] { qobject_cast<Form2 *>(form)->Toolbar1->click(2); });
        });
        pressRun();
        // Run's modal display has ended; the chooser is open, modeless.
        QVERIFY(!Form2Instance::loaded());
        Form3 *chooser = Form3Instance::ifLoaded();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(chooser->windowModality(), Qt::NonModal);

        // Row 0 is the shop project just written; Command1 opens it, which must set designfilepath
        // and show Form2 modeless.
        auto *list = qobject_cast<QListWidget *>(chooser->File1->widget());
        list->setCurrentRow(0);
        QTest::mouseClick(chooser->Command1->widget(), Qt::LeftButton);
        QCOMPARE(designfilepath, path);
        Form2 *f = Form2Instance::ifLoaded();
        QVERIFY(f && f->isVisible());
        QVERIFY(!f->shownModally());
        QCOMPARE(f->windowModality(), Qt::NonModal);
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Ann"));
        // The designer's main window can be used beside it.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(m_main->isEnabled());

        // A later Run brings the open form back modally, as it stands.
        f->textb1(1)->setText(QStringLiteral("typed"));
        // QPointer goes null if Form2 is destroyed, so the comparison with f below also proves Run
        // reused the open form instead of building another.
        QPointer<Form2> seen;
        QString text;
        m_dialogs->onModal(QStringLiteral("Form2"), [&](rt::Form *form) {
            seen = qobject_cast<Form2 *>(form);
            text = seen->textb1(1)->Text();
            // Closing through the timer lets the close happen once the modal loop is running.
            QTimer::singleShot(0, form, [form] { form->close(); });
        });
        pressRun();
        QCOMPARE(seen.data(), f);
        QCOMPARE(text, QStringLiteral("typed"));
    }

    void aLaterRunBuildsTheProjectChosenLast()
    {
        // Two projects exist but only zoo's path goes into designfilepath, so Run must build zoo
        // and not shop.
        addProject(QStringLiteral("shop"), QStringLiteral("Ann"));
        designfilepath = addProject(QStringLiteral("zoo"), QStringLiteral("Zebra"));
        QString shown, caption;
        m_dialogs->onModal(QStringLiteral("Form2"), [&](rt::Form *form) {
            auto *f = qobject_cast<Form2 *>(form);
            // textb1(1) is checked for null, so a form built without a loaded box records an empty
            // string instead of crashing.
            shown = f->textb1(1) ? f->textb1(1)->Text() : QString();
            caption = f->Caption();
            f->close();
        });
        pressRun();
        QCOMPARE(shown, QStringLiteral("Zebra"));
        // The caption ends with the database file of the chosen project.
        QVERIFY(caption.endsWith(QStringLiteral("/zoo.mdb")));
    }
};

QTEST_MAIN(tst_runform)
#include "tst_runform.moc"
