#include "helper_fixture.h"

#include "form2.h"
#include "form4.h"

#include "dao.h"
#include "module1.h"
#include "scripteddialogs.h"
#include "appfolder.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace Module1;
using namespace fixture;

// The long-text editor opened by a multi-line text's "&Open" button.
class tst_longtext : public EntryTest
{
    Q_OBJECT


    static projectfile::Design twoTexts()
    {
        projectfile::Design d;
        for (int k = 0; k < 2; ++k) {
            projectfile::Multiline m;
            m.dataField = QStringLiteral("Note%1").arg(k + 1);
            m.frame = tlhw(900 + 1000 * k, 200, 735, 2415);
            m.text = tlhw(0, 0, 675, 1635);
            m.button = tlhw(0, 1740, 315, 615);
            d.multilines << m;
        }
        return d;
    }

    struct Seen {
        QString caption, text;
        QSizeF client;
        bool modal = false;
        QString closeTip;
    };

private slots:
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    void closeWritesTheEditedTextBack()
    {
        Form2 *f = openProject(addProject(QStringLiteral("notes"), twoTexts(), {{1, QStringLiteral("short"), QString()}}));
        Seen seen;
        m_dialogs->onModal(QStringLiteral("Form4"), [&](rt::Form *form) {
            auto *editor = qobject_cast<Form4 *>(form);
            seen.caption = editor->Caption();
            seen.text = editor->mltextlarge->Text();
            seen.client = QSizeF(editor->ScaleWidth(), editor->ScaleHeight());
            seen.modal = editor->shownModally();
            seen.closeTip = editor->closemltext->ToolTipText();
            QCOMPARE(editor->closemltext->Caption(), QStringLiteral("Close"));
            QVERIFY(!(editor->windowFlags() & Qt::WindowMinMaxButtonsHint));
            QVERIFY(editor->windowFlags() & Qt::WindowCloseButtonHint);
            editor->mltextlarge->setText(QStringLiteral("a much longer text\r\nover two lines"));
            QTest::mouseClick(editor->closemltext->widget(), Qt::LeftButton);
        });
        QTest::mouseClick(f->mltextbutton1(1)->widget(), Qt::LeftButton);
        QCOMPARE(mltextindex, qint16(1));
        QCOMPARE(seen.caption, QStringLiteral("Korvel DataBase"));
        QCOMPARE(seen.text, QStringLiteral("short"));
        QCOMPARE(seen.client, QSizeF(6300, 5640));
        QVERIFY(seen.modal);
        QCOMPARE(seen.closeTip, QStringLiteral("Return to database and update"));
        QVERIFY(!Form4Instance::loaded());
        QCOMPARE(f->mltext1(1)->Text(), QStringLiteral("a much longer text\r\nover two lines"));

        // It reaches the record as a typed change would: stored with the record.
        QVERIFY(f->mltext1(1)->boundChanged());
        f->datacontrol.ReadOnly = false;
        QVERIFY(f->datacontrol.Refresh());
        QCOMPARE(f->mltext1(1)->Text(), QStringLiteral("short"));
    }

    void theStoredTextFollowsTheRecord()
    {
        Form2 *f = openProject(addProject(QStringLiteral("notes"), twoTexts(), {{1, QStringLiteral("short"), QString()}}));
        f->datacontrol.ReadOnly = false;
        QVERIFY(f->datacontrol.Refresh());
        m_dialogs->onModal(QStringLiteral("Form4"), [](rt::Form *form) {
            auto *editor = qobject_cast<Form4 *>(form);
            editor->mltextlarge->setText(QStringLiteral("edited"));
            editor->closemltext_Click();
        });
        QTest::mouseClick(f->mltextbutton1(1)->widget(), Qt::LeftButton);
        dao::Recordset *rs = f->datacontrol.recordset();
        QVERIFY(rs->Edit());
        QVERIFY(rs->Update());
        QCOMPARE(rawRows(QDir(databaseFolder()).filePath(QStringLiteral("notes.mdb")),
                         QStringLiteral("SELECT Note1 FROM table1")),
                 Rows({{QStringLiteral("edited")}}));
    }

    void anEmptyTextOpensAnEmptyEditor()
    {
        Form2 *f = openProject(addProject(QStringLiteral("notes"), twoTexts(), {{1, QStringLiteral("one"), QVariant()}}));
        QString seen = QStringLiteral("unset");
        m_dialogs->onModal(QStringLiteral("Form4"), [&](rt::Form *form) {
            auto *editor = qobject_cast<Form4 *>(form);
            seen = editor->mltextlarge->Text();
            editor->closemltext_Click();
        });
        QTest::mouseClick(f->mltextbutton1(2)->widget(), Qt::LeftButton);
        QCOMPARE(seen, QString());
        QCOMPARE(f->mltext1(2)->Text(), QString());
        QVERIFY(!f->mltext1(2)->boundChanged());
    }

    void theCloseBoxDiscardsTheEdit()
    {
        Form2 *f = openProject(addProject(QStringLiteral("notes"), twoTexts(), {{1, QStringLiteral("kept"), QString()}}));
        m_dialogs->onModal(QStringLiteral("Form4"), [](rt::Form *form) {
            auto *editor = qobject_cast<Form4 *>(form);
            editor->mltextlarge->setText(QStringLiteral("thrown away"));
            editor->close();
        });
        QTest::mouseClick(f->mltextbutton1(1)->widget(), Qt::LeftButton);
        QVERIFY(!Form4Instance::loaded());
        QCOMPARE(f->mltext1(1)->Text(), QStringLiteral("kept"));
        QVERIFY(!f->mltext1(1)->boundChanged());
    }

    void eachOpeningShowsTheTextOfItsButton()
    {
        Form2 *f = openProject(addProject(QStringLiteral("notes"), twoTexts(),
                                          {{1, QStringLiteral("first text"), QStringLiteral("second text")}}));
        QStringList seen;
        for (int k = 0; k < 3; ++k) {
            m_dialogs->onModal(QStringLiteral("Form4"), [&](rt::Form *form) {
                auto *editor = qobject_cast<Form4 *>(form);
                seen << editor->mltextlarge->Text();
                editor->closemltext_Click();
            });
        }
        QTest::mouseClick(f->mltextbutton1(1)->widget(), Qt::LeftButton);
        QTest::mouseClick(f->mltextbutton1(2)->widget(), Qt::LeftButton);
        QCOMPARE(mltextindex, qint16(2));
        QTest::mouseClick(f->mltextbutton1(1)->widget(), Qt::LeftButton);
        QCOMPARE(seen, QStringList({QStringLiteral("first text"), QStringLiteral("second text"),
                                    QStringLiteral("first text")}));
    }
};

QTEST_MAIN(tst_longtext)
#include "tst_longtext.moc"
