#include "form2.h"

#include "toolbar.h"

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
    if (!mode.isNull())
        StatusBar1->setPanelText(panelMode, mode);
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
    if (const Result<> s = rs->MoveFirst(); !s) {
        showFailure(movedAwayFailure(), s.error());
        return;
    }
    writePanels(currentRecnumber());
}

void Form2::goPrevious()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs || rs->BOF())
        return;
    if (const Result<> s = rs->MovePrevious(); !s) {
        showFailure(movedAwayFailure(), s.error());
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
    if (const Result<> s = rs->MoveNext(); !s) {
        showFailure(movedAwayFailure(), s.error());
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
    if (const Result<> s = rs->MoveLast(); !s) {
        showFailure(movedAwayFailure(), s.error());
        return;
    }
    writePanels(currentRecnumber());
}

void Form2::moveAfterDelete()
{
    dao::Recordset *rs = datacontrol.recordset();
    if (!rs)
        return;
    // The count of the records left goes with every deletion; with none left
    // there is no record to show or to number.
    if (rs->RecordCount() == 0) {
        writePanels(QStringLiteral("0"), QStringLiteral("0"));
        return;
    }
    // The deletion is done; the panels tell the record the moves reached.
    (void)rs->MovePrevious();
    if (rs->BOF())
        (void)rs->MoveNext();
    writePanels(currentRecnumber(), recordCountText());
}
