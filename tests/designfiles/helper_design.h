#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

class Form1;

// Designs built on the canvas by loading elements directly, and the files
// the tests compare.
namespace designs {

// Create's two questions, word for word.
extern const QString firstQuestion;
extern const QString secondQuestion;

// Resets the program-wide state the file commands read and write.
void resetState();

// The fixture's text, with @FOLDER@ standing for the folder of the project file.
QByteArray fixture(const QString &name, const QString &folder);

QByteArray readAll(const QString &path);
bool writeAll(const QString &path, const QByteArray &bytes);
// A 32 x 32 PNG picture of one colour.
bool writePicture(const QString &path, Qt::GlobalColor colour = Qt::red);

// The design of fixtures/everykind.dbd: every kind, a hole among the text
// boxes, two drop-downs (with and without items), a ticked and a greyed check
// box, a group with its chosen option button, an ungrouped one, and the
// picture `picture` from wherever it lies.
void buildEveryKind(Form1 &f, const QString &picture);

// A text box at the given index with the given data field.
void addTextbox(Form1 &f, int index, const QString &field);
// An option button, in the group frame `frame` when it is not 0.
void addRadio(Form1 &f, int index, const QString &caption, int frame, float left, float top);
void addFrame(Form1 &f, int index, float left, float top, float width, float height);
void addImage(Form1 &f, int index, const QString &picture);

// The text with %1, %2, ... replaced by the values, where they stand.
QString fill(QString text, const QStringList &values);

// Replaces line `line` (1 for the first) of a file's text.
QByteArray replaceLine(const QByteArray &bytes, int line, const QByteArray &text);
// The line number of the n-th line (1 for the first) equal to `text`.
int lineOf(const QByteArray &bytes, const QByteArray &text, int n = 1);

} // namespace designs
