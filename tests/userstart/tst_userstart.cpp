#include "userstart/frmSplash.h"

#include "dataentry/form2.h"

#include "common/module1.h"
#include "common/runtime/app.h"
#include "common/runtime/scripteddialogs.h"
#include "common/runtime/toolbar.h"
#include "tests/support/appfolder.h"

#include <QApplication>
#include <QTest>

#include <memory>

// The user program's start: its start-up window for 3000 ms, or until a key
// that produces a character, then the data-entry form.
class tst_userstart : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;

    static QWidget *shown(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    static void verifyEmptyForm(Form2 *f)
    {
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QVERIFY(!f->shownModally());
        for (int i = 4; i <= 24; ++i)
            QVERIFY(!f->Toolbar1->buttonEnabled(i));
        QCOMPARE(f->textb1.UBound(), 0);
    }

private slots:
    void init()
    {
        m_app = std::make_unique<testsupport::AppFolder>();
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        Module1::designfilepath.clear();
        rt::setHelpFile(QString());
    }

    void cleanup()
    {
        Form2Instance::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_dialogs->unexpected, QStringList());
        m_dialogs.reset();
        m_app.reset();
    }

    void theTimerShowsTheFormAndSetsTheHelpFile()
    {
        startUser();
        QWidget *splash = shown(QStringLiteral("frmSplash"));
        QVERIFY(splash);
        // Keys that produce no character do not skip the wait.
        QTest::keyClick(splash, Qt::Key_Left);
        QTest::keyClick(splash, Qt::Key_F5);
        QTest::keyClick(splash, Qt::Key_Shift);
        QTest::qWait(2500);
        QVERIFY(shown(QStringLiteral("frmSplash")));
        QVERIFY(!Form2Instance::loaded());
        QCOMPARE(rt::helpFile(), QString());

        QTRY_VERIFY_WITH_TIMEOUT(Form2Instance::loaded(), 2000);
        QTRY_VERIFY(!shown(QStringLiteral("frmSplash")));
        verifyEmptyForm(Form2Instance::ifLoaded());
        QCOMPARE(rt::helpFile(), m_app->file(QStringLiteral("KRVUser.chm")));
        QTest::keyClick(Form2Instance::ifLoaded(), Qt::Key_F1);
        QCOMPARE(m_dialogs->helpShown, (QList<QPair<QString, int>>{{m_app->file(QStringLiteral("KRVUser.chm")), 0}}));
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void aCharacterKeyShowsTheFormAtOnceWithoutHelp_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("a letter") << int(Qt::Key_A);
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
    }

    void aCharacterKeyShowsTheFormAtOnceWithoutHelp()
    {
        QFETCH(int, key);
        startUser();
        QWidget *splash = shown(QStringLiteral("frmSplash"));
        QVERIFY(splash);
        QTest::keyClick(splash, Qt::Key(key));
        Form2 *f = Form2Instance::ifLoaded();
        verifyEmptyForm(f);
        QVERIFY(!shown(QStringLiteral("frmSplash")));
        // The timer never fires: no help file, and the form is not shown twice.
        QTest::qWait(3300);
        QCOMPARE(rt::helpFile(), QString());
        QCOMPARE(Form2Instance::ifLoaded(), f);
        QList<QWidget *> forms;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Form2"))
                forms << w;
        QCOMPARE(forms.size(), 1);
    }

    void theKeyPathReachesTheSplashWhereverTheFocusIs()
    {
        startUser();
        auto *splash = qobject_cast<rt::Splash *>(shown(QStringLiteral("frmSplash")));
        QVERIFY(splash);
        QTest::keyClick(splash->Frame1->widget(), Qt::Key_X);
        QVERIFY(Form2Instance::loaded());
    }
};

QTEST_MAIN(tst_userstart)
#include "tst_userstart.moc"
