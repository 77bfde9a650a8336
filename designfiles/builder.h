#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

class Form1;

// "Create": the data field check, the option-group check, the two
// questions, Save As, the database from the template with one column per
// data control, the copies into the database folder, and the package.
namespace designfiles {

// Asks for a data field name for every data control that has none.
void checkdatafield(Form1 &canvas);

// The data controls whose Data Field Name cannot be a column of table1,
// each as "<kind> <index> (<name>): <why>", in the order of the columns: a
// name the database refuses (the data layer's own rule), the record number's
// name, or one that an earlier control has already taken (letter case does
// not count for the database's columns).
QStringList checkcolumnnames(Form1 &canvas);

// The whole of Create.
void createdatabase(Form1 &canvas);

// Appends one column per data control to table1 of Module1::datafile, then
// copies the database and the project file into the database folder.
// The result lists the controls whose column could not be made; the error
// names the failed step.
Result<QStringList> appendfields(Form1 &canvas);

// The texts of Create's messages.
QString groupMessage();
QString firstQuestion();
QString secondQuestion();
QString saveRefusal();

} // namespace designfiles
