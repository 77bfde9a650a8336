/*
 * Checks the data controls' Data Field Names before Create builds a database. For each kind in
 * fieldkindinfo, it walks elements 1 to UBound of the kind's visible array together with its
 * carrier array, which holds DataField, and skips an index where either is missing. checkdatafield
 * forces a name onto each carrier without one: it shows a message, then the properties dialog with
 * only the field enabled, and writes the dialog's fieldname back. checkcolumnnames changes nothing
 * and collects every name the database would refuse or that repeats an earlier one, ignoring case.
 */
#include "builder.h"

#include "attributesform.h"
#include "form1.h"

#include "controlkinds.h"
#include "module1.h"
#include "canvasstate.h"
#include "dialogs.h"
#include "quotedvalue.h"

using namespace Module1;

namespace designfiles {

namespace {

const QString ending = QStringLiteral(
    ", has no Data Field Name attached to it for the database. You must give it a name. Enter one in the "
    "Properties Dialog box");

// The name the field check shows for element i of a kind: what the user
// reads on it, the drop-down's caption and the option button's caption.
QString shownText(Form1 &f, controlkind kind, int i)
{
    switch (kind) {
    // A drop-down with no comboboxlabel at i shows an empty name in the message.
    case controlkind::combobox: return f.comboboxlabel.exists(i) ? f.comboboxlabel(i)->Caption() : QString();
    case controlkind::checkbox:
    case controlkind::radiobutton: return f.controlArray(kindinfo(kind).canvasArray)->at(i)->Caption();
    default: return f.controlArray(kindinfo(kind).canvasDataArray)->at(i)->Text();
    }
}

} // namespace

void checkdatafield(Form1 &f)
{
    for (const KindInfo *k : fieldkindinfo()) {
        rt::ControlArray *visible = f.controlArray(k->canvasArray);
        rt::ControlArray *carrier = f.controlArray(k->canvasDataArray);
        // ctlindex and selindex are shared globals, and this loop holds them at the current kind's
        // upper bound and index while messages and the dialog are shown.
        ctlindex = qint16(visible->UBound());
        for (selindex = 1; selindex <= ctlindex; ++selindex) {
            const int i = selindex;
            if (!visible->exists(i) || !carrier->exists(i))
                continue; // a hole, or a companion that is missing
            if (!carrier->at(i)->DataField.isEmpty())
                continue;
            // The calendar's message names no element: it stands for them all.
            const QString message =
                k->checkPrefix.isEmpty()
                    ? QStringLiteral("At least one of your Calendar controls has no Data Field Name attached to it "
                                     "for the database. You must give them a name. Enter one in the Properties "
                                     "Dialog box")
                    : k->checkPrefix + shownText(f, k->kind, i) + ending;
            // Repeats until the dialog is not cancelled (attrcancel is not -1) and gives a
            // non-empty fieldname, so the user cannot go on without naming the control. The flags
            // are reset on each pass, leaving only the field box enabled.
            do {
                rt::MsgBox(message);
                wanttext = wantwidth = wantheight = wantfont = wantcolour = wantimage = wantlist = 0;
                wantfield = 1;
                attributesformInstance::get()->showModal();
            } while (attrcancel == -1 || fieldname.isEmpty());
            // The carrier is looked up again after the modal dialog closes.
            if (rt::Control *c = carrier->at(i))
                c->DataField = fieldname;
        }
    }
}

QStringList checkcolumnnames(Form1 &f)
{
    QStringList problems;
    // taken holds every name seen in walk order, refused ones included, so only later repeats are
    // reported. "Name" followed by "NAME" reports the second control.
    QStringList taken;
    for (const KindInfo *k : fieldkindinfo()) {
        const rt::ControlArray *visible = f.controlArray(k->canvasArray);
        const rt::ControlArray *carrier = f.controlArray(k->canvasDataArray);
        for (int i = 1; i <= visible->UBound(); ++i) {
            if (!visible->exists(i) || !carrier->exists(i))
                continue;
            const QString name = carrier->at(i)->DataField;
            // A refusal from the dialog's own rule comes first; the duplicate test runs only for
            // names that rule accepts.
            QString why = attributesform::refusedNameReason(name);
            if (why.isEmpty() && taken.contains(name, Qt::CaseInsensitive))
                why = QStringLiteral("Another control already has the Data Field Name '%1', and the database does "
                                     "not tell names apart by their letter case.")
                          .arg(name);
            if (!why.isEmpty())
                problems << qv::escapedControls(QStringLiteral("%1 %2 (%3): %4").arg(k->shownName).arg(i).arg(name, why));
            taken << name;
        }
    }
    return problems;
}

} // namespace designfiles
