#include "form2.h"

#include "toolbar.h"

#include "boundcontrol.h"

// Moving through the records, and the status bar that tells where the user
// stands. A move works on whatever the data control holds (the table, or a
// query's result) and keeps no position of its own: the position is the
// recordset's current record. A move its test stops does nothing at all,
// not even a panel write.

namespace {

constexpr int panelRecordNumber = 2;
constexpr int panelRecordCount = 4;
constexpr int panelMode = 6;

QString movedAwayFailure()
{
    return QStringLiteral("The changes to this record could not be stored, so the form stays on it.");
}

} // namespace

bool Form2::anyTyped() const
{
    for (const dao::BoundControl *c : datacontrol.boundControls()) {
        if (c->boundChanged())
            return true;
    }
    return false;
}

void Form2::setButtonsEnabled(std::initializer_list<int> indexes, bool enabled)
{
    for (int index : indexes)
        Toolbar1->setButtonEnabled(index, enabled);
}

void Form2::writePanels(const QString &recordNumber, const QString &recordCount, const QString &mode)
{
    if (!recordNumber.isNull())
        StatusBar1->setPanelText(panelRecordNumber, recordNumber);
    if (!recordCount.isNull())
        StatusBar1->setPanelText(panelRecordCount, recordCount);
    if (!mode.isNull()) {
        StatusBar1->setPanelText(panelMode, mode);
        // Every mode is entered through here: in VIEW the bound controls
        // show their values, which can be selected and copied, but take no
        // typing that the next move would drop.
        lockBoundControls(mode == QLatin1String("VIEW"));
    }
}

void Form2::lockBoundControls(bool locked)
{
    for (rt::ControlArray *a : {&textb1, &mltext1, &comboxcombo, &listbox1, &Check1, &radio1, &datebox1}) {
        for (int i : a->indexes()) {
            if (rt::Control *c = a->at(i))
                c->setLocked(locked || unstorable.contains(c));
        }
    }
}

QString Form2::currentRecnumber()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || !rs->hasCurrent())
        return QStringLiteral("0");
    const QVariant number = rs->value(QStringLiteral("recnumber"));
    if (!number.isValid() || number.isNull())
        return QStringLiteral("0");
    return number.toString();
}

QString Form2::recordCountText()
{
    dao::Recordset *rs = datacontrol.recordset();
    return QString::number(rs ? rs->RecordCount() : 0);
}

void Form2::goFirst()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || rs->BOF())
        return;
    const bool typed = anyTyped();
    if (!mayLeaveRecord(typed))
        return;
    if (const Result<> s = rs->MoveFirst(); !s) {
        moveFailed(typed, QStringLiteral("first"), s.error());
        return;
    }
    writePanels(currentRecnumber());
}

void Form2::goPrevious()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || rs->BOF())
        return;
    const bool typed = anyTyped();
    if (!mayLeaveRecord(typed))
        return;
    if (const Result<> s = rs->MovePrevious(); !s) {
        moveFailed(typed, QStringLiteral("previous"), s.error());
        return;
    }
    // Past the first record: back onto it (where that fails, BOF shows in the panels).
    if (rs->BOF())
        (void)rs->MoveNext();
    writePanels(currentRecnumber());
}

void Form2::goNext()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || rs->isEOF())
        return;
    const bool typed = anyTyped();
    if (!mayLeaveRecord(typed))
        return;
    if (const Result<> s = rs->MoveNext(); !s) {
        moveFailed(typed, QStringLiteral("next"), s.error());
        return;
    }
    // Past the last record: back onto it (where that fails, EOF shows in the panels).
    if (rs->isEOF())
        (void)rs->MovePrevious();
    writePanels(currentRecnumber());
}

void Form2::goLast()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || rs->isEOF())
        return;
    const bool typed = anyTyped();
    if (!mayLeaveRecord(typed))
        return;
    if (const Result<> s = rs->MoveLast(); !s) {
        moveFailed(typed, QStringLiteral("last"), s.error());
        return;
    }
    writePanels(currentRecnumber());
}

bool Form2::mayLeaveRecord(bool typed)
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!typed || !rs || rs->readOnly())
        return true;
    if (refusedTyping())
        return false;
    // The move stores the typing in EDIT's transaction: saved only by Sve.
    editsHeld = true;
    return true;
}

void Form2::moveFailed(bool typed, const QString &which, const QString &why)
{
    if (typed) {
        showFailure(movedAwayFailure(), why);
        return;
    }
    // Nothing was typed: the record could not be read, and the form still
    // shows the one it was on, which panel 2 names.
    showFailure(QStringLiteral("The %1 record could not be read, so the form stays on record number %2.")
                    .arg(which, currentRecnumber()),
                why);
}

void Form2::moveAfterDelete()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs)
        return;
    // The count of the records left goes with every deletion; with none left
    // there is no record to show or to number.
    if (rs->RecordCount() == 0) {
        // The controls show no record either, as the panels say.
        for (dao::BoundControl *c : datacontrol.boundControls()) {
            c->setBoundValue(QVariant());
            c->setBoundChanged(false);
        }
        writePanels(QStringLiteral("0"), QStringLiteral("0"));
        return;
    }
    // The deletion is done; the panels tell the record the moves reached.
    (void)rs->MovePrevious();
    if (rs->BOF())
        (void)rs->MoveNext();
    writePanels(currentRecnumber(), recordCountText());
}
