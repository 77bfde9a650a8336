#include "printer.h"

#include "app.h"
#include "dialogs.h"

#include "fileproblem.h"
#include "safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace rt {

namespace {

// The older entries give way once the record holds this many.
constexpr int receivedKept = 10000;
constexpr float twipsPerPixel = 15;
constexpr float twipsPerPoint = 20;
// A line of the record print reaches column 101; a landscape page holds it
// in 10-point fixed-pitch characters with these margins, a portrait one
// would not.
constexpr qreal marginPoints = 36;

QString stampNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// A bare file name made from a document's name: no folder, no hidden file.
QString bareStem(const QString &name)
{
    QString s;
    for (const QChar c : name)
        s += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    while (s.startsWith(QLatin1Char('_')))
        s.remove(0, 1);
    return s.isEmpty() ? QStringLiteral("print") : s;
}

// The first of stem.pdf, stem-2.pdf, ... that names no file in `folder`; the
// same order in which a finished PDF is given its name.
QString firstFreeName(const QString &folder, const QString &stem)
{
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".pdf") : QStringLiteral("%1-%2.pdf").arg(stem).arg(n);
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

// What the device shows of a text: a line break that ends it is the line's
// own end, other control characters are blanks.
QString printable(QString text, bool last)
{
    if (last) {
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
    }
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

struct Printer::Document {
    // A system printer, or a PDF written to `temporary` and given its name
    // at the end: `target` replaced when the dialog said so, otherwise the
    // first free name of `stem` in `folder`.
    std::unique_ptr<QPrinter> device;
    std::unique_ptr<QFile> file;
    std::unique_ptr<QPdfWriter> pdf;
    QString temporary;
    QString target;
    bool replaceTarget = false;
    QString folder;
    QString stem;
    QString printerName;

    QPainter painter;
    QPaintDevice *paint = nullptr;
    QPagedPaintDevice *paged = nullptr;
    qreal y = 0;
    bool pageUsed = false;

    void dropFile()
    {
        if (file) {
            file->close();
            QFile::remove(temporary);
        }
    }
    // A document given up without its end, by the program's end among
    // others, leaves no temporary behind; one put in place has none left.
    ~Document()
    {
        if (painter.isActive())
            painter.end();
        pdf.reset();
        dropFile();
    }
};

Printer::Printer() : m_fontName(fixedPitchFace()) {}

Printer::~Printer()
{
    KillDoc();
}

QString Printer::fixedPitchFace()
{
    for (const char *face : {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Nimbus Mono PS", "Courier New",
                             "FreeMono"}) {
        const QString f = QString::fromLatin1(face);
        if (QFontDatabase::hasFamily(f) && QFontDatabase::isFixedPitch(f))
            return f;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

void Printer::setFontName(const QString &name)
{
    m_fontName = QFontDatabase::hasFamily(name) && QFontDatabase::isFixedPitch(name) ? name : fixedPitchFace();
}

void Printer::setFontSize(float points)
{
    if (points <= 0)
        return;
    m_fontSize = points;
    PrintReceived r;
    r.kind = PrintReceived::FontSize;
    r.fontSize = points;
    record(std::move(r));
}

bool Printer::inDocument() const
{
    return m_doc != nullptr;
}

void Printer::setNextDestination(const PrintDestination &destination)
{
    m_next = destination;
    m_haveNext = true;
}

QString Printer::printedFolder()
{
    return programPath(QStringLiteral("printed"));
}

QString Printer::fileStem() const
{
    return bareStem(m_docName) + QLatin1Char('-') + stampNow();
}

QString Printer::nextPrintedFile() const
{
    return firstFreeName(printedFolder(), fileStem());
}

void Printer::record(PrintReceived r)
{
    if (m_received.size() >= receivedKept)
        m_received.remove(0, m_received.size() - receivedKept + 1);
    m_received.append(std::move(r));
}

Result<> Printer::begin()
{
    if (m_doc)
        return {};
    PrintDestination dest;
    if (m_haveNext)
        dest = m_next;
    else
        dest.printerName = dialogs().defaultPrinterName();
    m_haveNext = false;

    auto doc = std::make_unique<Document>();
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                             QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints), QPageLayout::Point);
    if (!dest.printerName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(dest.printerName);
        if (info.isNull())
            return fail(QStringLiteral("the printer %1 is not available").arg(dest.printerName));
        doc->device = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        doc->device->setDocName(m_docName);
        doc->device->setCopyCount(std::max(1, dest.copies));
        doc->device->setPageOrientation(QPageLayout::Landscape);
        doc->device->setPageMargins(layout.margins(), QPageLayout::Point);
        doc->printerName = dest.printerName;
        doc->paint = doc->device.get();
        doc->paged = doc->device.get();
        if (!doc->painter.begin(doc->device.get()))
            return fail(QStringLiteral("the printer %1 cannot be used").arg(dest.printerName));
    } else {
        if (dest.pdfFile.isEmpty()) {
            doc->folder = printedFolder();
            doc->stem = fileStem();
            doc->target = firstFreeName(doc->folder, doc->stem);
        } else {
            const QFileInfo fi(dest.pdfFile);
            doc->folder = fi.absolutePath();
            doc->stem = fi.completeBaseName();
            doc->target = fi.absoluteFilePath();
            doc->replaceTarget = dest.replace;
        }
        if (!QFileInfo(doc->folder).isDir())
            return fail(fileproblem::writing(doc->target, QString()));
        // What earlier prints killed before their end left behind: in the
        // printed folder those of every record print, elsewhere those of
        // the one file.
        if (dest.pdfFile.isEmpty())
            safefile::removeStaleTemporaries(doc->folder, [](const QString &of) {
                return of.endsWith(QLatin1String(".pdf"));
            });
        else
            safefile::removeStaleTemporaries(doc->target);
        doc->temporary = safefile::temporaryPathBeside(doc->target);
        doc->file = std::make_unique<QFile>(doc->temporary);
        if (!doc->file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(QStringLiteral("%1 cannot be written: %2")
                            .arg(doc->target, fileproblem::writing(doc->target, doc->file->errorString())));
        safefile::holdTemporary(doc->file->handle());
        doc->pdf = std::make_unique<QPdfWriter>(doc->file.get());
        doc->pdf->setPageLayout(layout);
        doc->pdf->setTitle(m_docName);
        doc->pdf->setCreator(QStringLiteral("Korvel DataBase"));
        doc->paint = doc->pdf.get();
        doc->paged = doc->pdf.get();
        if (!doc->painter.begin(doc->pdf.get())) {
            doc->dropFile();
            return fail(QStringLiteral("%1 cannot be written").arg(doc->target));
        }
    }
    m_doc = std::move(doc);
    return {};
}

QFont Printer::fontInForce() const
{
    QFont font(m_fontName);
    font.setPointSizeF(m_fontSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

int Printer::fittingLength(int column, QStringView text)
{
    if (text.isEmpty() || !begin())
        return int(text.size());
    Document &d = *m_doc;
    const QFontMetricsF fm(fontInForce(), d.paint);
    const qreal start = (std::max(1, column) - 1) * fm.horizontalAdvance(QLatin1Char('0'));
    const qreal room = d.paint->width() - start;
    // The longest start of the text whose drawing ends within the line; a
    // character outside the fixed-pitch face (a full-width one, or one
    // another face draws) takes the width it is drawn with.
    int fits = 0;
    for (int n = 1; n <= text.size(); ++n) {
        if (n < text.size() && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
            continue; // never between the two halves of one character
        const QString drawn = printable(text.left(n).toString(), true);
        if (fm.horizontalAdvance(drawn) > room)
            break;
        fits = n;
    }
    return fits;
}

Result<> Printer::newLineRoom()
{
    Document &d = *m_doc;
    const qreal spacing = QFontMetricsF(fontInForce(), d.paint).lineSpacing();
    if (d.pageUsed && d.y + spacing > d.paint->height()) {
        if (!d.paged->newPage())
            return fail(QStringLiteral("a new page cannot be begun"));
        d.y = 0;
    }
    return {};
}

Result<> Printer::Print(const QList<PrintItem> &items)
{
    PrintReceived r;
    r.kind = PrintReceived::Line;
    r.fontSize = m_fontSize;
    r.items = items;
    record(std::move(r));

    if (Result<> b = begin(); !b)
        return b;
    Document &d = *m_doc;
    const QFont font = fontInForce();
    d.painter.setFont(font);
    const QFontMetricsF fm(font, d.paint);
    const qreal column = fm.horizontalAdvance(QLatin1Char('0'));

    if (Result<> room = newLineRoom(); !room)
        return room;
    d.pageUsed = true;
    int at = 1; // the column the next character would take
    for (int i = 0; i < items.size(); ++i) {
        const int target = std::max(1, items.at(i).column);
        if (target < at) {
            d.y += fm.lineSpacing();
            if (Result<> room = newLineRoom(); !room)
                return room;
            at = 1;
        }
        const QString text = printable(items.at(i).text, i + 1 == items.size());
        d.painter.drawText(QPointF((target - 1) * column, d.y + fm.ascent()), text);
        at = target + int(text.size());
    }
    d.y += fm.lineSpacing();
    return {};
}

Result<> Printer::PaintPicture(const QImage &picture)
{
    const QSizeF logical = picture.deviceIndependentSize();
    PrintReceived r;
    r.kind = PrintReceived::Picture;
    r.pixels = picture.size();
    r.twips = logical * twipsPerPixel;
    record(std::move(r));

    if (Result<> b = begin(); !b)
        return b;
    Document &d = *m_doc;
    if (d.pageUsed && !d.paged->newPage())
        return fail(QStringLiteral("a new page cannot be begun"));
    // Twips to the device's pixels; a picture larger than the page keeps
    // its proportions and shrinks to fit.
    const qreal perTwip = d.paint->logicalDpiX() / (72.0 * twipsPerPoint);
    QSizeF size = logical * twipsPerPixel * perTwip;
    const QSizeF room(d.paint->width(), d.paint->height());
    if (size.width() > room.width() || size.height() > room.height())
        size = size.scaled(room, Qt::KeepAspectRatio);
    d.painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    d.pageUsed = true;
    // Whatever follows goes on the next page.
    d.y = d.paint->height();
    return {};
}

Result<> Printer::EndDoc()
{
    PrintReceived r;
    r.kind = PrintReceived::EndDoc;
    if (!m_doc) {
        record(std::move(r));
        return {};
    }
    std::unique_ptr<Document> doc = std::move(m_doc);
    const auto abandoned = [&](const QString &why) {
        doc->dropFile();
        PrintReceived k;
        k.kind = PrintReceived::KillDoc;
        record(std::move(k));
        return fail(why);
    };
    const bool ended = doc->painter.end();
    if (doc->device) {
        if (!ended || doc->device->printerState() == QPrinter::Error)
            return abandoned(QStringLiteral("the printer %1 did not take the document").arg(doc->printerName));
    } else {
        doc->pdf.reset();
        if (!ended || !doc->file->flush() || doc->file->error() != QFileDevice::NoError)
            return abandoned(QStringLiteral("%1 cannot be written: %2")
                                 .arg(doc->target, fileproblem::writing(doc->target, doc->file->errorString())));
        doc->file->close();
        if (doc->replaceTarget) {
            if (Result<> placed = safefile::replaceFile(doc->temporary, doc->target); !placed)
                return abandoned(placed.error());
            r.file = doc->target;
        } else {
            Result<QString> placed =
                safefile::placeUnderNewName(doc->temporary, doc->folder, doc->stem, QStringLiteral(".pdf"));
            if (!placed)
                return abandoned(placed.error());
            r.file = *placed;
        }
    }
    record(std::move(r));
    return {};
}

void Printer::KillDoc()
{
    if (!m_doc)
        return;
    std::unique_ptr<Document> doc = std::move(m_doc);
    if (doc->device)
        doc->device->abort();
    doc->painter.end();
    doc->pdf.reset();
    doc->dropFile();
    PrintReceived k;
    k.kind = PrintReceived::KillDoc;
    record(std::move(k));
}

Printer &printer()
{
    static Printer p;
    return p;
}

Result<> PrintForm(QWidget *form)
{
    const QImage image = form->grab().toImage();
    Printer &p = printer();
    if (Result<> r = p.PaintPicture(image); !r) {
        p.KillDoc();
        return r;
    }
    if (Result<> r = p.EndDoc(); !r) {
        p.KillDoc();
        return r;
    }
    return {};
}

} // namespace rt
