#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

// The program-wide variables. Forms hand state to each other through these
// and through each other's controls, not through arguments.
namespace Module1 {

// Design grid, in twips; at least 1.
inline qint16 gridsize = 400;

// Design file state.
inline qint16 projectnamed = 0;
inline QString projectpath;
inline QString projecttitle;
inline qint16 saveasfailed = 0;

// Path of the database being built or opened.
inline QString datafile;

// Canvas state that Create's walk over the controls shares with the canvas.
inline qint16 groupmode = 0;
inline qint16 ctlindex = 0;
inline qint16 selindex = 0;

// Per-kind counts: sections of each kind in the project file read last.
inline qint16 textboxcount = 0, labelcount = 0, multilinecount = 0, listboxcount = 0,
              comboboxcount = 0, imagecount = 0, checkboxcount = 0, radiocount = 0,
              calendarcount = 0;

inline void resetcounts()
{
    textboxcount = labelcount = multilinecount = listboxcount = comboboxcount = imagecount =
        checkboxcount = radiocount = calendarcount = 0;
}

// Create's state.
inline qint16 createmode = 0;
inline QString dbprojectfile;
inline QString dbname;
inline std::array<QString, 101> packageimages;

// The data-entry form's project.
inline QString designfilepath;
inline QString designfilebase;
inline qint16 mltextindex = 0;

// The record print's entries: row k from 1 holds a data field name in
// column 0 and the value its control gave in column 1; row 0 is never used.
// Each print fills it from row 1 again, as far as the form needs.
inline QList<std::array<QVariant, 2>> printfields{1};

// Back-up choice.
inline QStringList backupfiles;
inline qint16 backupcount = 0;

} // namespace Module1
