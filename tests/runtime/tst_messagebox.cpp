#include "app.h"
#include "dialogs.h"
#include "helpwindow.h"
#include "toolbar.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <functional>

// The program's own message box, as the user meets it: its buttons, its keys
// and the help its Help button opens while the question waits.
class tst_messagebox : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_help;

    // Runs `act` on the message box once it is up and waiting.
    static void whenShown(const std::function<void(QDialog *)> &act)
    {
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QLatin1String("msgbox") || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            // A check that fails inside leaves the box open; it must not
            // wait for an answer forever.
            QTimer::singleShot(20000, box, [box] { box->accept(); });
            act(box);
        });
        poll->start();
    }

    static QPushButton *button(QDialog *box, const QString &caption)
    {
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    static rt::HelpWindow *helpWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("helpwindow") && w->isVisible())
                return static_cast<rt::HelpWindow *>(w);
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_help = m_dir.filePath(QStringLiteral("KRVDesign.chm"));
        QFile f(m_help);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray body = "<html><head><title>Designer help</title></head><body>";
        for (int i = 0; i < 200; ++i)
            body += "<p>Line " + QByteArray::number(i) + " of the help.</p>";
        body += "<h2><a name=\"context-2000\">Creating the database</a></h2>";
        for (int i = 0; i < 200; ++i)
            body += "<p>More " + QByteArray::number(i) + ".</p>";
        body += "</body></html>";
        f.write(body);
    }

    void cleanup()
    {
        if (rt::HelpWindow *h = helpWindow())
            h->close();
        rt::setHelpFile(QString());
    }

    // A question with Yes and No has no way out but its buttons: Esc and
    // the close box leave it waiting.
    void escAndTheCloseBoxDoNothingOnAYesNoQuestion_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("result");
        QTest::newRow("Create's question, Yes") << int(rt::vbYesNo | rt::vbMsgBoxHelpButton) << "&Yes" << int(rt::vbYes);
        QTest::newRow("Create's question, No") << int(rt::vbYesNo | rt::vbMsgBoxHelpButton) << "&No" << int(rt::vbNo);
        QTest::newRow("Yes and No alone") << int(rt::vbYesNo) << "&No" << int(rt::vbNo);
    }

    void escAndTheCloseBoxDoNothingOnAYesNoQuestion()
    {
        QFETCH(int, style);
        QFETCH(QString, choice);
        QFETCH(int, result);
        bool stayedOpen = false;
        whenShown([&](QDialog *box) {
            QTest::keyClick(box, Qt::Key_Escape);
            const bool afterEsc = box->isVisible();
            box->close();
            stayedOpen = afterEsc && box->isVisible();
            QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
            button(box, choice)->click();
        });
        QCOMPARE(rt::MsgBox(QStringLiteral("Is this a new database application? (answer NO if it is an update to an "
                                           "existing one)"),
                            style, {}, m_help, 2000),
                 result);
        QVERIFY(stayedOpen);
    }

    // Enter and Space answer with the default button: the first, or the
    // second where the question asks for it.
    void enterAndSpaceAnswerWithTheDefault_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Yes and No: Enter") << int(rt::vbYesNo) << int(Qt::Key_Return) << int(rt::vbYes);
        QTest::newRow("No the default: Enter") << int(rt::vbYesNo | rt::vbDefaultButton2) << int(Qt::Key_Return)
                                               << int(rt::vbNo);
        QTest::newRow("No the default: Space") << int(rt::vbYesNo | rt::vbDefaultButton2) << int(Qt::Key_Space)
                                               << int(rt::vbNo);
        QTest::newRow("Yes, No, Cancel, No the default: Enter")
            << int(rt::vbYesNoCancel | rt::vbDefaultButton2) << int(Qt::Key_Enter) << int(rt::vbNo);
    }

    void enterAndSpaceAnswerWithTheDefault()
    {
        QFETCH(int, style);
        QFETCH(int, key);
        QFETCH(int, result);
        whenShown([&](QDialog *box) {
            QTRY_VERIFY(box->isActiveWindow());
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key(key));
        });
        QCOMPARE(rt::MsgBox(QStringLiteral("Replace it?"), style), result);
    }

    // Where there is a Cancel, Esc and the close box are Cancel; a box with
    // OK alone takes them as OK.
    void escIsCancelWhereThereIsOne_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<int>("result");
        QTest::newRow("Yes, No, Cancel: Esc") << int(rt::vbYesNoCancel) << false << int(rt::vbCancel);
        QTest::newRow("Yes, No, Cancel: close box") << int(rt::vbYesNoCancel) << true << int(rt::vbCancel);
        QTest::newRow("OK: Esc") << int(rt::vbOKOnly) << false << int(rt::vbOK);
        QTest::newRow("OK: close box") << int(rt::vbOKOnly) << true << int(rt::vbOK);
    }

    void escIsCancelWhereThereIsOne()
    {
        QFETCH(int, style);
        QFETCH(bool, closeBox);
        QFETCH(int, result);
        whenShown([&](QDialog *box) {
            if (closeBox)
                box->close();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(rt::MsgBox(QStringLiteral("Do you wish to save any changes before exiting?"), style), result);
    }

    // The Help button opens the help at its context in front of the
    // question, and the help can be scrolled and read while the question
    // waits for its answer.
    void helpCanBeReadWhileTheQuestionWaits()
    {
        bool checked = false;
        whenShown([&](QDialog *box) {
            button(box, QStringLiteral("Help"))->click();
            rt::HelpWindow *help = helpWindow();
            QVERIFY(help);
            QCOMPARE(help->file(), m_help);
            QCOMPARE(help->context(), 2000);
            QVERIFY(box->isVisible()); // the question still waits
            QTRY_COMPARE(QGuiApplication::focusWindow(), help->windowHandle());
            // Keys from the keyboard reach it: a blocked window would drop them.
            auto *browser = help->findChild<QTextBrowser *>();
            QVERIFY(browser);
            QScrollBar *bar = browser->verticalScrollBar();
            const int atContext = bar->value();
            QVERIFY(atContext > 0);
            QTest::keyClick(help->windowHandle(), Qt::Key_Home);
            QTRY_COMPARE(bar->value(), 0);
            QTest::keyClick(help->windowHandle(), Qt::Key_Space);
            QTRY_VERIFY(bar->value() > 0);
            checked = true;
            // The question is answered afterwards, and the help stays open.
            button(box, QStringLiteral("&No"))->click();
        });
        QCOMPARE(rt::MsgBox(QStringLiteral(" Do you want to maintain the data on your clients systems when they are "
                                           "updated with this new version?"),
                            rt::vbYesNo | rt::vbMsgBoxHelpButton, {}, m_help, 2000),
                 int(rt::vbNo));
        QVERIFY(checked);
        QVERIFY(helpWindow());
    }

    // Help opened from Create's first question can still be read while the
    // second question waits, without pressing Help again.
    void helpLeftOpenServesTheNextQuestion()
    {
        whenShown([&](QDialog *box) {
            button(box, QStringLiteral("Help"))->click();
            QTRY_VERIFY(helpWindow());
            button(box, QStringLiteral("&No"))->click();
        });
        QCOMPARE(rt::MsgBox(QStringLiteral("Is this a new database application? (answer NO if it is an update to an "
                                           "existing one)"),
                            rt::vbYesNo | rt::vbMsgBoxHelpButton, {}, m_help, 2000),
                 int(rt::vbNo));
        bool checked = false;
        whenShown([&](QDialog *box) {
            rt::HelpWindow *help = helpWindow();
            QVERIFY(help);
            // It belongs to the question that waits now.
            QTRY_COMPARE(help->windowHandle()->transientParent(), box->windowHandle());
            auto *bar = help->findChild<QTextBrowser *>()->verticalScrollBar();
            QTRY_VERIFY(box->isActiveWindow());
            QTest::keyClick(help->windowHandle(), Qt::Key_Home);
            QTRY_COMPARE(bar->value(), 0);
            checked = true;
            button(box, QStringLiteral("&Yes"))->click();
        });
        QCOMPARE(rt::MsgBox(QStringLiteral(" Do you want to maintain the data on your clients systems when they are "
                                           "updated with this new version?"),
                            rt::vbYesNo | rt::vbMsgBoxHelpButton, {}, m_help, 2000),
                 int(rt::vbYes));
        QVERIFY(checked);
    }

    // F1 in a waiting question opens the program's help in front, too.
    void f1InAQuestionOpensHelpThatCanBeUsed()
    {
        rt::setHelpFile(m_help);
        bool checked = false;
        whenShown([&](QDialog *box) {
            QTest::keyClick(box->windowHandle(), Qt::Key_F1);
            rt::HelpWindow *help = helpWindow();
            QVERIFY(help);
            QCOMPARE(help->context(), 0);
            QTRY_COMPARE(QGuiApplication::focusWindow(), help->windowHandle());
            auto *browser = help->findChild<QTextBrowser *>();
            QTest::keyClick(help->windowHandle(), Qt::Key_End);
            QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
            checked = true;
            button(box, QStringLiteral("&Yes"))->click();
        });
        QCOMPARE(rt::MsgBox(QStringLiteral("Question"), rt::vbYesNo), int(rt::vbYes));
        QVERIFY(checked);
    }

    // To a window manager the question is a dialog of the window it was
    // asked from, at a size of its own; the help it opens is a window that
    // belongs to the question (so it is kept in front of it), stands beside
    // it, and closes with Esc while the question goes on waiting.
    void helpBelongsToTheQuestionAndEscClosesIt()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        main.resize(400, 300);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        bool checked = false;
        whenShown([&](QDialog *box) {
            QCOMPARE(box->windowType(), Qt::Dialog);
            QCOMPARE(box->windowHandle()->transientParent(), main.windowHandle());
            QCOMPARE(box->minimumSize(), box->maximumSize());
            QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

            button(box, QStringLiteral("Help"))->click();
            rt::HelpWindow *help = helpWindow();
            QVERIFY(help);
            QCOMPARE(help->windowType(), Qt::Dialog);
            QCOMPARE(help->ownerWindow(), box);
            QCOMPARE(help->windowHandle()->transientParent(), box->windowHandle());
            QVERIFY(!help->frameGeometry().intersects(box->frameGeometry()));
            QTRY_COMPARE(QGuiApplication::focusWindow(), help->windowHandle());

            QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
            QTRY_VERIFY(!helpWindow());
            QVERIFY(box->isVisible());
            checked = true;
            button(box, QStringLiteral("&Yes"))->click();
        });
        QCOMPARE(rt::MsgBox(QStringLiteral("Is this a new database application? (answer NO if it is an update to an "
                                           "existing one)"),
                            rt::vbYesNo | rt::vbMsgBoxHelpButton, {}, m_help, 2000),
                 int(rt::vbYes));
        QVERIFY(checked);
    }

    // F1 in a window that fills the screen (a maximised main window) opens
    // the help in front of it, at the screen's edge and below its toolbar
    // rather than over it.
    void f1InAFullWindowOpensHelpBelowItsToolbar()
    {
        rt::setHelpFile(m_help);
        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        auto *toolbar = new rt::Toolbar(QStringLiteral("designtoolbar"), &main, 870, 32);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        main.setGeometry(screen);
        toolbar->show();
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        QTest::keyClick(main.windowHandle(), Qt::Key_F1);
        rt::HelpWindow *help = helpWindow();
        QVERIFY(help);
        QCOMPARE(help->ownerWindow(), &main);
        QCOMPARE(help->windowHandle()->transientParent(), main.windowHandle());
        const QRect bar(toolbar->mapToGlobal(QPoint(0, 0)), toolbar->size());
        QVERIFY(bar.height() > 0);
        QVERIFY2(help->frameGeometry().top() > bar.bottom(), qPrintable(QStringLiteral("help at %1, toolbar to %2")
                                                                          .arg(help->frameGeometry().top())
                                                                          .arg(bar.bottom())));
        QVERIFY(screen.contains(help->frameGeometry()));
        QTRY_COMPARE(QGuiApplication::focusWindow(), help->windowHandle());
    }
};

QTEST_MAIN(tst_messagebox)
#include "tst_messagebox.moc"
