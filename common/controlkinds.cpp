/*
 * Builds the single table of per-kind control facts and answers lookups on it. makeKinds fills ten
 * rows in the order of the project file's sections. allkinds keeps them in a function-local static
 * built on the first call, so every reference and pointer handed out stays valid until the program
 * exits. kindinfo finds a row by walking the table, and fieldkindinfo caches pointers to the rows
 * that have a data field, in fieldkinds order. No call order is needed, because each accessor
 * builds what it reads on first use.
 */
#include "controlkinds.h"

namespace {

QString latin(const char *text)
{
    // Every literal passed here is plain ASCII, so reading it as Latin-1 gives the same
    // characters.
    return QString::fromLatin1(text);
}

// Turns a brace list of C strings into a QStringList in the same order, which the parts lists rely
// on for their unload order.
QStringList latinList(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << latin(t);
    return list;
}

// Designated initializers must name KindInfo's members in their declaration order, so a new member
// has to be added to each row at its matching place.
std::array<KindInfo, 10> makeKinds()
{
    // The doubled braces initialize std::array's inner C array. Ten rows fill it exactly. Fewer
    // rows would leave the trailing ones value-initialized, which kindinfo could then match. Seven
    // rows carry fieldOrder 0 to 6, matching the size of fieldkindinfo's array. The label, image
    // and radio frame carry -1.
    return {{
        {.kind = controlkind::textbox,
         .section = sections::textbox,
         .canvasArray = latin("textb1"),
         .formArray = latin("textb1"),
         .canvasDataArray = latin("textb1"),
         .formDataArray = latin("textb1"),
         .canvasParts = latinList({"textb1"}),
         .formParts = latinList({"textb1"}),
         .canvasPressed = latin("textb1"),
         .columnType = columnText,
         .shownName = latin("TextBox"),
         .fieldOrder = 0,
         .captionPrefix = latin("Textbox "),
         .defaultWidth = 1500,
         .defaultHeight = 315,
         .checkPrefix = latin("This TextBox - ")},
        {.kind = controlkind::label,
         .section = sections::label,
         .canvasArray = latin("deslabel1"),
         .formArray = latin("deslabel1"),
         .canvasDataArray = {},
         .formDataArray = {},
         .canvasParts = latinList({"deslabel1"}),
         .formParts = latinList({"deslabel1"}),
         .canvasPressed = latin("deslabel1"),
         .columnType = columnNone,
         .shownName = latin("Label"),
         .fieldOrder = -1,
         .captionPrefix = latin("Label "),
         .defaultWidth = 0,
         .defaultHeight = 0,
         .checkPrefix = {}},
        {.kind = controlkind::multilinetext,
         .section = sections::multilinetext,
         .canvasArray = latin("mltextframe1"),
         .formArray = latin("mltext1"),
         .canvasDataArray = latin("mltext1"),
         .formDataArray = latin("mltext1"),
         .canvasParts = latinList({"mltext1", "mltextbutton1", "mltextframe1"}),
         .formParts = latinList({"mltext1", "mltextbutton1"}),
         .canvasPressed = latin("mltext1"),
         .columnType = columnMemo,
         .shownName = latin("Multiline TextBox"),
         .fieldOrder = 1,
         .captionPrefix = latin("MultiLine Text "),
         .defaultWidth = 0,
         .defaultHeight = 0,
         .checkPrefix = latin("This Multiline TextBox - ")},
        {.kind = controlkind::combobox,
         .section = sections::combobox,
         .canvasArray = latin("combox1"),
         .formArray = latin("comboxcombo"),
         .canvasDataArray = latin("comboxcombo"),
         .formDataArray = latin("comboxcombo"),
         .canvasParts = latinList({"combox1", "comboboxlabel", "comboxcombo"}),
         .formParts = latinList({"comboxcombo"}),
         .canvasPressed = latin("combox1"),
         .columnType = columnText,
         .shownName = latin("ComboBox"),
         .fieldOrder = 2,
         .captionPrefix = latin("Combo Box "),
         .defaultWidth = 1500,
         .defaultHeight = 315,
         .checkPrefix = latin("This ComboBox - ")},
        {.kind = controlkind::listbox,
         .section = sections::listbox,
         .canvasArray = latin("listbox1"),
         .formArray = latin("listbox1"),
         .canvasDataArray = latin("listbox1"),
         .formDataArray = latin("listbox1"),
         .canvasParts = latinList({"listbox1"}),
         .formParts = latinList({"listbox1"}),
         .canvasPressed = latin("listbox1"),
         .columnType = columnText,
         .shownName = latin("ListBox"),
         .fieldOrder = 3,
         .captionPrefix = {},
         .defaultWidth = 0,
         .defaultHeight = 0,
         .checkPrefix = latin("This ListBox - ")},
        {.kind = controlkind::image,
         .section = sections::image,
         .canvasArray = latin("Image1"),
         .formArray = latin("Image1"),
         .canvasDataArray = {},
         .formDataArray = {},
         .canvasParts = latinList({"Image1"}),
         .formParts = latinList({"Image1"}),
         .canvasPressed = latin("Image1"),
         .columnType = columnNone,
         .shownName = latin("Image"),
         .fieldOrder = -1,
         .captionPrefix = {},
         .defaultWidth = 0,
         .defaultHeight = 0,
         .checkPrefix = {}},
        {.kind = controlkind::checkbox,
         .section = sections::checkbox,
         .canvasArray = latin("Check1"),
         .formArray = latin("Check1"),
         .canvasDataArray = latin("Check1"),
         .formDataArray = latin("Check1"),
         .canvasParts = latinList({"Check1"}),
         .formParts = latinList({"Check1"}),
         .canvasPressed = latin("Check1"),
         .columnType = columnYesNo,
         .shownName = latin("CheckBox"),
         .fieldOrder = 4,
         .captionPrefix = latin("Checkbox "),
         .defaultWidth = 0,
         .defaultHeight = 0,
         .checkPrefix = latin("This CheckBox - ")},
        {.kind = controlkind::radiobutton,
         .section = sections::radiobutton,
         .canvasArray = latin("radio1"),
         .formArray = latin("radio1"),
         .canvasDataArray = latin("radiocap"),
         .formDataArray = latin("radiocap"),
         .canvasParts = latinList({"radio1", "radiocap"}),
         .formParts = latinList({"radio1", "radiocap"}),
         .canvasPressed = latin("radio1"),
         .columnType = columnText,
         .shownName = latin("Radio Button"),
         .fieldOrder = 5,
         .captionPrefix = latin("Radio button "),
         .defaultWidth = 0,
         .defaultHeight = 0,
         .checkPrefix = latin("This Radio Button - ")},
        {.kind = controlkind::radioframe,
         .section = sections::radioframe,
         .canvasArray = latin("radframe"),
         .formArray = latin("radframe"),
         .canvasDataArray = {},
         .formDataArray = {},
         .canvasParts = latinList({"radframe"}),
         .formParts = latinList({"radframe"}),
         .canvasPressed = {},
         .columnType = columnNone,
         .shownName = latin("Radio Frame"),
         .fieldOrder = -1,
         .captionPrefix = {},
         .defaultWidth = 0,
         .defaultHeight = 0,
         .checkPrefix = {}},
        {.kind = controlkind::calendar,
         .section = sections::calendar,
         .canvasArray = latin("datebox1"),
         .formArray = latin("datebox1"),
         .canvasDataArray = latin("datebox1"),
         .formDataArray = latin("datebox1"),
         .canvasParts = latinList({"datebox1"}),
         .formParts = latinList({"datebox1"}),
         .canvasPressed = latin("datebox1"),
         .columnType = columnDate,
         .shownName = latin("Calendar"),
         .fieldOrder = 6,
         .captionPrefix = {},
         .defaultWidth = 1515,
         .defaultHeight = 315,
         .checkPrefix = {}},
    }};
}

} // namespace

const std::array<KindInfo, 10> &allkinds()
{
    // Built once, on the first call. C++ makes this initialization safe against a concurrent first
    // call, and the rows are never changed afterwards.
    static const std::array<KindInfo, 10> kinds = makeKinds();
    return kinds;
}

// For example, controlkind::combobox passes textbox, label and multilinetext before matching the
// fourth row.
const KindInfo &kindinfo(controlkind kind)
{
    // A linear scan over ten rows. The order does not matter here, since each kind appears once in
    // the table.
    for (const KindInfo &k : allkinds()) {
        if (k.kind == kind)
            return k;
    }
    // A kind that is missing from the table gets the textbox row rather than an error, so a caller
    // cannot tell the two cases apart.
    return allkinds().front();
}

// The pointers point into allkinds' static array, so they never dangle and need no freeing.
const std::array<const KindInfo *, 7> &fieldkindinfo()
{
    // Filled on the first call. Calling kindinfo from inside the lambda also builds allkinds
    // first, whichever accessor is used first.
    static const std::array<const KindInfo *, 7> kinds = [] {
        std::array<const KindInfo *, 7> a{};
        // Copies fieldkinds position by position, so entry i is the row of fieldkinds[i]. This
        // assumes fieldkinds holds no more than seven kinds, the size of the array being filled.
        for (std::size_t i = 0; i < fieldkinds.size(); ++i)
            a[i] = &kindinfo(fieldkinds[i]);
        return a;
    }();
    return kinds;
}
