#include "form2.h"

#include "boundcontrol.h"
#include "dbengine.h"
#include "dialogs.h"
#include "toolbar.h"

#include <QCloseEvent>

// Closing the data-entry window, and what may be stored on the way. The
// close box never stores or drops typing unasked: with typing not stored it
// asks first, Yes storing as Sve or Upd would (and telling a refusal as they
// do), No dropping it as Cncl or Quit would, Cancel keeping the form as it
// was. With nothing typed it closes at once.

namespace {

QString newRecordQuestion()
{
    return QStringLiteral("The new record number %1 has not been stored. Store it before the form closes?");
}

QString editsQuestion()
{
    return QStringLiteral("The changes made in EDIT mode have not been saved. Save them before the form closes?");
}

} // namespace

void Form2::closeEvent(QCloseEvent *e)
{
    if (!mayClose()) {
        e->ignore();
        return;
    }
    // Closing the window unloads the form, as every other way out does, so
    // that the next showing builds it afresh.
    e->accept();
    if (Form2Instance::ifLoaded() == this)
        Form2Instance::unload();
}

bool Form2::refusedTyping()
{
    for (dao::BoundControl *c : datacontrol.boundControls()) {
        const QString refused = c->boundRefusal();
        if (refused.isEmpty())
            continue;
        rt::MsgBox(refused);
        // Back to what must be typed again: the next key replaces it.
        if (auto *control = dynamic_cast<rt::Control *>(c); control && control->widget()->isVisible())
            control->widget()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void Form2::noteNewRecordShown()
{
    newRecordShown.clear();
    for (const dao::BoundControl *c : datacontrol.boundControls())
        newRecordShown << c->boundValue();
}

bool Form2::typedIntoNewRecord() const
{
    const QList<dao::BoundControl *> bound = datacontrol.boundControls();
    if (bound.size() != newRecordShown.size())
        return true;
    for (qsizetype i = 0; i < bound.size(); ++i) {
        // Keys that make no date hold no value, but they were typed.
        if (bound.at(i)->boundValue() != newRecordShown.at(i) || !bound.at(i)->boundRefusal().isEmpty())
            return true;
    }
    return false;
}

bool Form2::mayClose()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (rs && rs->editMode() == dao::Recordset::EditAdd) {
        // An untouched new record is no one's typing: it goes, as Quit drops it.
        if (!typedIntoNewRecord())
            return true;
        const int answer = rt::MsgBox(newRecordQuestion().arg(currentRecnumber()), rt::vbYesNoCancel);
        if (answer == rt::vbYes) {
            if (!storePendingRecord())
                return false;
            const QVariant asked = rs->renumberedFrom();
            if (asked.isValid() && rs->MoveLast())
                tellRenumbered(asked, rs->value(QStringLiteral("recnumber")).toLongLong());
            return true;
        }
        // No: the form's unloading drops the new record as Quit does.
        return answer == rt::vbNo;
    }
    if (!dao::DBEngine::inTransaction())
        return true;
    // An EDIT that changed nothing holds nothing to save.
    if (!editsHeld && !anyTyped())
        return true;
    const int answer = rt::MsgBox(editsQuestion(), rt::vbYesNoCancel);
    if (answer == rt::vbYes)
        return commitEdits();
    if (answer != rt::vbNo)
        return false;
    if (const Result<> s = dao::DBEngine::Rollback(); !s && dao::DBEngine::inTransaction()) {
        showFailure(QStringLiteral("The changes could not all be undone, so the form stays in EDIT mode."), s.error());
        return false;
    }
    return true;
}
