#pragma once

#include "helper_fixture.h"

#include <QString>
#include <QStringList>

class Form2;

namespace rt {
class Control;
}

// Working with the records of a bound data-entry form as a user does: the
// toolbar's buttons, typing into the controls, and what the status bar and
// the database file say afterwards.
namespace records {

// A text box `Name` and `options` option buttons without a group (fields
// Opt1, Opt2, ...).
projectfile::Design nameAndOptions(int options = 0);

// The database file beside a project file.
QString databaseOf(const QString &projectFile);
// Every row of table1, in stored order, read past the engine.
fixture::Rows table(const QString &projectFile);
// Runs one statement on the database file past the engine (for a trigger
// that makes the database refuse a store, or a record removed behind the
// form's back). Returns the error, or "".
QString execute(const QString &projectFile, const QString &sql);

// Panels 2, 4 and 6.
QStringList panels(Form2 *form);
// The indexes of the enabled command buttons (separators left out).
QList<int> enabledButtons(Form2 *form);
// Presses a toolbar button as the mouse does; false when it is disabled.
bool press(Form2 *form, int index);
// Replaces a text box's text by typing.
void type(rt::Control *textBox, const QString &text);

} // namespace records
