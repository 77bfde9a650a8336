#pragma once

#include <QByteArray>

// Project files made to test the limits of the readers.
namespace testsupport {

// A project file of `count` copies of one section (its header line and its
// values, CR LF after each), every copy on the same spot of the form.
QByteArray crowdedDesign(int count, const QByteArray &section);

// One whole "[Textbox]" section.
QByteArray textboxSection();

} // namespace testsupport
