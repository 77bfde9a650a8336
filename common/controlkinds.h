#pragma once

#include "kinds.h"

#include <QString>
#include <QStringList>

#include <array>

// One row for each kind of control: what every walk over the kinds reads
// (the project file's sections, the control arrays on the canvas and on the
// data-entry form, the database column, the field check's wording), so that
// a kind is described in one place only.
struct KindInfo
{
    controlkind kind;
    // The project file's section header, "[Textbox]".
    QString section;
    // The array whose elements the user sees and places, on the canvas
    // (Form1) and on the data-entry form (Form2).
    QString canvasArray;
    QString formArray;
    // The array whose element carries the data field name (a drop-down's
    // hidden list, an option button's caption label); empty for the kinds
    // that hold no data.
    QString canvasDataArray;
    QString formDataArray;
    // Every array an element of the kind is made of, in the order they are
    // unloaded when it goes (the visible array last where its companions lie
    // in it).
    QStringList canvasParts;
    QStringList formParts;
    // The array a press on the canvas lands on; it selects and drags the
    // visible array. Empty for the group frame, whose press has its own rules.
    QString canvasPressed;
    // The column type of the data field: one of the column* constants.
    int columnType;
    // How the field check and Create name the kind to the user.
    QString shownName;
    // The place in `fieldkinds`, -1 for the kinds without a data field.
    int fieldOrder;
    // The caption (or text) a new element gets, followed by its index;
    // empty for the kinds that show none.
    QString captionPrefix;
    // The size a new element gets when the properties dialog gives none; 0
    // where the template's own size stands.
    float defaultWidth;
    float defaultHeight;
    // The start of the field check's message, "This TextBox - "; empty for
    // the calendar, whose message names no element.
    QString checkPrefix;

    bool hasField() const { return fieldOrder >= 0; }
};

// The engine's type numbers of the four kinds of column.
inline constexpr int columnNone = 0;
inline constexpr int columnYesNo = 1;
inline constexpr int columnDate = 8;
inline constexpr int columnText = 10;
inline constexpr int columnMemo = 12;

// Every kind, in the order in which the project file's sections stand.
const std::array<KindInfo, 10> &allkinds();
// The row of one kind.
const KindInfo &kindinfo(controlkind kind);
// The seven kinds with a data field, in `fieldkinds` order.
const std::array<const KindInfo *, 7> &fieldkindinfo();
