#pragma once

#include <QString>
#include <array>

// The kinds of placed control, and the order in which the kinds that carry a
// database field are always visited: field check, column order of table1,
// duplicate-name check and query by form all walk them in this one order.
enum class controlkind {
    textbox,
    label,
    multilinetext,
    combobox,
    listbox,
    image,
    checkbox,
    radiobutton,
    radioframe,
    calendar,
};

inline constexpr std::array<controlkind, 7> fieldkinds = {
    controlkind::textbox,  controlkind::multilinetext, controlkind::combobox, controlkind::listbox,
    controlkind::checkbox, controlkind::radiobutton,   controlkind::calendar,
};

// Section headers of the project file, in the order the writer writes the kinds.
namespace sections {
inline const QString formsize = QStringLiteral("[Form Size]");
inline const QString textbox = QStringLiteral("[Textbox]");
inline const QString label = QStringLiteral("[Label]");
inline const QString multilinetext = QStringLiteral("[Multiline Text]");
inline const QString combobox = QStringLiteral("[Combo Box]");
inline const QString listbox = QStringLiteral("[List Box]");
inline const QString image = QStringLiteral("[Image]");
inline const QString checkbox = QStringLiteral("[Check Box]");
inline const QString radiobutton = QStringLiteral("[Radio Button]");
inline const QString radioframe = QStringLiteral("[Radio Frame]");
inline const QString calendar = QStringLiteral("[Calendar]");
inline const QString datafile = QStringLiteral("[Data File]");
inline const QString listcontents = QStringLiteral("[List Contents]");
inline const QString endlistcontents = QStringLiteral("[End List Contents]");
} // namespace sections

inline QString sectionHeader(controlkind k)
{
    switch (k) {
    case controlkind::textbox: return sections::textbox;
    case controlkind::label: return sections::label;
    case controlkind::multilinetext: return sections::multilinetext;
    case controlkind::combobox: return sections::combobox;
    case controlkind::listbox: return sections::listbox;
    case controlkind::image: return sections::image;
    case controlkind::checkbox: return sections::checkbox;
    case controlkind::radiobutton: return sections::radiobutton;
    case controlkind::radioframe: return sections::radioframe;
    case controlkind::calendar: return sections::calendar;
    }
    return {};
}
