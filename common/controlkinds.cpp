#include "controlkinds.h"

namespace {

std::array<KindInfo, 10> makeKinds()
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    return {{
        {controlkind::textbox, sections::textbox, s("textb1"), s("textb1"), s("textb1"), s("textb1"), columnText,
         s("TextBox"), 0},
        {controlkind::label, sections::label, s("deslabel1"), s("deslabel1"), QString(), QString(), columnNone,
         s("Label"), -1},
        {controlkind::multilinetext, sections::multilinetext, s("mltextframe1"), s("mltext1"), s("mltext1"),
         s("mltext1"), columnMemo, s("Multiline TextBox"), 1},
        {controlkind::combobox, sections::combobox, s("combox1"), s("comboxcombo"), s("comboxcombo"),
         s("comboxcombo"), columnText, s("ComboBox"), 2},
        {controlkind::listbox, sections::listbox, s("listbox1"), s("listbox1"), s("listbox1"), s("listbox1"),
         columnText, s("ListBox"), 3},
        {controlkind::image, sections::image, s("Image1"), s("Image1"), QString(), QString(), columnNone, s("Image"),
         -1},
        {controlkind::checkbox, sections::checkbox, s("Check1"), s("Check1"), s("Check1"), s("Check1"), columnYesNo,
         s("CheckBox"), 4},
        {controlkind::radiobutton, sections::radiobutton, s("radio1"), s("radio1"), s("radiocap"), s("radiocap"),
         columnText, s("Radio Button"), 5},
        {controlkind::radioframe, sections::radioframe, s("radframe"), s("radframe"), QString(), QString(),
         columnNone, s("Radio Frame"), -1},
        {controlkind::calendar, sections::calendar, s("datebox1"), s("datebox1"), s("datebox1"), s("datebox1"),
         columnDate, s("Calendar"), 6},
    }};
}

} // namespace

const std::array<KindInfo, 10> &allkinds()
{
    static const std::array<KindInfo, 10> kinds = makeKinds();
    return kinds;
}

const KindInfo &kindinfo(controlkind kind)
{
    for (const KindInfo &k : allkinds()) {
        if (k.kind == kind)
            return k;
    }
    return allkinds().front();
}

const std::array<const KindInfo *, 7> &fieldkindinfo()
{
    static const std::array<const KindInfo *, 7> kinds = [] {
        std::array<const KindInfo *, 7> a{};
        for (std::size_t i = 0; i < fieldkinds.size(); ++i)
            a[i] = &kindinfo(fieldkinds[i]);
        return a;
    }();
    return kinds;
}
