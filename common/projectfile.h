#pragma once

#include "kinds.h"
#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The project file <name>.dbd: the design between runs. Both programs read
// it through here, and the designer writes it through here, so the one
// layout lives in one place. Positions and sizes are twips, relative to the
// control's container.
namespace projectfile {

struct Geometry {
    float top = 0, left = 0, height = 0, width = 0;
};

// The colour and font of a label, a check box or an option button. The
// file holds the same five values for each, in one of two orders (see
// `LookOrder` in projectfile.cpp).
struct Look {
    qint32 foreColor = 0;
    QString fontName;
    float fontSize = 8.25f;
    bool fontBold = false, fontItalic = false;
};

struct Textbox {
    QString dataField;
    Geometry g;
    qint32 foreColor = 0;
};
struct Label : Look {
    QString caption;
    Geometry g;
};
struct Multiline {
    QString dataField;
    Geometry frame, text, button; // text and button relative to the frame
};
struct Combo {
    QString dataField;
    QString caption;
    Geometry g;
    QStringList items;
};
struct ListBox {
    QString dataField;
    Geometry g;
    QStringList items;
};
struct Image {
    QString path;     // the full path of the picture when it was saved
    QString fileName; // the picture's file name alone
    Geometry g;
};
struct Check : Look {
    QString dataField, caption;
    Geometry g;
    qint16 value = 0; // 0 unticked, 1 ticked, 2 greyed
};
struct Radio : Look {
    QString dataField, caption;
    Geometry g; // relative to its group frame once grouped
    bool value = false;
    QString tag; // the number of its group frame in file order, "" when ungrouped
};
struct Frame {
    Geometry g;
};
struct Calendar {
    QString dataField;
    QDateTime value;
    float top = 0, left = 0;
};

// One design, each kind's elements in file order (the k-th is element k).
struct Design {
    float formHeight = 0, formWidth = 0;
    bool hasFormSize = false;
    QList<Textbox> textboxes;
    QList<Label> labels;
    QList<Multiline> multilines;
    QList<Combo> combos;
    QList<ListBox> listboxes;
    QList<Image> images;
    QList<Check> checks;
    QList<Radio> radios;
    QList<Frame> frames;
    QList<Calendar> calendars;
    std::optional<QString> dataFile;
};

// Reads a whole file's text. Values outside the known sections are passed
// over; a section that ends early or holds a value of the wrong form is an
// error naming the section, its number among its kind and the value. This is
// the format alone: a text with no section at all reads as an empty design.
Result<Design> parse(const QByteArray &bytes);
// Reads a file; the error then names the file as well:
// "The project file <path> cannot be read: <why>". Only a plain file of at
// most `maxFileBytes` is read: a larger one, a device or a pipe is refused
// before anything of it is read.
Result<Design> readFile(const QString &path);

// The most controls one design may hold, all kinds together. The toolkit
// paints overlapping sibling widgets by recursion, one level per sibling, so
// a form with too many controls on one spot overflows the stack while it is
// painted: about 29000 siblings do on the usual 8 MB stack. A control gives
// at most two visible siblings (a drop-down's picture and its caption, a
// multi-line text's box and button), so 10000 controls stay well below that.
inline constexpr qsizetype maxControls = 10000;
// The largest height and width of a form, in twips: 4000 pixels. A form's
// window takes memory for every pixel it covers (4 bytes each), and the
// canvas lays out its grid over the whole of it, so a form of 4000 by 4000
// pixels costs some 64 MB; it is still larger than the screens the programs
// run on. The designer's canvas cannot be made larger, so a saved design
// always opens again.
inline constexpr float maxFormTwips = 60000;
// The farthest a control's Left and Top lie from its container's corner and
// the largest Width and Height it may have, either way, in twips: no memory
// is spent on a control for its size, but a place or size beyond this is no
// design but a damaged file, and it would leave the numbers the toolkit
// computes with. A label sized to the longest caption the designer takes is
// still far below it.
inline constexpr float maxPlaceTwips = 10000000;
// The largest project file either program reads: far above what
// `maxControls` controls with long texts and lists take, and small enough to
// be read and parsed without freezing the program or exhausting its memory.
inline constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

// A project file checked whole before anything is built from it, as both
// programs open one: the format (parse), then what a design must have to be
// put on a form: a "[Form Size]" section (a file without one, an empty file
// among them, is not a project file), at most 32767 sections of each kind
// (each kind's count is a 16-bit number), at most `maxControls` in all, a
// form no higher and no wider than `maxFormTwips`, and every control's place
// and size within `maxPlaceTwips` either way.
// `path` names the file in the message: "The project file <path> cannot be
// read: <why>".
Result<Design> readCheckedDesign(const QByteArray &bytes, const QString &path);
// The same for the file at `path`.
Result<Design> readCheckedDesignFile(const QString &path);

// The file's text: "[Form Size]", then the sections in kind order, then
// "[Data File]" when the design carries one; in the code page when every
// value fits it, otherwise in UTF-8 after its mark. The error names the first
// value that the file cannot hold (a text with a double quote, a line end or
// half of a character pair; a list item that reads as the
// list's end marker; a number or date the encoding has no form for).
Result<QByteArray> write(const Design &design);

// Writes a file atomically: a failed write leaves the old file untouched.
// The error is "The project file <path> cannot be written: <why>" or
// "The project file <path> cannot hold the design: <why>".
Result<> saveFile(const QString &path, const Design &design);

// How many elements of a kind the design holds.
qsizetype elementCount(const Design &design, controlkind kind);
// How many elements of all kinds together.
qsizetype controlCount(const Design &design);

// The name of a project saved under the file name `fileTitle`: the title
// less its last four characters (".dbd"). Its database, its copies in the
// database folder and its package folder are named by it.
QString projectName(const QString &fileTitle);
// Why `fileTitle` cannot name a project, or "" when it can: a name that is
// empty, "." or ".." once the extension is taken off would put the
// database and the package into a folder above their own, and a character
// the file cannot store would leave a project that cannot be built. The
// reason names the file: "The file name <title> cannot name a project: ...".
QString projectNameProblem(const QString &fileTitle);
// What of `text` a string value of the file cannot hold, in words ("a double
// quote (\")", "a line break", "the character U+D800", half of a character
// pair), or "" when the file can hold it all.
QString unstorablePart(const QString &text);

// The group frame an option button's Tag names: the Tag read as a whole
// number, one of the `frames` frames a design holds, numbered 1, 2, ... in
// file order; 0 when it names none of them.
int frameOfTag(const QString &tag, int frames);
// One sentence for each option button of the design whose Tag names a group
// without a frame in it, in file order: "Option button <k> of the project
// <path> belongs to group "<tag>", but the project has no option-group
// frame <tag>." Both programs read a design's groups this way.
QStringList buttonsWithoutFrame(const Design &design, const QString &path);

// The last part of a path after its last "/" or "\": a picture named in a
// file is used by its bare name only.
QString bareFileName(const QString &path);

} // namespace projectfile
