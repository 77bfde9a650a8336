/*
 * Helpers shared by the design-file tests. They read and write raw bytes with parent folders
 * created first, load fixture bytes with @FOLDER@ substituted, write small solid-colour PNGs and
 * fill a Form1 with controls through its indexed control arrays. Each control is loaded by index,
 * made visible, then given a data field, caption, font and position in twips. fill, replaceLine
 * and lineOf work on CRLF text split at '\n', with 1-based line numbers.
 */
#include "helper_design.h"

#include "form1.h"

#include "module1.h"
#include "appfolder.h"
#include "vbcolor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>

namespace designs {

const QString firstQuestion =
    QStringLiteral("Is this a new database application? (answer NO if it is an update to an existing one)");
const QString secondQuestion = QStringLiteral(
    " Do you want to maintain the data on your clients systems when they are updated with this new version?");

void resetState()
{
    testsupport::resetProgramValues();
}

QByteArray fixture(const QString &name, const QString &folder)
{
    // Every @FOLDER@ in the fixture becomes the given folder, encoded as Latin-1.
    QByteArray bytes = readAll(QStringLiteral(KRV_TEST_SOURCE_DIR "/fixtures/") + name);
    bytes.replace("@FOLDER@", folder.toLatin1());
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first; success requires that every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool writePicture(const QString &path, Qt::GlobalColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A 32x32 image of one colour is enough for a picture that loads; false is returned if saving
    // as PNG fails.
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(path, "PNG");
}

namespace {
// Returns its argument so that loading, showing and configuring can be chained.
rt::Control *shown(rt::Control *c)
{
    c->setVisible(true);
    return c;
}
} // namespace

void addTextbox(Form1 &f, int index, const QString &field)
{
    rt::Control *t = shown(f.textb1.Load(index));
    t->DataField = field;
    // Only the position is set; the size stays whatever Load gave the new textbox.
    t->Move(200, 700);
}

void addFrame(Form1 &f, int index, float left, float top, float width, float height)
{
    shown(f.radframe.Load(index))->Move(left, top, width, height);
}

void addRadio(Form1 &f, int index, const QString &caption, int frame, float left, float top)
{
    rt::Control *r = shown(f.radio1.Load(index));
    // The caption also goes into the DataField of the radiocap control at the same index.
    f.radiocap.Load(index)->DataField = caption;
    r->setCaption(caption);
    r->Move(left, top);
    // A frame of 0 means no container; otherwise radframe(frame) must already be loaded, and Tag
    // records the frame number as text, for example "1".
    if (frame) {
        r->setContainer(f.radframe(frame));
        r->Tag = QString::number(frame);
    }
}

void addImage(Form1 &f, int index, const QString &picture)
{
    rt::Control *i = shown(f.Image1.Load(index));
    // A picture that does not load is what some tests build on.
    if (!picture.isEmpty())
        (void)i->LoadPicture(picture);
    // Tag keeps the path even when the picture failed to load.
    i->Tag = picture;
    i->Move(7000, 700, 480, 480);
}

void buildEveryKind(Form1 &f, const QString &picture)
{
    f.setHeight(5055);
    f.setWidth(10155);

    rt::Control *c = shown(f.textb1.Load(1));
    c->DataField = QStringLiteral("CustomerName");
    c->Move(200, 700, 1515, 315);
    c->setForeColor(rt::syscolor::WindowText);
    shown(f.textb1.Load(2));
    c = shown(f.textb1.Load(3));
    c->DataField = QStringLiteral("Phone");
    c->Move(200, 1100, 1515, 315);
    c->setForeColor(255);
    // Unloading index 2 after index 3 exists leaves textb1 with indexes 1 and 3, a hole in the
    // array.
    f.textb1.Unload(2); // deleted: a hole

    c = shown(f.deslabel1.Load(1));
    c->setCaption(QStringLiteral("Customer"));
    c->setForeColor(0x800000);
    c->setFontName(QStringLiteral("Arial"));
    c->setFontBold(true);
    c->setFontItalic(false);
    c->setFontSize(9.75f);
    c->Move(200, 1500, 900, 240); // after the font, which sizes the label to its caption

    rt::Control *frame = shown(f.mltextframe1.Load(1));
    rt::Control *text = shown(f.mltext1.Load(1));
    rt::Control *button = shown(f.mltextbutton1.Load(1));
    // Text and button are placed inside the frame, so their positions below are given within it.
    text->setContainer(frame);
    button->setContainer(frame);
    text->DataField = QStringLiteral("Notes");
    frame->Move(200, 1900, 2415, 735);
    text->Move(0, 0, 1635, 675);
    button->Move(1740, 420, 615, 315);

    const struct {
        const char *field;
        float top;
        QStringList items;
    } combos[] = {{"Colour", 700, {QStringLiteral("Red"), QStringLiteral("Green")}}, {"Size", 1200, {}}};
    for (int i = 1; i <= 2; ++i) {
        rt::Control *pic = shown(f.combox1.Load(i));
        rt::Control *label = shown(f.comboboxlabel.Load(i));
        rt::Control *list = f.comboxcombo.Load(i);
        list->DataField = QString::fromLatin1(combos[i - 1].field);
        label->setCaption(QString::fromLatin1(combos[i - 1].field));
        pic->Move(3000, combos[i - 1].top, 1665, 330);
        label->Move(3060, combos[i - 1].top + 60);
        for (const QString &item : combos[i - 1].items)
            list->AddItem(item);
    }

    c = shown(f.listbox1.Load(1));
    c->DataField = QStringLiteral("Region");
    c->Move(5000, 700, 1635, 840);
    for (const char *item : {"North", "South", "East"})
        c->AddItem(QString::fromLatin1(item));

    addImage(f, 1, picture);

    c = shown(f.Check1.Load(1));
    c->DataField = QStringLiteral("Paid");
    c->setCaption(QStringLiteral("Paid"));
    c->Move(200, 2800, 1635, 255);
    c->setValue(1);
    c->setForeColor(rt::syscolor::ButtonText);
    c->setFontName(QStringLiteral("Arial"));
    c->setFontSize(10);
    c->setFontItalic(true);
    c = shown(f.Check1.Load(2));
    c->DataField = QStringLiteral("Posted");
    c->setCaption(QStringLiteral("Posted"));
    c->Move(200, 3100, 1635, 255);
    c->setValue(2);

    addFrame(f, 1, 3000, 2000, 2000, 1000);
    addRadio(f, 1, QStringLiteral("Post"), 1, 100, 100);
    f.radiocap(1)->DataField = QStringLiteral("ByPost");
    f.radio1(1)->setValue(-1);
    addRadio(f, 2, QStringLiteral("Courier"), 1, 100, 400);
    f.radiocap(2)->DataField = QStringLiteral("ByCourier");
    addRadio(f, 3, QStringLiteral("Urgent"), 0, 3000, 3400);

    c = shown(f.datebox1.Load(1));
    c->DataField = QStringLiteral("Due");
    c->setDateValue(QDateTime(QDate(2024, 3, 1), QTime(13, 5, 9)));
    c->Move(5000, 3500);
    c = shown(f.datebox1.Load(2));
    c->DataField = QStringLiteral("Start");
    c->setDateValue(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    c->Move(5000, 3900);
}

QString fill(QString text, const QStringList &values)
{
    // Numbers are replaced from highest to lowest so that %1 cannot consume the start of %10; with
    // ten values, %10 is handled before %1.
    for (int i = int(values.size()); i >= 1; --i)
        text.replace(QLatin1Char('%') + QString::number(i), values[i - 1]);
    return text;
}

QByteArray replaceLine(const QByteArray &bytes, int line, const QByteArray &text)
{
    // Lines keep their trailing '\r' after the split at '\n', so the replacement adds one back; a
    // line outside 1..size leaves the bytes unchanged.
    QList<QByteArray> lines = bytes.split('\n');
    if (line >= 1 && line <= lines.size())
        lines[line - 1] = text + '\r';
    return lines.join('\n');
}

int lineOf(const QByteArray &bytes, const QByteArray &text, int n)
{
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Each match decrements n, and the nth match returns its 1-based line; 0 is returned when
        // fewer than n lines match, and always when n starts at 0 or below.
        if (lines[i] == text + '\r' && --n == 0)
            return i + 1;
    }
    return 0;
}

} // namespace designs
