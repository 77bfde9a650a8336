/*
 * Makes sure every placed data control has a Data Field Name before Create builds database columns
 * from them. For each kind, a table pairs the array whose indices and holes are walked with the
 * array that carries DataField, and says how the control is named in the message. Each nameless
 * control brings up a message and then the attributes form in field-only mode, until a name comes
 * back; that name is stored on the carrier. The loop uses Module1's shared ctlindex and selindex
 * as its bounds.
 */
#include "builder.h"

#include "designer/attributesform.h"
#include "designer/form1.h"

#include "common/kinds.h"
#include "common/module1.h"
#include "common/runtime/dialogs.h"

using namespace Module1;

namespace projectfiles {

namespace {

const QString ending = QStringLiteral(
    ", has no Data Field Name attached to it for the database. You must give it a name. Enter one in the "
    "Properties Dialog box");

// visible sets the indices walked, while carrier holds DataField; a ComboBox's name, for example,
// lives on comboxcombo. A null shownName selects the calendar's fixed message.
struct Carrier {
    rt::ControlArray *visible;
    rt::ControlArray *carrier;
    QString prefix;
    std::function<QString(int)> shownName;
};

} // namespace

void checkdatafield(Form1 &f)
{
    const QList<Carrier> kinds = {
        {&f.textb1, &f.textb1, QStringLiteral("This TextBox - "), [&](int i) { return f.textb1(i)->Text(); }},
        {&f.mltextframe1, &f.mltext1, QStringLiteral("This Multiline TextBox - "),
         [&](int i) { return f.mltext1(i)->Text(); }},
        {&f.combox1, &f.comboxcombo, QStringLiteral("This ComboBox - "),
         [&](int i) { return f.comboboxlabel.exists(i) ? f.comboboxlabel(i)->Caption() : QString(); }},
        {&f.listbox1, &f.listbox1, QStringLiteral("This ListBox - "), [&](int i) { return f.listbox1(i)->Text(); }},
        {&f.Check1, &f.Check1, QStringLiteral("This CheckBox - "), [&](int i) { return f.Check1(i)->Caption(); }},
        {&f.radio1, &f.radiocap, QStringLiteral("This Radio Button - "), [&](int i) { return f.radio1(i)->Caption(); }},
        {&f.datebox1, &f.datebox1, QString(), nullptr},
    };
    for (const Carrier &k : kinds) {
        ctlindex = qint16(k.visible->UBound());
        for (selindex = 1; selindex <= ctlindex; ++selindex) {
            const int i = selindex;
            if (!k.visible->exists(i) || !k.carrier->exists(i))
                continue; // a hole, or a companion that is missing
            if (!k.carrier->at(i)->DataField.isEmpty())
                continue;
            const QString message =
                k.shownName ? k.prefix + k.shownName(i) + ending
                            : QStringLiteral("At least one of your Calendar controls has no Data Field Name attached "
                                             "to it for the database. You must give them a name. Enter one in the "
                                             "Properties Dialog box");
            // Cancel (attrcancel -1) or an empty name shows the message and the form again, so
            // only a non-empty fieldname ends the loop. wantfield alone asks the form for just the
            // name.
            do {
                rt::MsgBox(message);
                wanttext = wantwidth = wantheight = wantfont = wantcolour = wantimage = wantlist = 0;
                wantfield = 1;
                attributesformInstance::get()->showModal();
            } while (attrcancel == -1 || fieldname.isEmpty());
            if (rt::Control *c = k.carrier->at(i))
                c->DataField = fieldname;
        }
    }
}

} // namespace projectfiles
