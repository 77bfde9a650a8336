#pragma once

#include "datacontrol.h"
#include "result.h"
#include "commondialog.h"
#include "controlarray.h"
#include "form.h"

#include <functional>
#include <initializer_list>

#include <QSet>

namespace projectfile {
struct Design;
}

namespace rt {
class Toolbar;
class StatusBar;
} // namespace rt

// The data-entry form of both programs. It has no data controls of its own:
// every load builds it afresh from the chosen project file (builddataform),
// with one element of a control array per section of the file, each bound
// to the data control `datacontrol` on the project's table1.
class Form2 : public rt::Form
{
    Q_OBJECT

public:
    Form2();
    ~Form2() override;

    // Disables the buttons from View to Last and builds the form from `designfilepath`.
    void Form_Load();
    // Lets go of the databases, so that the files can be converted,
    // replaced or backed up while the form is not loaded.
    void Form_Unload();

    rt::Toolbar *Toolbar1 = nullptr;
    rt::StatusBar *StatusBar1 = nullptr;
    rt::CommonDialog CommnDialog1;

    dao::DataControl datacontrol;
    // Opened only by the update conversion, on the old database.
    dao::DataControl dataold;

    // The elements a build creates; element 0 of each is its template.
    rt::ControlArray textb1;
    rt::ControlArray deslabel1;
    rt::ControlArray mltext1;
    rt::ControlArray mltextbutton1;
    rt::ControlArray comboxcombo;
    rt::ControlArray listbox1;
    rt::ControlArray Image1;
    rt::ControlArray Check1;
    rt::ControlArray radframe;
    rt::ControlArray radio1;
    rt::ControlArray radiocap;
    rt::ControlArray datebox1;

    // The array of that name (as the kinds table names them), null for none.
    rt::ControlArray *controlArray(const QString &name);
    // The buttons from View to Last wait for a built form.
    void disableRecordButtons();

    // Tab goes through the built controls in reading order: top to bottom,
    // then left to right, by where each shows on the form.
    void setReadingOrder();
    // The cursor into the first control of that order that holds data (a
    // new record starts there).
    void focusFirstDataControl();

    // Reads the project file `designfilepath` and builds the form from it,
    // bound to its database, on the last record. Shows a message and leaves
    // the form empty when the project cannot be used.
    void builddataform();
    // Moves the records of <base>.mdb into the updated database
    // <base>.new.mdb and puts the result in place of <base>.mdb.
    void performupdate();
    // Run, when set, while the conversion's working copy stands open with
    // every record added and not yet committed: the moment in which tests
    // let another program act on the folder.
    static inline std::function<void()> onRecordsAdded;

    void Toolbar1_ButtonClick(int index);
    void Toolbar1_ButtonMenuClick(int index, int item);
    void radio1_Click(int index);
    void radiocap_Change(int index);
    // Sets an option button from its caption: chosen for "1", not chosen
    // for anything else.
    void showcaptionchoice(int index);
    // A caption the buttons themselves write: "1" (chosen), "0", or that of
    // an empty field.
    static bool isbuttoncaption(const QString &caption);
    void mltextbutton1_Click(int index);

    // Record printing: the record as text, an entry (data field and value)
    // for each bound control in the order of the controls' places on the
    // form; or an image of the form with the record. Button 12 and its menu
    // item 2 print the text, item 1 the image.
    static constexpr int formImageItem = 1;
    static constexpr int formTextItem = 2;
    void printformtext();
    void printformimage();
    // Fills `printfields` from row 1 and gives the number of entries.
    int collectprintfields();

    // Shows the form modeless, loading (and so building) it first when it
    // is not loaded.
    static Form2 *showModeless();

    // Back-up of projects (Bak): the two modal back-up dialogs; the form's
    // mode, record and pending work stay as they are.
    void showbackupdialogs();

    // --- Entry modes, record navigation and the status bar ---
    // (form2_modes.cpp, form2_navigation.cpp; button indexes in toolbarbuttons.h)
    //
    // The mode lives in the enabled buttons, panel 6, the data control's
    // read-only flag and record source, and what is pending (the engine's
    // transaction from Edit to Sve or Cncl, the new record from Add to Quit).

    // Sets the enabled flag of each listed toolbar button.
    void setButtonsEnabled(std::initializer_list<int> indexes, bool enabled);
    // Writes panels 2 (record number), 4 (number of records) and 6 (mode);
    // a null string leaves its panel as it is.
    void writePanels(const QString &recordNumber, const QString &recordCount = QString(),
                     const QString &mode = QString());
    // The current record's recnumber as the panels show it; "0" when there
    // is no current record or it has no number.
    QString currentRecnumber();
    // The number of records, as panel 4 shows it ("0" without a recordset).
    QString recordCountText();

    // Exit: in KRVUser the program ends at once; where the form has an
    // owner that must be asked first (the designer, with its save question),
    // its Exit is run instead, and the form goes on when that is cancelled.
    void exitProgram();
    static inline std::function<void()> ownersExit;

    void viewMode();
    void editMode();
    void addMode();
    void storeNewRecord(); // Upd
    void quitAdd();
    void saveEdits();      // Sve
    void cancelEdits();    // Cncl
    void deleteRecord();

    void goFirst();
    void goPrevious();
    void goNext();
    void goLast();
    // After a deletion: the record before the deleted one, or the one after
    // it when the first was deleted.
    void moveAfterDelete();

private:
    // "recnumber = <n>" for the current record; "" when it has no number.
    QString recnumberCriterion();
    // Where the form stands: the current record's row (0 when none) and
    // its position in the recordset (-1 when none).
    struct Place
    {
        qint64 row = 0;
        int position = -1;
    };
    Place currentPlace();
    // Back to a record after a Refresh: by its row, or by its position
    // when it is gone.
    void returnTo(const Place &place);
    // A failed step of a mode change: back to VIEW on the record it started
    // from, with the panels telling the truth.
    void backToView(const Place &place);
    void resetOptionCaptions();
    // Stores what was typed in EDIT and commits the transaction; false (with
    // a message) when what was typed or the database refused the store, the
    // form staying in EDIT.
    bool commitEdits();
    // Stores what is typed and commits; the message says why not. *kept is
    // false when the database undid the changes on its own.
    Result<> storeAndCommit(bool *kept);
    // Closing the window: with typing not stored, asks whether to store it
    // first (form2_closebox.cpp). True when the window may close.
    bool mayClose();
    // Tells the first value typed that cannot be stored (keys that make no
    // date); true when there is one, which then has the cursor.
    bool refusedTyping();
    // A bound control's value was changed by the user since it was shown.
    bool anyTyped() const;
    // A move stores what was typed first: false (told) when it cannot be.
    bool mayLeaveRecord(bool typed);
    // Upd's store of the pending new record; false (told) when refused.
    bool storePendingRecord();
    // Tells the number a new record was stored under when the one fixed for
    // it was found taken.
    void tellRenumbered(const QVariant &asked, qlonglong stored);
    // What the controls showed when the pending new record was opened, to
    // tell whether anything was typed into it since.
    void noteNewRecordShown();
    bool typedIntoNewRecord() const;
    QList<QVariant> newRecordShown;
    // In EDIT, what a move or Del stored in the transaction, not yet saved.
    bool editsHeld = false;
    void moveFailed(bool typed, const QString &which, const QString &why);
    // Locks the bound controls (VIEW), and always those naming a field that
    // table1 lacks.
    void lockBoundControls(bool locked);
    // The fields the form's controls name that table1 lacks; *fieldless
    // gets the controls that name none, as kind and number ("TextBox 2"),
    // but for option buttons, whose click then stores nothing.
    QStringList findunstorable(QStringList *fieldless);
    QSet<rt::Control *> unstorable;
    // True while a button is chosen because the record shown holds "1" for it.
    bool m_showingRecordChoice = false;
    // Sve's and Cncl's way back to VIEW once the transaction has ended: on
    // the record that was current.
    void editEnded(const Place &place);
    // Ends what is pending when the form goes away in EDIT or ADD.
    void endPendingWork();
    void showFailure(const QString &what, const QString &why);
    // --- end of entry modes ---

public:
    // --- Query by form (form2_query.cpp) ---
    // QRY (enterquery) empties the form for the criteria, Start
    // (querybyform) shows the records that meet the filled controls, Ret
    // (returnfromquery) shows the whole table again on the record that was
    // current in the result.
    void enterquery();
    void querybyform();
    void returnfromquery();
    // The record source of the empty form: a condition no record meets.
    QString blankquery();
    // The filled controls' conditions joined by AND, "" when none is filled.
    Result<QString> querycriteria();

private:
    // Sets the record source and refreshes; on failure the record source is
    // put back, as the recordset shown is still the old one.
    Result<> showrecordsource(const QString &source);
    // --- end of query by form ---

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // The shown controls that Tab reaches, in reading order; `dataOnly`
    // leaves out those that hold no data (a long text's Open button).
    QList<QWidget *> readingOrder(bool dataOnly);
    void setupTemplates();
    void setupToolbar();
    void setupStatusBar();

    // Each fault of a project that leaves the form empty, with its message.
    QString checkdesign(const projectfile::Design &d) const;
    // Returns the paths of the pictures that did not load.
    QStringList loadelements(const projectfile::Design &d);
    void groupoptionbuttons();
    void showlastrecord();
    // Back to the form as it is before a project is chosen.
    void clearbuild();
    void buildfailed(const QString &message);

    // The conversion's steps; each failure is a message, with both files left as they were.
    Result<> convertrecords(const QString &oldPath, const QString &workPath);
};

using Form2Instance = rt::FormInstance<Form2>;
