#pragma once

#include "result.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

class QWidget;

namespace rt {

// One item of a printed line: its text from a print column on (column 1 is
// the left edge of the printable area).
struct PrintItem {
    int column = 1;
    QString text;
    bool operator==(const PrintItem &o) const { return column == o.column && text == o.text; }
};

// What the printer received, in order, so that what a print sent can be read
// back whatever device it went to.
struct PrintReceived {
    enum Kind { FontSize, Line, Picture, EndDoc, KillDoc };
    Kind kind = Line;
    // FontSize: the size set; Line: the size the line was printed in.
    float fontSize = 0;
    QList<PrintItem> items;
    // Picture: its pixels and its size on the page in twips.
    QSize pixels;
    QSizeF twips;
    // EndDoc: the PDF file written, "" for a printer.
    QString file;
};

// Where the document that follows the printer dialog goes.
struct PrintDestination {
    // A printer of the system; "" for a PDF file.
    QString printerName;
    // The PDF file chosen in the dialog; "" for a new file in the program
    // folder's printed folder.
    QString pdfFile;
    // Whether `pdfFile` may replace a file of that name (the dialog asked);
    // otherwise the PDF takes the first free name after it.
    bool replace = false;
    int copies = 1;
};

// The program's printer: lines of items at print columns and pictures, on
// pages that follow one another until the end of the document. A document
// begins with the first line or picture after the end of the one before.
//
// It goes to the system's default printer when one is set up; otherwise to a
// PDF file in the program folder's printed folder, under a name that no
// earlier print has, written to a temporary file there and given its name
// only when complete, so that a failed print leaves no half-written file.
//
// The face is a fixed-pitch one and a print column is one character width of
// the font in force, so that columns line up as on a line printer.
class Printer
{
public:
    Printer();
    ~Printer();
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    QString FontName() const { return m_fontName; }
    float FontSize() const { return m_fontSize; }
    // Keeps the fixed-pitch face when `name` is not fixed-pitch.
    void setFontName(const QString &name);
    void setFontSize(float points);

    // The name the document goes by: the print job's title, and the start
    // of the PDF file's name.
    void setDocName(const QString &name) { m_docName = name; }

    // Prints one line: each item at its column, in character widths of the
    // font in force. An item whose column the line has already passed starts
    // a new line at that column. A line break at the end of the last item is
    // the line's own end; other control characters print as blanks.
    Result<> Print(const QList<PrintItem> &items);
    // How many characters from the start of `text` fit on the line from
    // print column `column` to the right edge of the printable area, in the
    // font in force, measured as they are drawn (a wide character takes its
    // own width); never between the two halves of one character. Begins the
    // document when none is begun; gives the whole length when it cannot.
    int fittingLength(int column, QStringView text);
    // Prints a picture at its size, 15 twips a pixel, at the top left of a
    // page of its own; one larger than the page is scaled down to fit.
    Result<> PaintPicture(const QImage &picture);
    // Ends the document: the printer gets the job, or the PDF gets its name.
    Result<> EndDoc();
    // Abandons the document: nothing reaches the printer, no PDF remains.
    void KillDoc();
    bool inDocument() const;

    // The destination of the next document only; later ones go to the
    // system's default printer again.
    void setNextDestination(const PrintDestination &destination);
    // The printed folder, and the PDF file a document begun now would get
    // there if nothing else took that name first.
    static QString printedFolder();
    QString nextPrintedFile() const;

    // What the printer received, oldest first; only the latest entries are
    // kept.
    const QList<PrintReceived> &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // The fixed-pitch face the printer uses.
    static QString fixedPitchFace();

private:
    struct Document;
    Result<> begin();
    Result<> newLineRoom();
    QFont fontInForce() const;
    void record(PrintReceived r);
    QString fileStem() const;

    QString m_fontName;
    float m_fontSize = 10;
    QString m_docName;
    PrintDestination m_next;
    bool m_haveNext = false;
    std::unique_ptr<Document> m_doc;
    QList<PrintReceived> m_received;
};

// The program's one printer.
Printer &printer();

// Prints the image of a form's window, with what its controls show, on the
// default printer: no dialog, no message.
Result<> PrintForm(QWidget *form);

} // namespace rt
