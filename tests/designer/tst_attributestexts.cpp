/*
 * Drives the attributes properties dialog through `showWith` with texts it must refuse at OK and
 * texts it must take, one data row at a time. Each refusing case follows the same order: enter the
 * bad text, press OK, and check for exactly one message with the dialog still loaded. It then
 * enters an acceptable text and presses OK again. Once the lambda returns, the dialog must be
 * unloaded, the globals `fieldname`, `disptext`, `listtext` or `imagefile` must hold the accepted
 * value, and the message count must still be one.
 */
#include "helper_attributes.h"

#include "attributesform.h"

#include "module1.h"
#include "canvasstate.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;
using attributesfixture::setAllFlags;

// The texts the properties dialog refuses at OK: a Data Field Name the
// database would refuse as a column, and texts the project file could not
// store. Either would leave the control without its column or out of the
// saved file.
class tst_attributestexts : public attributesfixture::DialogTest
{
    Q_OBJECT

private slots:
    // Setting up and tearing down around every row keeps each row from seeing the messages,
    // answers or globals left by the row before.
    void init() { setUpCase(); }
    void cleanup() { tearDownCase(); }

    // The `reason` column is the middle sentence that `namesTheDatabaseRefuses` splices into the
    // fixed message with `%1`, so each row states only its own cause.
    void namesTheDatabaseRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("recnumber") << "recnumber"
                                   << "The field name 'recnumber' is kept for the record number that the database "
                                      "gives every record.";
        // The mixed-case row expects the same refusal as `recnumber`, so the reserved-name check
        // ignores case.
        QTest::newRow("RecNumber") << "RecNumber"
                                   << "The field name 'RecNumber' is kept for the record number that the database "
                                      "gives every record.";
        QTest::newRow("full stop") << "a.b"
                                   << "The field name 'a.b' contains the character '.', which a field name cannot "
                                      "hold.";
        QTest::newRow("bracket") << "[x"
                                 << "The field name '[x' contains the character '[', which a field name cannot hold.";
        QTest::newRow("leading blank") << " Name" << "The field name ' Name' begins with a blank.";
        // 65 copies of `n` is one past the 64-character limit, and the expected message quotes the
        // whole name through `arg`.
        const QString longName(65, u'n');
        QTest::newRow("65 characters") << longName
                                       << QStringLiteral("The field name '%1' is longer than 64 characters.")
                                              .arg(longName);
        // The tab is a real character in both the name and the expected message, so the message
        // repeats the name unchanged.
        QTest::newRow("tab") << "a\tb" << "The field name 'a\tb' contains a control character.";
    }

    void namesTheDatabaseRefuses()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // The lambda runs while the dialog is up; the second OK with `recnumber2` shows that a
        // name merely starting with the reserved word passes.
        showWith([&](attributesform *d) {
            d->datafieldtext->setText(name);
            d->okbutton_Click();
            QCOMPARE(m_answers->messages(),
                     QStringList{QStringLiteral("This Data Field Name cannot be used for a column of the "
                                                "database. %1 Please choose another name.")
                                     .arg(reason)});
            QVERIFY(attributesformInstance::loaded());
            QCOMPARE(d->datafieldtext->Text(), name); // kept for correcting
            d->datafieldtext->setText(QStringLiteral("recnumber2"));
            d->okbutton_Click();
        });
        // One message in all proves the second OK raised nothing, and `fieldname` receiving the
        // corrected name proves the refused one was never stored.
        QVERIFY(!attributesformInstance::loaded());
        QCOMPARE(fieldname, QStringLiteral("recnumber2"));
        QCOMPARE(m_answers->messages().size(), 1);
    }

    // What the project file cannot hold is refused at OK, with the box
    // named: a double quote, which its strings cannot escape, and half of a
    // character pair, which no file can hold (the control would be left out
    // of the saved file). Letters of every script pass.
    void textsTheFileCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // `%1` is filled with the label of the box, so rows differ only in which box is named.
        const QString quote = QStringLiteral("The \"%1\" box holds a double quote (\"), which the project file cannot "
                                             "store. Please remove it.");
        QTest::newRow("quote in the text") << "displaytext" << "say \"hi\"" << quote.arg(u"Text to display"_s);
        QTest::newRow("quote in the field") << "datafieldtext" << "say \"hi\"" << quote.arg(u"Data Field Name"_s);
        QTest::newRow("quote in the list") << "listconttext" << "say \"hi\"" << quote.arg(u"List Contents"_s);
        // `0xDC00` standing alone is the second half of a character pair with no first half, which
        // the message reports as U+DC00.
        QTest::newRow("half a character pair in the field")
            << "datafieldtext" << u"a"_s + QChar(0xDC00)
            << QStringLiteral("The \"Data Field Name\" box holds the character U+DC00, which the project file "
                              "cannot store. Please remove it.");
        // The end marker is refused only as a whole line among the list items; the items around it
        // are ordinary.
        QTest::newRow("the end marker as a list item")
            << "listconttext" << QStringLiteral("Red\r\n[End List Contents]\r\nBlue\r\n")
            << QStringLiteral("The \"List Contents\" box holds the line [End List Contents], which the project file "
                              "uses to end a list. Please change or remove that line.");
    }

    void textsTheFileCannotHoldAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Seeding `listtext` lets the check after the refused OK prove nothing was written to it.
        listtext = QStringLiteral("before");
        showWith([&](attributesform *d) {
            // The window must be active, or the focus check that the refused box gets the cursor
            // back could not pass.
            d->show();
            QVERIFY(QTest::qWaitForWindowActive(d));
            // Any box name other than the first two falls through to `listconttext`.
            rt::Control *c = box == QLatin1String("displaytext")     ? d->displaytext.get()
                             : box == QLatin1String("datafieldtext") ? d->datafieldtext.get()
                                                                     : d->listconttext.get();
            c->setText(text);
            d->okbutton_Click();
            QCOMPARE(m_answers->messages(), QStringList{message});
            QVERIFY(attributesformInstance::loaded());
            QCOMPARE(QApplication::focusWidget(), c->widget());
            QCOMPARE(c->Text(), text);
            QCOMPARE(listtext, QStringLiteral("before"));
            // The euro sign, dashes, curly quotes and ellipsis replace the bad text and must pass,
            // so the second OK closes the dialog.
            c->setText(QStringLiteral("\u20ac 5 \u2013 \u201cnet\u201d\u2026"));
            d->okbutton_Click();
        });
        QVERIFY(!attributesformInstance::loaded());
        QCOMPARE(m_answers->messages().size(), 1);
    }

    // Texts in any script are taken as typed: a file that needs letters
    // outside the code page is written in UTF-8.
    void lettersOfEveryScriptAreTaken_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("an arrow in the text") << "displaytext" << QStringLiteral("Price \u2192 total");
        QTest::newRow("Polish in the text") << "displaytext" << QStringLiteral("Zam\u00f3wienia \u0141\u00f3d\u017a");
        QTest::newRow("Greek in the field name") << "datafieldtext" << QStringLiteral("\u03a9mega");
        QTest::newRow("Russian in the field name") << "datafieldtext" << QStringLiteral("\u0418\u043c\u044f");
        // `fromUcs4` turns the emoji into a complete character pair, which is accepted where a
        // lone half is not.
        QTest::newRow("an emoji in a list item") << "listconttext" << QString::fromUcs4(U"Red\r\nGreen \U0001F600");
        // U+0080 in the display text is taken, while the tab row above refuses a control character
        // in a field name; the rules differ by box.
        QTest::newRow("a control character") << "displaytext" << QStringLiteral("a\u0080b");
    }

    void lettersOfEveryScriptAreTaken()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        showWith([&](attributesform *d) {
            rt::Control *c = box == QLatin1String("displaytext")     ? d->displaytext.get()
                             : box == QLatin1String("datafieldtext") ? d->datafieldtext.get()
                                                                     : d->listconttext.get();
            c->setText(text);
            d->okbutton_Click();
        });
        QVERIFY(!attributesformInstance::loaded());
        QCOMPARE(m_answers->messages(), QStringList());
        // The same three-way choice as above picks the global that the accepted box writes to on
        // OK.
        QCOMPARE(box == QLatin1String("displaytext")     ? disptext
                 : box == QLatin1String("datafieldtext") ? fieldname
                                                         : listtext,
                 text);
    }

    // Only the picture's name is stored, beside the project file: a name the
    // file cannot hold is refused, one from a folder of any name is not.
    void aPictureWhoseNameTheFileCannotHoldIsRefused_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("message");
        // The refused path has a lone first half of a pair in the file name itself; the accepted
        // path has an arrow folder and a full emoji pair.
        QTest::newRow("half of a character pair")
            << u"/pictures/\u2192/caf\u00e9 "_s + QChar(0xD83D) + u".png"_s
            << QString::fromUcs4(U"/pictures/\u2192/\u0141\u00f3d\u017a \u263a \U0001F600.png")
            << QStringLiteral("The name of the picture file holds the character U+D83D, which the project file "
                              "cannot store. Please choose another picture, or rename this one.");
        // A quote only in a folder name is accepted, because only the picture's own name reaches
        // the project file.
        QTest::newRow("a double quote")
            << QStringLiteral("/pictures/say \"cheese\".png") << QStringLiteral("/pictures/\"quoted\"/cheese.png")
            << QStringLiteral("The name of the picture file holds a double quote (\"), which the project file cannot "
                              "store. Please choose another picture, or rename this one.");
    }

    void aPictureWhoseNameTheFileCannotHoldIsRefused()
    {
        QFETCH(QString, refused);
        QFETCH(QString, accepted);
        QFETCH(QString, message);
        setAllFlags(0);
        wantimage = 1;
        // The two file answers are used in order: the first `imagebutton_Click` gets the refused
        // path, the second gets the accepted one.
        m_answers->answerFile(refused);
        m_answers->answerFile(accepted);
        showWith([&](attributesform *d) {
            d->imagebutton_Click();
            d->okbutton_Click();
            QCOMPARE(m_answers->messages(), QStringList{message});
            QVERIFY(attributesformInstance::loaded());
            d->imagebutton_Click();
            d->okbutton_Click();
        });
        QVERIFY(!attributesformInstance::loaded());
        // `imagefile` holds the second, accepted path as chosen; the refused one never reached it.
        QCOMPARE(imagefile, accepted);
        QCOMPARE(m_answers->messages().size(), 1);
    }
};

QTEST_MAIN(tst_attributestexts)
#include "tst_attributestexts.moc"
