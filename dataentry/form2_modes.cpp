#include "form2.h"

#include "toolbarbuttons.h"

#include "boundcontrol.h"
#include "dbengine.h"
#include "transaction.h"
#include "app.h"
#include "dialogs.h"
#include "toolbar.h"

// The entry modes VIEW, EDIT and ADD. No variable holds the mode: each
// action sets the buttons, panel 6 and the data control together, and what
// is pending (the engine's transaction in EDIT, the new record in ADD) is
// the rest of it. A button that does not fit the mode is disabled, so the
// actions test no mode.
//
// Where the database refuses a step, the action says so and leaves the form
// in the mode it was in, with what was typed still there: the database
// steps run before the buttons and panels change.

using namespace toolbarbutton;

namespace {

QString recnumberField()
{
    return QStringLiteral("recnumber");
}

// Opens a new record numbered `number`; a record that cannot be numbered is
// not left pending.
Result<> openNumberedRecord(dao::Recordset *rs, qlonglong number)
{
    Result<> s = rs->AddNew();
    if (s)
        s = rs->setValue(recnumberField(), number);
    // Dropping the new record again cannot fail; the failure told is why it was dropped.
    if (!s && rs->editMode() == dao::Recordset::EditAdd)
        (void)rs->CancelUpdate();
    return s;
}

QString deleteQuestion()
{
    return QStringLiteral("WARNING!! This will permanently delete this record - Do you wish to continue?");
}

// The number of a record as the toolbar reads it: a record without one
// counts as 0, so that the next new record still gets a number.
qlonglong numberOf(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toLongLong() : 0;
}

} // namespace

void Form2::showFailure(const QString &what, const QString &why)
{
    rt::MsgBox(why.isEmpty() ? what : what + QStringLiteral("\n\n") + why);
}

QString Form2::recnumberCriterion()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || !rs->hasCurrent())
        return {};
    const QVariant number = rs->value(recnumberField());
    if (!number.isValid() || number.isNull())
        return {};
    return QStringLiteral("recnumber = ") + QString::number(number.toLongLong());
}

Form2::Place Form2::currentPlace()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs)
        return {};
    return {rs->rowId(), rs->AbsolutePosition()};
}

void Form2::returnTo(const Place &place)
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs)
        return;
    // By its row, never by its number: two records may share one.
    if (place.row > 0 && rs->findRow(place.row) && !rs->NoMatch())
        return;
    // A record that is gone leaves the form at its place.
    if (place.position < 0 || rs->RecordCount() == 0)
        return;
    // The walk stops where a move fails: the form shows the record it reached.
    (void)rs->MoveFirst();
    while (rs->AbsolutePosition() >= 0 && rs->AbsolutePosition() < place.position
           && rs->AbsolutePosition() < rs->RecordCount() - 1) {
        if (!rs->MoveNext())
            break;
    }
}

void Form2::backToView(const Place &place)
{
    datacontrol.ReadOnly = true;
    // On the way back from a failure already told: the form shows what can be read.
    (void)datacontrol.Refresh();
    returnTo(place);
    writePanels(currentRecnumber(), recordCountText());
}

void Form2::resetOptionCaptions()
{
    // A form with a single option button keeps it as the new record's empty
    // field shows it; the reset is for groups.
    if (radio1.UBound() <= 1)
        return;
    for (int i = 1; i <= radio1.UBound(); ++i) {
        if (rt::Control *cap = radiocap(i))
            cap->setCaption(QStringLiteral("0"));
    }
}

Result<> Form2::storeAndCommit(bool *kept)
{
    *kept = true;
    dao::Recordset *rs = datacontrol.recordset();
    if (rs && !rs->readOnly()) {
        Result<> stored;
        if (rs->editMode() != dao::Recordset::EditNone) {
            stored = rs->Update();
        } else if (rs->hasCurrent()) {
            // After a move or a deletion no edit is pending, but what was
            // typed into the record shown since must still be kept.
            if (anyTyped()) {
                stored = rs->Edit();
                if (stored)
                    stored = rs->Update();
            }
        }
        if (!stored) {
            if (rs->changedByOther())
                return fail(QStringLiteral("Record number %1 was changed by another user since you began editing "
                                           "it, so your changes were not stored. The form stays in EDIT mode with "
                                           "what you typed; Cncl shows the other user's version.")
                                .arg(currentRecnumber()));
            return fail(QStringLiteral("The changes to this record could not be stored, so the form stays in "
                                       "EDIT mode with them.\n\n")
                        + stored.error());
        }
    }
    if (dao::DBEngine::inTransaction()) {
        if (const Result<> s = dao::DBEngine::CommitTrans(); !s) {
            // Refused while another user holds the database: the
            // transaction is still open, with the changes in it.
            if (dao::DBEngine::inTransaction())
                return fail(QStringLiteral("The changes could not be saved in the database, so the form stays in "
                                           "EDIT mode with them. Press Sve to try again, or Cncl to undo them.\n\n")
                            + s.error());
            *kept = false;
            return fail(QStringLiteral("The changes could not be saved in the database and have been undone.\n\n")
                        + s.error());
        }
    }
    return {};
}

bool Form2::commitEdits()
{
    if (refusedTyping())
        return false;
    bool kept = true;
    const Result<> s = storeAndCommit(&kept);
    if (!s)
        rt::MsgBox(s.error());
    // Changes the database undid on its own are gone: the form leaves EDIT.
    return s.ok() || !kept;
}

void Form2::endPendingWork()
{
    // Closing the window has asked already (mayClose); any other way out
    // of the form keeps what can be stored and leaves no transaction open.
    if (dao::DBEngine::inTransaction()) {
        bool kept = true;
        if (!storeAndCommit(&kept).ok()) {
            while (dao::DBEngine::inTransaction() && dao::DBEngine::Rollback().ok()) {
            }
        }
    }
    // A new record of ADD that Upd has not stored is dropped, as Quit drops it.
}

void Form2::exitProgram()
{
    const Place place = currentPlace();
    // Before a project is bound there is nothing to refresh; the program
    // ends all the same.
    (void)datacontrol.Refresh();
    if (!ownersExit) {
        rt::endProgram();
        return;
    }
    ownersExit();
    // The owner's Exit was cancelled: the form goes on, on the record it showed.
    returnTo(place);
}

void Form2::viewMode()
{
    // Leaving EDIT: what was typed is stored and the transaction committed
    // first, as Sve does, so that no transaction outlives EDIT.
    if (dao::DBEngine::inTransaction() && !commitEdits())
        return;

    for (int i = Exit; i <= Last; ++i)
        Toolbar1->setButtonEnabled(i, true);
    setButtonsEnabled({Start, Ret, Upd, Quit, Sve, Cncl, Del}, false);

    datacontrol.ReadOnly = true;
    if (const Result<> s = datacontrol.Refresh(); !s) {
        showFailure(QStringLiteral("The records could not be read from the database."), s.error());
        return;
    }
    dao::Recordset *rs = datacontrol.recordset();
    if (rs->RecordCount() > 0) {
        // The form shows the record the moves reached; the panels say which.
        (void)rs->MoveLast();
        (void)rs->MoveFirst();
    }
    writePanels(currentRecnumber(), recordCountText(), QStringLiteral("VIEW"));
}

void Form2::editMode()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || !rs->hasCurrent()) {
        rt::MsgBox(QStringLiteral("There is no record to edit: the database holds no records."));
        return;
    }
    const QString shownNumber = currentRecnumber();
    const Place place = currentPlace();

    datacontrol.ReadOnly = false;
    if (const Result<> s = datacontrol.Refresh(); !s) {
        datacontrol.ReadOnly = true;
        showFailure(QStringLiteral("The record cannot be edited, so the form stays in VIEW mode."), s.error());
        return;
    }
    rs = datacontrol.recordset();
    // The record shown, by its row: another record may have its number.
    if (const Result<> found = rs->findRow(place.row); !found || rs->NoMatch()) {
        backToView(Place{0, place.position});
        rt::MsgBox(QStringLiteral("Record number %1 is no longer in the database, so it cannot be edited.")
                       .arg(shownNumber));
        return;
    }

    if (const Result<> s = dao::DBEngine::BeginTrans(); !s) {
        backToView(place);
        showFailure(QStringLiteral("The record cannot be edited, so the form stays in VIEW mode."), s.error());
        return;
    }
    if (const Result<> s = rs->Edit(); !s) {
        (void)dao::DBEngine::Rollback();
        backToView(place);
        showFailure(QStringLiteral("The record cannot be edited, so the form stays in VIEW mode."), s.error());
        return;
    }

    editsHeld = false;
    setButtonsEnabled({Exit, Cnct, Edit, Add, QRY, Start, Ret, Print, Upd, Quit}, false);
    setButtonsEnabled({Sve, Cncl, Del}, true);
    writePanels(QString(), QString(), QStringLiteral("EDIT"));
}

void Form2::addMode()
{
    const Place place = currentPlace();
    const QString failure = QStringLiteral("A new record cannot be started, so the form stays in VIEW mode.");

    datacontrol.ReadOnly = false;
    if (const Result<> s = datacontrol.Refresh(); !s) {
        datacontrol.ReadOnly = true;
        showFailure(failure, s.error());
        return;
    }
    dao::Recordset *rs = datacontrol.recordset();

    // The new record's number is fixed now, before anything is typed: one
    // above the number of the last record, or 1 in an empty table. Panel 4
    // counts the new record with the others.
    qlonglong number = 1;
    int count = 0;
    if (rs->BOF() && rs->isEOF()) {
        datacontrol.ReadOnly = false;
        if (const Result<> s = datacontrol.Refresh(); !s) {
            backToView(place);
            showFailure(failure, s.error());
            return;
        }
        rs = datacontrol.recordset();
    } else {
        // The number comes from the last record: without it no number is safe.
        if (const Result<> s = rs->MoveLast(); !s) {
            backToView(place);
            showFailure(failure, s.error());
            return;
        }
        number = numberOf(rs->value(recnumberField())) + 1;
        count = rs->RecordCount();
    }
    if (const Result<> s = openNumberedRecord(rs, number); !s) {
        backToView(place);
        showFailure(failure, s.error());
        return;
    }

    setButtonsEnabled({Exit, Cnct, View, Edit, Add, QRY, Start, Ret, Print, Sve, Cncl, Del, First, Prev, Next, Last},
                      false);
    setButtonsEnabled({Upd, Quit}, true);
    resetOptionCaptions();
    writePanels(QString::number(number), QString::number(count + 1), QStringLiteral("ADD"));
    noteNewRecordShown();
    focusFirstDataControl();
}

bool Form2::storePendingRecord()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || refusedTyping())
        return false;
    if (const Result<> s = rs->Update(); !s) {
        showFailure(QStringLiteral("The new record could not be stored, so the form stays in ADD mode with it."),
                    s.error());
        return false;
    }
    return true;
}

void Form2::tellRenumbered(const QVariant &asked, qlonglong stored)
{
    // The number is known to be held by another record; whether that record
    // was stored meanwhile or long before, no one here can tell.
    if (asked.isValid())
        rt::MsgBox(QStringLiteral("Number %1 was taken by another record, so this record has been stored as "
                                  "number %2.")
                       .arg(asked.toLongLong())
                       .arg(stored));
}

void Form2::storeNewRecord()
{
    if (!storePendingRecord())
        return;
    dao::Recordset *rs = datacontrol.recordset();
    // The number fixed at Add may have been found taken: the record then
    // has the next free one, which the user is told.
    const QVariant asked = rs->renumberedFrom();
    // The next number comes from the last record: without it no number is safe.
    Result<> s = rs->MoveLast();
    const qlonglong stored = numberOf(rs->value(recnumberField()));
    const qlonglong number = stored + 1;
    const int count = rs->RecordCount();
    const QVariant renumbered = s.ok() ? asked : QVariant();
    if (s)
        s = openNumberedRecord(rs, number);
    if (!s) {
        // The record is stored; only the next one could not be started.
        writePanels(currentRecnumber(), recordCountText());
        tellRenumbered(renumbered, stored);
        showFailure(QStringLiteral("The record is stored, but the next new record cannot be started. Quit returns "
                                   "to VIEW mode."),
                    s.error());
        return;
    }
    resetOptionCaptions();
    writePanels(QString::number(number), QString::number(count + 1));
    tellRenumbered(renumbered, stored);
    noteNewRecordShown();
    focusFirstDataControl();
}

void Form2::quitAdd()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (rs && rs->editMode() == dao::Recordset::EditAdd) {
        // Stored and deleted again in one transaction, so that the pending
        // record leaves nothing behind even when a step fails half-way.
        dao::Transaction transaction;
        bool removed = transaction.begun().ok() && rs->Update() && rs->MoveLast() && rs->Edit() && rs->Delete();
        if (removed)
            removed = transaction.commit().ok();
        else
            (void)transaction.rollback();
        if (!removed && rs->editMode() == dao::Recordset::EditAdd)
            (void)rs->CancelUpdate(); // dropping a pending record cannot fail
    }

    setButtonsEnabled({Exit, Cnct, View, Edit, Add, QRY, Print, First, Prev, Next, Last}, true);
    setButtonsEnabled({Start, Ret, Upd, Quit, Sve, Cncl, Del}, false);

    datacontrol.ReadOnly = true;
    if (const Result<> s = datacontrol.Refresh(); !s) {
        showFailure(QStringLiteral("The records could not be read from the database."), s.error());
        return;
    }
    rs = datacontrol.recordset();
    if (rs->RecordCount() > 0)
        (void)rs->MoveLast(); // the panels tell the record the move reached
    writePanels(currentRecnumber(), recordCountText(), QStringLiteral("VIEW"));
}

void Form2::editEnded(const Place &place)
{
    editsHeld = false;
    setButtonsEnabled({Exit, Cnct, Edit, Add, QRY, Print}, true);
    setButtonsEnabled({Start, Ret, Upd, Quit, Sve, Cncl, Del}, false);
    // Reading the records again cannot lose anything now: failures are passed over.
    datacontrol.ReadOnly = true;
    (void)datacontrol.Refresh();
    returnTo(place);
    // Panels 2 and 4 are written afresh: after a deletion was undone or made
    // permanent they must still tell the truth.
    writePanels(currentRecnumber(), recordCountText(), QStringLiteral("VIEW"));
}

void Form2::saveEdits()
{
    const Place place = currentPlace();
    if (!commitEdits())
        return;

    editEnded(place);
}

void Form2::cancelEdits()
{
    const Place place = currentPlace();
    if (const Result<> s = dao::DBEngine::Rollback(); !s) {
        showFailure(QStringLiteral("The changes could not all be undone."), s.error());
        if (dao::DBEngine::inTransaction())
            return; // still open: the form stays in EDIT, and Cncl can be pressed again
    }

    editEnded(place);
}

void Form2::deleteRecord()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || !rs->hasCurrent()) {
        rt::MsgBox(QStringLiteral("There is no record to delete."));
        return;
    }
    if (rt::MsgBox(deleteQuestion(), rt::vbYesNo) != rt::vbYes)
        return;
    // The deletion belongs to the transaction Edit began: Sve makes it
    // permanent, Cncl brings the record back.
    if (const Result<> s = rs->Delete(); !s) {
        showFailure(QStringLiteral("The record could not be deleted; it is still in the database."), s.error());
        return;
    }
    editsHeld = true;
    moveAfterDelete();
}
