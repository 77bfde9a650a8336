#include "commondialog.h"
#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The common dialog's file dialogs as the user meets them: a name typed with
// a double quote in it is the one file it names, not a list of names.
class tst_filedialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs `act` on the first visible modal dialog of that name once it is up.
    static void whenShown(const QString &name, const std::function<void(QDialog *)> &act)
    {
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, name, act] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg || dlg->objectName() != name || !dlg->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            // A check that fails inside leaves the dialog open; it must not
            // wait forever.
            QTimer::singleShot(20000, dlg, [dlg] { dlg->reject(); });
            act(dlg);
        });
        // A dialog that never comes leaves no poll behind.
        QTimer::singleShot(30000, poll, &QObject::deleteLater);
        poll->start();
    }

    static void type(QDialog *dlg, const QString &name)
    {
        auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    rt::CommonDialog projectDialog() const
    {
        rt::CommonDialog d;
        d.InitDir = m_dir.path();
        d.DialogTitle = QStringLiteral("Korvel Database - Save Project");
        d.Filter = QStringLiteral("All files|*.*|DBD|*.dbd");
        d.FilterIndex = 2;
        d.DefaultExt = QStringLiteral("dbd");
        d.Flags = rt::dialogFlag::overwritePrompt;
        return d;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void aQuotedNameIsSavedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::newRow("inside") << QStringLiteral("a\"b") << QStringLiteral("a\"b.dbd");
        QTest::newRow("around") << QStringLiteral("\"orders\"") << QStringLiteral("\"orders\".dbd");
        QTest::newRow("with its extension") << QStringLiteral("x\"y.dbd") << QStringLiteral("x\"y.dbd");
    }

    void aQuotedNameIsSavedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        rt::CommonDialog d = projectDialog();
        whenShown(QStringLiteral("filedialog"), [typed](QDialog *dlg) { type(dlg, typed); });
        QVERIFY(d.ShowSave());
        QCOMPARE(d.FileTitle, title);
        QCOMPARE(d.FileName, m_dir.filePath(title));
    }

    // In an Open dialog a quoted name opens the file it names; one that names
    // no file keeps the dialog open and says why.
    void aQuotedNameIsOpenedAsTyped()
    {
        const QString existing = m_dir.filePath(QStringLiteral("my\"shop.dbd"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        rt::CommonDialog d = projectDialog();
        d.DialogTitle = QStringLiteral("Korvel Database - Open Project");
        QString told;
        whenShown(QStringLiteral("filedialog"), [&told](QDialog *dlg) {
            whenShown(QStringLiteral("msgbox"), [&told, dlg](QDialog *box) {
                if (auto *label = box->findChild<QLabel *>())
                    told = label->text();
                box->accept();
                // Still open, the right name is typed.
                QTimer::singleShot(0, dlg, [dlg] { type(dlg, QStringLiteral("my\"shop")); });
            });
            type(dlg, QStringLiteral("no\"such"));
        });
        QVERIFY(d.ShowOpen());
        QCOMPARE(told, QStringLiteral("There is no file %1, so nothing can be opened. A name typed here is read as "
                                      "it stands, double quotes included: please check it, or choose the file from "
                                      "the list.")
                           .arg(m_dir.filePath(QStringLiteral("no\"such.dbd"))));
        QCOMPARE(d.FileName, existing);
        QCOMPARE(d.FileTitle, QStringLiteral("my\"shop.dbd"));
    }

    // Saving over an existing file is asked first, as for any other name.
    void aQuotedNameOfAnExistingFileIsAskedAbout()
    {
        const QString existing = m_dir.filePath(QStringLiteral("old\"one.dbd"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        rt::CommonDialog d = projectDialog();
        QString asked;
        bool stillOpen = false;
        whenShown(QStringLiteral("filedialog"), [&](QDialog *dlg) {
            whenShown(QStringLiteral("msgbox"), [&, dlg](QDialog *box) {
                if (auto *label = box->findChild<QLabel *>())
                    asked = label->text();
                for (QPushButton *b : box->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("&No"))
                        b->click();
                QTimer::singleShot(0, dlg, [&, dlg] {
                    stillOpen = dlg->isVisible();
                    dlg->reject();
                });
            });
            type(dlg, QStringLiteral("old\"one"));
        });
        QVERIFY(!d.ShowSave());
        QCOMPARE(asked, QStringLiteral("old\"one.dbd already exists.\nDo you want to replace it?"));
        QVERIFY(stillOpen);
    }

    // A name without quotes is the dialog's own to read.
    void aPlainNameIsTheDialogsOwn()
    {
        rt::CommonDialog d = projectDialog();
        whenShown(QStringLiteral("filedialog"), [](QDialog *dlg) { type(dlg, QStringLiteral("plain")); });
        QVERIFY(d.ShowSave());
        QCOMPARE(d.FileName, m_dir.filePath(QStringLiteral("plain.dbd")));
    }
};

QTEST_MAIN(tst_filedialog)
#include "tst_filedialog.moc"
