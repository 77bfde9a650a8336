/*
 * Tests the data-entry form on a database built by the designer's own Create, and the form's Exit
 * routed through the designer's save prompt. init checks that the application folder holds the
 * master files, installs an end handler that counts calls, resets the shared project globals and
 * shows a loaded designer. cleanup removes the handler and fails on any dialog that had no script.
 * Records are driven through toolbar buttons and real key and mouse input inside the onModal
 * callback, then read back from the file over a read-only SQLite connection.
 */
#include "form1.h"
#include "designform.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "module1.h"
#include "app.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "settingsfile.h"
#include "appfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Module1;
namespace tb = toolbarbutton;

// The data-entry form inside the designer: its records on a database that
// the designer's own Create built, and its Exit, which ends the designer
// through the designer's own Exit.
class tst_runrecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;
    std::unique_ptr<designform> m_main;
    // Counts calls to the end handler installed in init; each test expects 0 or 1.
    int m_ends = 0;

    void pressRun() { m_main->designtoolbar->click(21); }
    void pressCreate() { m_main->designtoolbar->click(15); }

    // A real mouse event is used, so a disabled button does not react.
    static void press(Form2 *f, int index)
    {
        QTest::mouseClick(f->Toolbar1->button(index), Qt::LeftButton);
    }
    static void type(rt::Control *box, const QString &text)
    {
        // The existing text is selected first, so the typed text replaces it instead of being
        // added to it.
        auto *edit = qobject_cast<QLineEdit *>(box->widget());
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QStringList panels(Form2 *f)
    {
        // Panels 2, 4 and 6 are read; the tests expect two counts followed by a mode word such as
        // VIEW or EDIT.
        return {f->StatusBar1->panelText(2), f->StatusBar1->panelText(4), f->StatusBar1->panelText(6)};
    }

    // What table1 of a database file holds, one "recnumber|Name|Paid" line a record.
    static QStringList rows(const QString &path)
    {
        QStringList out;
        {
            // A named connection keeps this reader apart from the default one; the inner block
            // destroys db and the query before removeDatabase, which must not find a handle still
            // in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("runrecords"));
            db.setDatabaseName(path);
            // Opened read-only so that checking the file cannot change what the form stored.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                // Ordering by rowid lists the records in the order they were inserted.
                QSqlQuery q(QStringLiteral("SELECT recnumber, Name, Paid FROM table1 ORDER BY rowid"), db);
                while (q.next())
                    out << QStringLiteral("%1|%2|%3")
                               .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("runrecords"));
        return out;
    }

    // A design of a text box and a check box, through Create into the
    // database folder as database/shop.dbd and database/shop.mdb.
    void createShop()
    {
        Form1 *canvas = m_main->canvas();
        // Loading index 1 of each control array adds the bound controls that the built form
        // exposes as textb1(1) and Check1(1).
        rt::Control *name = canvas->textb1.Load(1);
        name->DataField = QStringLiteral("Name");
        name->Move(1200, 700);
        name->setVisible(true);
        rt::Control *paid = canvas->Check1.Load(1);
        paid->DataField = QStringLiteral("Paid");
        paid->setCaption(QStringLiteral("Paid"));
        paid->Move(1200, 1200);
        paid->setVisible(true);
        // Yes answers Create's question and the file answer gives a path under projects; the tests
        // then read the results from the database folder.
        m_dialogs->answer(rt::vbYes);
        m_dialogs->answerFile(m_app->file(QStringLiteral("projects/shop.dbd")));
        pressCreate();
        // Scripts left over from Create are cleared so they cannot answer dialogs raised later in
        // the test.
        m_dialogs->clear();
    }

private slots:
    void init()
    {
        m_app = std::make_unique<testsupport::AppFolder>();
        // The package takes the user program and its help file from master,
        // where the layout puts them.
        for (const char *f : {"master/KRVUser.exe", "master/KRVUser.chm"})
            QVERIFY2(QFileInfo(m_app->file(QString::fromLatin1(f))).isFile(), f);
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        m_ends = 0;
        // Ends are counted through this handler, so Exit's outcome can be checked while the test
        // run goes on; cleanup removes it.
        rt::setEndHandler([this] { ++m_ends; });
        designfilepath.clear();
        // projectnamed is reset because the exit test sets it to 1.
        projectnamed = 0;
        m_main = std::make_unique<designform>();
        m_main->Form_Load();
        m_main->show();
    }

    void cleanup()
    {
        Form2Instance::unload();
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::setEndHandler(nullptr);
        QCOMPARE(m_dialogs->unexpected, QStringList());
        m_dialogs.reset();
        m_app.reset();
    }

    void recordsOnWhatCreateBuilt()
    {
        createShop();
        const QString mdb = m_app->file(QStringLiteral("database/shop.mdb"));
        // Create leaves table1 with no records.
        QCOMPARE(rows(mdb), QStringList());
        designfilepath = m_app->file(QStringLiteral("database/shop.dbd"));
        QStringList seen;
        m_dialogs->onModal(QStringLiteral("Form2"), [&](rt::Form *form) {
            auto *f = qobject_cast<Form2 *>(form);
            // A fresh form shows zero counts and VIEW mode.
            QCOMPARE(panels(f), (QStringList{u"0"_s, u"0"_s, u"VIEW"_s}));
            // Add, Upd, Upd, Quit: two records stored.
            press(f, tb::Add);
            type(f->textb1(1), QStringLiteral("Ann"));
            QWidget *tick = f->Check1(1)->widget();
            // Clicking 6 pixels in, at half height, ticks the box through its indicator.
            QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2));
            press(f, tb::Upd);
            type(f->textb1(1), QStringLiteral("Bob"));
            press(f, tb::Upd);
            // never is typed but Quit follows, and the expected rows show it is not stored.
            type(f->textb1(1), QStringLiteral("never"));
            press(f, tb::Quit);
            seen << panels(f).join(QLatin1Char(' '));
            // Edit the last record, Sve.
            press(f, tb::Edit);
            type(f->textb1(1), QStringLiteral("Bobby"));
            press(f, tb::Sve);
            seen << panels(f).join(QLatin1Char(' '));
            // Edit the first, Del, Cncl: nothing lost.
            press(f, tb::First);
            press(f, tb::Edit);
            // Del asks a question, and Yes is scripted for it.
            m_dialogs->answer(rt::vbYes);
            press(f, tb::Del);
            seen << panels(f).join(QLatin1Char(' '));
            press(f, tb::Cncl);
            seen << panels(f).join(QLatin1Char(' '));
            f->close();
        });
        pressRun();
        // After Quit the counts read 2 2 VIEW; Del while editing shows 2 1 EDIT, and Cncl brings
        // back 2 2 VIEW.
        QCOMPARE(seen, (QStringList{u"2 2 VIEW"_s, u"2 2 VIEW"_s, u"2 1 EDIT"_s, u"2 2 VIEW"_s}));
        // Ann's ticked box is stored as -1 and Bobby's as 0; Sve replaced Bob with Bobby in the
        // second record.
        QCOMPARE(rows(mdb), (QStringList{u"1|Ann|-1"_s, u"2|Bobby|0"_s}));
    }

    void exitGoesThroughTheDesignersExit_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("saved");
        // ini is what korveldb.ini must hold afterwards: Cancel and No leave the 400 written at
        // the start, while Yes writes the current gridsize of 120.
        QTest::newRow("Cancel keeps both windows") << int(rt::vbCancel) << false << QByteArray("400\r\n") << false;
        QTest::newRow("No ends without saving") << int(rt::vbNo) << true << QByteArray("400\r\n") << false;
        QTest::newRow("Yes saves, keeps the grid size and ends") << int(rt::vbYes) << true
                                                                 << QByteArray("120\r\n") << true;
    }

    void exitGoesThroughTheDesignersExit()
    {
        QFETCH(int, answer);
        QFETCH(bool, ended);
        QFETCH(QByteArray, ini);
        QFETCH(bool, saved);
        const QString iniPath = m_app->file(QStringLiteral("korveldb.ini"));
        QVERIFY(settingsfile::writeGridSize(iniPath, 400).ok());
        gridsize = 120;
        // An unsaved design with a project file of its own.
        rt::Control *box = m_main->canvas()->textb1.Load(1);
        box->DataField = QStringLiteral("Name");
        box->setVisible(true);
        const QString project = m_app->file(QStringLiteral("projects/unsaved.dbd"));
        // The project is marked as named, with a path whose file does not exist yet, so saved can
        // check whether Yes wrote it.
        projectnamed = 1;
        projectpath = project;
        projecttitle = QStringLiteral("unsaved.dbd");

        bool formStayed = false;
        m_dialogs->answer(answer);
        m_dialogs->onModal(QStringLiteral("Form2"), [&](rt::Form *form) {
            auto *f = qobject_cast<Form2 *>(form);
            press(f, tb::Exit);
            // Read before closing: after Cancel both windows must still be visible.
            formStayed = f->isVisible() && m_main->isVisible();
            f->close();
        });
        pressRun();
        // Exactly one message appears, whatever the answer.
        QCOMPARE(m_dialogs->messages(), QStringList{u"Do you wish to save any changes before exiting?"_s});
        // Every message box shown must offer Yes, No and Cancel.
        for (const rt::ScriptedDialogs::Shown &shown : m_dialogs->shown) {
            if (shown.kind == QLatin1String("msgbox"))
                QCOMPARE(shown.style, int(rt::vbYesNoCancel));
        }
        QCOMPARE(m_ends, ended ? 1 : 0);
        if (!ended)
            QVERIFY(formStayed);
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ini);
        // The project file exists afterwards only when Yes saved it.
        QCOMPARE(QFile::exists(project), saved);
    }
};

QTEST_MAIN(tst_runrecords)
#include "tst_runrecords.moc"
