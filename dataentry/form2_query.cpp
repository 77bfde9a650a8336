#include "form2.h"

#include "toolbarbuttons.h"

#include "controlkinds.h"
#include "jetselect.h"
#include "module1.h"
#include "dialogs.h"
#include "toolbar.h"


// Query by form. QRY empties the form; the user types or picks values into
// the same bound controls that show the records; Start makes one condition
// of each filled control and shows the records that meet them all; Ret shows
// the whole table again on the record the user was on. The query keeps
// nothing of its own: the criteria are the controls' contents, the result is
// the data control's recordset, and the mode is the record source, the
// enabled buttons and panel 6. The data control stays read-only throughout,
// as VIEW left it, so no query action can change the database.

using namespace Module1;
using dao::JetSelect;
using namespace toolbarbutton;

namespace {

QString noRecordsFound()
{
    return QStringLiteral("There are no records matching your search criteria.");
}

QString searchFailed()
{
    return QStringLiteral("The search could not be run, so the form stays in QUERY mode.");
}

// The empty form's condition compares a field's name with these digits as
// two texts, which no record can meet.
const QString blankDigits = QStringLiteral("355490490355");

int kindcount(controlkind kind)
{
    switch (kind) {
    case controlkind::textbox: return textboxcount;
    case controlkind::multilinetext: return multilinecount;
    case controlkind::combobox: return comboboxcount;
    case controlkind::listbox: return listboxcount;
    case controlkind::checkbox: return checkboxcount;
    case controlkind::radiobutton: return radiocount;
    case controlkind::calendar: return calendarcount;
    default: return 0;
    }
}

// The condition one element gives on its field, "" when it is not filled.
// A typed text is a Jet pattern, its wildcards working as the help says, in
// a literal whose quotes are doubled (so nothing typed can end it); the
// translation binds it as a value.
QString condition(controlkind kind, const rt::Control &c)
{
    const QString field = QLatin1Char('[') + c.DataField + QLatin1Char(']');
    const auto like = [&](const QString &pattern) {
        return field + QStringLiteral(" LIKE ") + JetSelect::quoted(pattern);
    };
    switch (kind) {
    case controlkind::textbox:
    case controlkind::combobox:
        if (c.Text().isEmpty())
            return {};
        return like(c.Text() + QLatin1Char('*'));
    case controlkind::multilinetext:
    case controlkind::listbox:
        if (c.Text().isEmpty())
            return {};
        return like(QLatin1Char('*') + c.Text() + QLatin1Char('*'));
    case controlkind::checkbox:
        // Unticked and grey ask for nothing: no criterion can ask for false.
        return c.Value() == 1 ? field + QStringLiteral(" = -1") : QString();
    case controlkind::radiobutton:
        return c.Caption() == QLatin1String("1") ? field + QStringLiteral(" = '1'") : QString();
    case controlkind::calendar: {
        // A picker without a value asks for nothing; a date asks for its
        // day: the first 10 characters of the value as the database holds it.
        const QDateTime d = c.dateValue();
        if (!d.isValid())
            return {};
        return like(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).left(10) + QLatin1Char('*'));
    }
    default:
        return {};
    }
}

// Why the engine cannot read the pattern of what was typed into a text
// element (an unclosed `[`), "" when it can or the element takes no text.
QString typedPatternProblem(controlkind kind, const rt::Control &c)
{
    switch (kind) {
    case controlkind::textbox:
    case controlkind::combobox:
    case controlkind::multilinetext:
    case controlkind::listbox:
        return JetSelect::patternProblem(c.Text());
    default:
        return {};
    }
}

} // namespace

QString Form2::blankquery()
{
    // The name of the field at position 1; a table1 of one column has none,
    // and an empty text serves as well. Should the name be the digits
    // themselves, the empty text keeps the form empty all the same.
    QString name;
    if (const dao::Recordset *rs = datacontrol.recordset())
        name = rs->fieldName(1);
    if (name == blankDigits)
        name.clear();
    return QStringLiteral("SELECT * FROM table1 WHERE %1 = %2").arg(JetSelect::quoted(name), JetSelect::quoted(blankDigits));
}

Result<QString> Form2::querycriteria()
{
    QStringList conditions;
    for (const KindInfo *kind : fieldkindinfo()) {
        rt::ControlArray *elements = controlArray(kind->formDataArray);
        for (int i = 1; elements && i <= kindcount(kind->kind); ++i) {
            const rt::Control *c = elements->at(i);
            // A control without a field asks nothing of the records.
            if (!c || c->DataField.isEmpty())
                continue;
            const QString cond = condition(kind->kind, *c);
            if (cond.isEmpty())
                continue;
            // A name in brackets cannot hold a closing bracket; such a name
            // (never one the designer gives) must not end its brackets early.
            // It stops only a search that asks something of its control.
            if (c->DataField.contains(QLatin1Char(']')))
                return fail(QStringLiteral("The field name \"%1\" cannot be used in a search.").arg(c->DataField));
            if (const QString problem = typedPatternProblem(kind->kind, *c); !problem.isEmpty())
                return fail(QStringLiteral("The text typed in %1, %2, cannot be searched for: %3.")
                                .arg(c->DataField, c->Text(), problem));
            conditions.append(cond);
        }
    }
    return conditions.join(QStringLiteral(" AND "));
}

Result<> Form2::showrecordsource(const QString &source)
{
    const QString before = datacontrol.RecordSource;
    datacontrol.RecordSource = source;
    const Result<> s = datacontrol.Refresh();
    if (!s)
        datacontrol.RecordSource = before; // the recordset shown is still the one before
    return s;
}

void Form2::enterquery()
{
    if (const Result<> s = showrecordsource(blankquery()); !s) {
        showFailure(QStringLiteral("The form cannot be emptied for a search."), s.error());
        return;
    }
    setButtonsEnabled({Exit, Cnct, View, Edit, Add}, false);
    setButtonsEnabled({Start, Ret}, true);
    setButtonsEnabled({Print, Upd, Quit, Sve, Cncl, Del, First, Prev, Next, Last}, false);
    // Every option button starts unchosen; each caption write raises its
    // Change handler, which clears the button.
    for (int i = 1; i <= radio1.UBound(); ++i) {
        rt::Control *button = radio1(i);
        if (!button)
            continue;
        button->setValue(0);
        if (rt::Control *cap = radiocap(i))
            cap->setCaption(QStringLiteral("0"));
    }
    writePanels(QString(), QString(), QStringLiteral("QUERY"));
}

void Form2::querybyform()
{
    // Keys that make no date ask for no date: the user is told, not searched for.
    if (refusedTyping())
        return;
    const Result<QString> criteria = querycriteria();
    if (!criteria) {
        showFailure(searchFailed(), criteria.error());
        return;
    }
    if (criteria->isEmpty()) {
        rt::MsgBox(noRecordsFound());
        return;
    }
    if (const Result<> s = showrecordsource(QStringLiteral("SELECT * FROM table1 WHERE ") + *criteria); !s) {
        showFailure(searchFailed(), s.error());
        return;
    }
    dao::Recordset *rs = datacontrol.recordset();
    if (rs->BOF() && rs->isEOF()) {
        rt::MsgBox(noRecordsFound());
        return;
    }
    // The result is shown from the record the moves reached; the panels say which.
    (void)rs->MoveLast();
    (void)rs->MoveFirst();
    if (rs->RecordCount() == 0) {
        rt::MsgBox(noRecordsFound());
        return;
    }
    writePanels(currentRecnumber(), recordCountText());
    Toolbar1->setButtonEnabled(Start, false);
    if (rs->RecordCount() > 1)
        setButtonsEnabled({First, Prev, Next, Last}, true);
}

void Form2::returnfromquery()
{
    // The record the user is on in the result, by its number; none in the
    // empty form, after a search that found nothing, or on a record without
    // a number.
    QString criterion;
    if (dao::Recordset *rs = datacontrol.recordset(); rs && rs->RecordCount() != 0)
        criterion = recnumberCriterion();

    if (const Result<> s = showrecordsource(QStringLiteral("table1")); !s) {
        showFailure(QStringLiteral("The whole table cannot be shown again, so the form stays in QUERY mode."),
                    s.error());
        return;
    }
    setButtonsEnabled({Exit, Cnct, View, Edit, Add}, true);
    setButtonsEnabled({Start, Ret}, false);
    setButtonsEnabled({Print}, true);
    setButtonsEnabled({Upd, Quit, Sve, Cncl, Del}, false);
    setButtonsEnabled({First, Prev, Next, Last}, true);

    dao::Recordset *rs = datacontrol.recordset();
    // The whole table is shown again whatever record the moves reach; the
    // panels tell which.
    if (!criterion.isEmpty()) {
        (void)rs->MoveLast();
        (void)rs->MoveFirst();
        (void)rs->FindFirst(criterion);
    } else {
        (void)rs->MoveLast();
    }
    // The record shown: the one found (the first of its number), or the
    // table's last; "0" and "0" when the table holds none.
    writePanels(currentRecnumber(), recordCountText(), QStringLiteral("VIEW"));
}
