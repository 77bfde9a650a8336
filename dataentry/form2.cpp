/*
 * Sets up the fixed parts of the data-entry form: the template element of each control array, the
 * toolbar, the status bar and the event handlers, all in place before any project is built.
 * Form_Load disables the record buttons and then builds from the chosen project. Form_Unload ends
 * pending work before it unbinds and releases both data controls. The constructor registers the
 * lock-wait hourglass with the database layer, so every statement the form runs later can show it.
 */
#include "form2.h"

#include "toolbarbuttons.h"

#include "connection.h"
#include "entrytoolbar.h"
#include "pictures.h"
#include "toolbar.h"
#include "vbcolor.h"

#include <QApplication>
#include <QTimer>

using rt::ControlType;

namespace {

// The hourglass while a statement waits for another user's lock; it goes
// as soon as events run again (the wait has ended, or a message box opened).
void showLockWait()
{
    // Each setOverrideCursor needs its own restore. Without this flag, a second wait before the
    // timer fires would push a second cursor, and the hourglass would stay after the single
    // restore.
    static bool shown = false;
    if (shown)
        return;
    shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A zero-delay single shot runs only when the event loop turns again. That happens when the
    // waiting statement has returned, or when a message box runs its own loop.
    QTimer::singleShot(0, [] {
        QApplication::restoreOverrideCursor();
        shown = false;
    });
}

} // namespace

Form2::Form2()
    : rt::Form(QStringLiteral("Form2")),
      textb1(QStringLiteral("textb1"), ControlType::TextBox, this),
      deslabel1(QStringLiteral("deslabel1"), ControlType::Label, this),
      mltext1(QStringLiteral("mltext1"), ControlType::TextBox, this, {true}),
      mltextbutton1(QStringLiteral("mltextbutton1"), ControlType::CommandButton, this),
      comboxcombo(QStringLiteral("comboxcombo"), ControlType::ComboBox, this, {false, true}),
      listbox1(QStringLiteral("listbox1"), ControlType::ListBox, this),
      Image1(QStringLiteral("Image1"), ControlType::PictureBox, this),
      Check1(QStringLiteral("Check1"), ControlType::CheckBox, this),
      radframe(QStringLiteral("radframe"), ControlType::Frame, this),
      radio1(QStringLiteral("radio1"), ControlType::OptionButton, this),
      radiocap(QStringLiteral("radiocap"), ControlType::Label, this),
      datebox1(QStringLiteral("datebox1"), ControlType::DTPicker, this)
{
    setCaption(QStringLiteral("Korvel DataBase - User Control"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    setAutoFillBackground(true);

    datacontrol.setObjectName(QStringLiteral("datacontrol"));
    dataold.setObjectName(QStringLiteral("dataold"));

    setupTemplates();
    // Registered once here rather than on each load, so the first Refresh of any build already
    // shows the hourglass.
    dao::setLockWaitNotifier(&showLockWait);
    setupToolbar();
    setupStatusBar();

    radio1.Click = [this](int i) { radio1_Click(i); };
    radiocap.Change = [this](int i) { radiocap_Change(i); };
    mltextbutton1.Click = [this](int i) { mltextbutton1_Click(i); };

    // The same client size that clearbuild returns to, so a failed build leaves the form as it was
    // before any project was chosen.
    setClientSize(10035, 4950);
    centreOnScreen();
}

Form2::~Form2()
{
    // The bound elements go before the data controls that know them.
    datacontrol.unbindAll();
    dataold.unbindAll();
}

void Form2::setupTemplates()
{
    rt::Control *t = textb1.tmpl();
    t->Move(0, 0, 1215, 285);

    t = deslabel1.tmpl();
    t->setAutoSize(true);
    t->setFontName(QStringLiteral("MS Sans Serif"));
    t->setFontSize(8.25f);
    t->setFontBold(true);
    t->setCaption(QStringLiteral("Label1"));

    mltext1.tmpl()->Move(0, 0, 1635, 675);
    t = mltextbutton1.tmpl();
    t->setCaption(QStringLiteral("&Open"));
    t->Move(0, 0, 615, 315);

    t = comboxcombo.tmpl();
    t->setText(QStringLiteral("Combo1"));
    // The height is the combo box's own; the build sets no height.
    t->Move(0, 0, 1215, 315);

    listbox1.tmpl()->Move(0, 0, 1215, 840);

    t = Image1.tmpl();
    t->setAutoSize(true);
    t->setBorderStyle(0);
    t->setBackColor(rt::syscolor::WindowBackground);
    // The standard picture, as on the canvas: what an image shows when its
    // picture is missing from the database folder.
    t->setPicture(rt::pictures::programIcon(32));
    t->Move(0, 0, 480, 480);

    Check1.tmpl()->Move(0, 0, 1215, 255);
    radio1.tmpl()->Move(0, 0, 1215, 255);
    // groupoptionbuttons puts a button into a frame only when its Tag is not empty, so the
    // template carries no Tag of its own.
    radio1.tmpl()->Tag.clear();
    t = radiocap.tmpl();
    t->setCaption(QStringLiteral("0"));
    t->Move(0, 0, 1095, 255);
    t = radframe.tmpl();
    t->setBorderStyle(0);
    t->Move(0, 0, 1275, 855);

    t = datebox1.tmpl();
    t->setCustomFormat(QStringLiteral("dd/MM/yyyy"));
    t->Move(0, 0, 1515, 315);
}

void Form2::setupToolbar()
{
    Toolbar1 = new rt::Toolbar(QStringLiteral("Toolbar1"), this, 630, 16);
    for (const rt::Toolbar::ButtonDef &def : rt::entryToolbarButtons(16))
        Toolbar1->addButton(def);
    Toolbar1->ButtonClick = [this](int index) { Toolbar1_ButtonClick(index); };
    Toolbar1->ButtonMenuClick = [this](int index, int item) { Toolbar1_ButtonMenuClick(index, item); };
}

void Form2::setupStatusBar()
{
    StatusBar1 = new rt::StatusBar(QStringLiteral("StatusBar1"), this, 255);
    rt::addEntryStatusPanels(*StatusBar1, 6);
}

void Form2::Form_Load()
{
    disableRecordButtons();
    builddataform();
}

void Form2::Form_Unload()
{
    // A pending edit or new record is ended while the data control still holds its database;
    // releasing first would leave that work with nothing to end it on.
    endPendingWork();
    datacontrol.unbindAll();
    datacontrol.release();
    dataold.unbindAll();
    dataold.release();
}

Form2 *Form2::showModeless()
{
    Form2 *f = Form2Instance::get();
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}

rt::ControlArray *Form2::controlArray(const QString &name)
{
    // Every array of the form must be listed here. clearbuild and the design build look arrays up
    // by the names in the kinds table, and a missing name gives null.
    for (rt::ControlArray *a : {&textb1, &deslabel1, &mltext1, &mltextbutton1, &comboxcombo, &listbox1, &Image1,
                                &Check1, &radframe, &radio1, &radiocap, &datebox1}) {
        if (a->name() == name)
            return a;
    }
    return nullptr;
}

void Form2::disableRecordButtons()
{
    // From View to Last: everything but leaving and connecting waits for a
    // database, and the back-up waits for nothing.
    for (int i = toolbarbutton::View; i <= toolbarbutton::Last; ++i)
        Toolbar1->setButtonEnabled(i, false);
}
