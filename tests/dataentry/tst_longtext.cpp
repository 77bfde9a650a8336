/*
 * Drives the modal long-text editor that a multi-line text's button opens. Each case builds a
 * project of two multi-line texts and registers a callback for Form4 with m_dialogs->onModal. It
 * then clicks a button on the data-entry form. The callback reads and operates the editor while it
 * is shown. Once the click returns, the case checks the form's text, its changed flag, the stored
 * record and mltextindex.
 */
#include "helper_records.h"

#include "form2.h"
#include "form4.h"
#include "toolbarbuttons.h"

#include "dao.h"
#include "module1.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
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
        // Two multi-line texts, Note1 and Note2, the second frame placed 1000 units below the
        // first; text and button geometry are the same in both.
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

    // Filled inside the modal callback and compared only after the click returns, when the editor
    // has already closed.
    struct Seen {
        QString caption, text;
        QSizeF client;
        bool modal = false;
        QString closeTip;
    };

private slots:
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    // In EDIT the editor takes typing; "Close" writes the text back as a
    // typed change of the form's text, stored with the record.
    void closeWritesTheEditedTextBack()
    {
        // One record: record number 1, Note1 "short" and Note2 empty.
        const QString p = addProject(QStringLiteral("notes"), twoTexts(), {{1, QStringLiteral("short"), QString()}});
        Form2 *f = openProject(p);
        // Edit mode is entered first, because the editor takes typing only where the form does.
        QVERIFY(records::press(f, toolbarbutton::Edit));
        Seen seen;
        // The caption, text, size, modality and tooltip are copied into seen here and checked
        // after the click.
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
            auto *large = qobject_cast<QPlainTextEdit *>(editor->mltextlarge->widget());
            QVERIFY(!large->isReadOnly());
            // The cursor is moved to the end so the typing is appended to "short" instead of
            // inserted before it.
            large->moveCursor(QTextCursor::End);
            QTest::keyClicks(large, QStringLiteral(" and longer"));
            // Return becomes "\r\n" in the form's text. Traced: "short" + " and longer" + Return +
            // "over two lines" gives "short and longer\r\nover two lines".
            QTest::keyClick(large, Qt::Key_Return);
            QTest::keyClicks(large, QStringLiteral("over two lines"));
            QTest::mouseClick(editor->closemltext->widget(), Qt::LeftButton);
        });
        QTest::mouseClick(f->mltextbutton1(1)->widget(), Qt::LeftButton);
        // mltextindex records which element's button opened the editor: 1 here, 2 after the second
        // button in eachOpeningShowsTheTextOfItsButton.
        QCOMPARE(mltextindex, qint16(1));
        QCOMPARE(seen.caption, QStringLiteral("Korvel DataBase"));
        QCOMPARE(seen.text, QStringLiteral("short"));
        QCOMPARE(seen.client, QSizeF(6300, 5640));
        QVERIFY(seen.modal);
        QCOMPARE(seen.closeTip, QStringLiteral("Return to database and update"));
        // After Close the editor is no longer loaded.
        QVERIFY(!Form4Instance::loaded());
        QCOMPARE(f->mltext1(1)->Text(), QStringLiteral("short and longer\r\nover two lines"));

        // It reaches the record as a typed change would: stored with the record.
        QVERIFY(f->mltext1(1)->boundChanged());
        // Sve stores the record; row 0, column 1 of the table is Note1.
        QVERIFY(records::press(f, toolbarbutton::Sve));
        QCOMPARE(records::table(p).at(0).at(1), QVariant(QStringLiteral("short and longer\r\nover two lines")));
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    // In VIEW the form's texts take no typing, and neither does the editor:
    // it shows the text to read, select and copy; "Close" changes nothing.
    // In the other modes it takes typing as the form's text does.
    void theEditorTakesTypingWhereTheFormDoes_data()
    {
        // A button of 0 means no button is pressed, leaving the form in VIEW after it opens.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("typing");
        QTest::newRow("VIEW") << 0 << "VIEW" << false;
        QTest::newRow("EDIT") << int(toolbarbutton::Edit) << "EDIT" << true;
        QTest::newRow("ADD") << int(toolbarbutton::Add) << "ADD" << true;
        QTest::newRow("QUERY") << int(toolbarbutton::QRY) << "QUERY" << true;
    }

    void theEditorTakesTypingWhereTheFormDoes()
    {
        QFETCH(int, button);
        QFETCH(QString, mode);
        QFETCH(bool, typing);
        const QString p = addProject(QStringLiteral("notes"), twoTexts(), {{1, QStringLiteral("kept"), QString()}});
        Form2 *f = openProject(p);
        if (button)
            QVERIFY(records::press(f, button));
        // Panel 6 is the status bar's mode panel, confirming the mode before the editor opens.
        QCOMPARE(f->StatusBar1->panelText(6), mode);
        const QString before = f->mltext1(1)->Text();
        QString shown, copied;
        bool readOnly = false;
        m_dialogs->onModal(QStringLiteral("Form4"), [&](rt::Form *form) {
            auto *editor = qobject_cast<Form4 *>(form);
            auto *large = qobject_cast<QPlainTextEdit *>(editor->mltextlarge->widget());
            readOnly = large->isReadOnly();
            large->moveCursor(QTextCursor::End);
            QTest::keyClicks(large, QStringLiteral("typed"));
            // Read back from the editor, so it holds the typing only if the editor accepted it.
            shown = large->toPlainText();
            large->selectAll();
            large->copy();
            // Select all and copy must work even when the editor is read-only, so copied must
            // equal shown in every mode.
            copied = QGuiApplication::clipboard()->text();
            QTest::mouseClick(editor->closemltext->widget(), Qt::LeftButton);
        });
        QTest::mouseClick(f->mltextbutton1(1)->widget(), Qt::LeftButton);
        QVERIFY(!Form4Instance::loaded());
        QCOMPARE(readOnly, !typing);
        QCOMPARE(shown, typing ? before + QStringLiteral("typed") : before);
        QCOMPARE(copied, shown);
        QCOMPARE(f->mltext1(1)->Text(), shown);
        // The changed flag must follow typing: false in VIEW, true in EDIT and ADD. QUERY is
        // skipped.
        if (mode != QLatin1String("QUERY"))
            QCOMPARE(f->mltext1(1)->boundChanged(), typing);

        // In VIEW a move and back shows the stored text, as it was.
        if (!typing) {
            // With a single record, First then Last lands on the same record again, which then
            // shows the stored value.
            QVERIFY(records::press(f, toolbarbutton::First));
            QVERIFY(records::press(f, toolbarbutton::Last));
            QCOMPARE(f->mltext1(1)->Text(), QStringLiteral("kept"));
            QCOMPARE(records::table(p).at(0).at(1), QVariant(QStringLiteral("kept")));
        }
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void anEmptyTextOpensAnEmptyEditor()
    {
        // Note2 is stored as a null value and is opened through button 2.
        Form2 *f = openProject(addProject(QStringLiteral("notes"), twoTexts(), {{1, QStringLiteral("one"), QVariant()}}));
        QString seen = QStringLiteral("unset");
        m_dialogs->onModal(QStringLiteral("Form4"), [&](rt::Form *form) {
            auto *editor = qobject_cast<Form4 *>(form);
            seen = editor->mltextlarge->Text();
            // Close is invoked through its click handler directly instead of through a mouse
            // click.
            editor->closemltext_Click();
        });
        QTest::mouseClick(f->mltextbutton1(2)->widget(), Qt::LeftButton);
        // A null field opens as an empty string and comes back empty.
        QCOMPARE(seen, QString());
        QCOMPARE(f->mltext1(2)->Text(), QString());
        // Closing with the text unchanged must not mark the form's text as changed.
        QVERIFY(!f->mltext1(2)->boundChanged());
    }

    void theCloseBoxDiscardsTheEdit()
    {
        Form2 *f = openProject(addProject(QStringLiteral("notes"), twoTexts(), {{1, QStringLiteral("kept"), QString()}}));
        // The window is closed through close() instead of Close, and the text set just before must
        // be discarded.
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
        // One callback is registered for each of the three openings below.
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
        // Each opening shows its own button's text, including the return to the first button after
        // the second.
        QCOMPARE(seen, QStringList({QStringLiteral("first text"), QStringLiteral("second text"),
                                    QStringLiteral("first text")}));
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed for the Q_OBJECT class declared in
// this .cpp.
QTEST_MAIN(tst_longtext)
#include "tst_longtext.moc"
