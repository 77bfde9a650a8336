#pragma once

#include "common/dao/datacontrol.h"
#include "common/runtime/commondialog.h"
#include "common/runtime/controlarray.h"
#include "common/runtime/form.h"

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

    // Disables buttons 4 to 24 and builds the form from `designfilepath`.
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

    // Reads the project file `designfilepath` and builds the form from it,
    // bound to its database, on the last record. Shows a message and leaves
    // the form empty when the project cannot be used.
    void builddataform();
    // Moves the records of <base>.mdb into the updated database
    // <base>.new.mdb and puts the result in place of <base>.mdb.
    void performupdate();

    void Toolbar1_ButtonClick(int index);
    void Toolbar1_ButtonMenuClick(int index, int item);
    void radio1_Click(int index);
    void radiocap_Change(int index);
    void mltextbutton1_Click(int index);

    // Record printing: the record as text, an entry (data field and value)
    // for each bound control in the order of the controls' places on the
    // form; or an image of the form with the record. Button 12 and its menu
    // item 2 print the text, item 1 the image.
    static constexpr int printButton = 12;
    static constexpr int formImageItem = 1;
    static constexpr int formTextItem = 2;
    void printformtext();
    void printformimage();
    // Fills `printfields` from row 1 and gives the number of entries.
    int collectprintfields();

    // Shows the form modeless, loading (and so building) it first when it
    // is not loaded.
    static Form2 *showModeless();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void setupTemplates();
    void setupToolbar();
    void setupStatusBar();

    // Each fault of a project that leaves the form empty, with its message.
    QString checkdesign(const projectfile::Design &d) const;
    void loadelements(const projectfile::Design &d);
    void groupoptionbuttons();
    void showlastrecord();
    // Back to the form as it is before a project is chosen.
    void clearbuild();
    void buildfailed(const QString &message);

    // The conversion's steps; each failure is a message, with both files left as they were.
    QString convertrecords(const QString &oldPath, const QString &workPath);
};

using Form2Instance = rt::FormInstance<Form2>;
