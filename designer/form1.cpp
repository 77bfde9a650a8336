/*
 * Builds the design canvas and answers questions about what is placed on it. The constructor sets
 * up each control array's template element (size, locking, mouse capture, font, picture), the grid
 * and selection-box line arrays, a reference toolbar and status bar, and the common dialog's
 * defaults, then wires the handlers. The other methods find arrays by name, count placed controls,
 * check the control and index limits before a control is placed, and unload placed elements
 * together with their companions. A static pointer records the latest canvas made, which other
 * code reaches through current().
 */
#include "form1.h"

#include "controlkinds.h"
#include "module1.h"
#include "canvasstate.h"
#include "dialogs.h"
#include "projectfile.h"
#include "entrytoolbar.h"
#include "pictures.h"
#include "toolbar.h"
#include "vbcolor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

using namespace Module1;
using rt::ControlType;

namespace {
// A function-local static, so the pointer exists before first use; as a QPointer it becomes null
// by itself once its Form1 is destroyed.
QPointer<Form1> &currentCanvas()
{
    static QPointer<Form1> c;
    return c;
}
} // namespace

Form1::Form1()
    : rt::Form(QStringLiteral("Form1")),
      textb1(QStringLiteral("textb1"), ControlType::TextBox, this),
      deslabel1(QStringLiteral("deslabel1"), ControlType::Label, this),
      mltextframe1(QStringLiteral("mltextframe1"), ControlType::Frame, this),
      mltext1(QStringLiteral("mltext1"), ControlType::TextBox, mltextframe1.tmpl()->widget(), {true}),
      mltextbutton1(QStringLiteral("mltextbutton1"), ControlType::CommandButton, mltextframe1.tmpl()->widget()),
      combox1(QStringLiteral("combox1"), ControlType::Image, this),
      comboboxlabel(QStringLiteral("comboboxlabel"), ControlType::Label, this),
      comboxcombo(QStringLiteral("comboxcombo"), ControlType::ComboBox, this),
      listbox1(QStringLiteral("listbox1"), ControlType::ListBox, this),
      Image1(QStringLiteral("Image1"), ControlType::PictureBox, this),
      Check1(QStringLiteral("Check1"), ControlType::CheckBox, this),
      radio1(QStringLiteral("radio1"), ControlType::OptionButton, this),
      radiocap(QStringLiteral("radiocap"), ControlType::Label, this),
      radframe(QStringLiteral("radframe"), ControlType::Frame, this),
      datebox1(QStringLiteral("datebox1"), ControlType::DTPicker, this),
      vertgridline(QStringLiteral("vertgridline"), this),
      horizgridline(QStringLiteral("horizgridline"), this),
      radselhor(QStringLiteral("radselhor"), ControlType::Line, this),
      radselvert(QStringLiteral("radselvert"), ControlType::Line, this)
{
    // A newer canvas replaces any earlier one as current().
    currentCanvas() = this;
    setCaption(QStringLiteral("Design Form"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    setAutoFillBackground(true);

    // The templates every placed element copies.
    rt::Control *t = textb1.tmpl();
    t->setLocked(true);
    t->setEatsMouse(true);
    t->Move(0, 0, 1515, 315);

    t = deslabel1.tmpl();
    t->setAutoSize(true);
    t->setFontName(QStringLiteral("MS Sans Serif"));
    t->setFontSize(8.25f);
    t->setFontBold(true);
    t->setCaption(QStringLiteral("MyLabel"));
    t->Move(0, 0, 720, 195);

    mltextframe1.tmpl()->Move(0, 0, 2415, 735);
    t = mltext1.tmpl();
    t->setLocked(true);
    t->setEatsMouse(true);
    t->Move(0, 0, 1635, 675);
    t = mltextbutton1.tmpl();
    t->setCaption(QStringLiteral("&Open"));
    t->setEatsMouse(true);
    t->Move(0, 0, 615, 315);

    t = combox1.tmpl();
    t->setStretch(true);
    t->setPicture(rt::pictures::dropDownSample());
    t->Move(0, 0, 1665, 330);
    t = comboboxlabel.tmpl();
    t->setAutoSize(true);
    t->setBackColor(rt::syscolor::WindowBackground);
    t->setCaption(QStringLiteral("combox box"));
    t = comboxcombo.tmpl();
    t->setText(QStringLiteral("Combo1"));
    t->Move(0, 0, 615, 315);

    t = listbox1.tmpl();
    t->setEatsMouse(true);
    t->Move(0, 0, 1635, 840);

    t = Image1.tmpl();
    t->setAutoSize(true);
    t->setBorderStyle(0);
    t->setBackColor(rt::syscolor::WindowBackground);
    t->setForeColor(rt::syscolor::WindowText);
    t->setPicture(rt::pictures::programIcon(32));
    t->Move(0, 0, 480, 480);

    Check1.tmpl()->Move(0, 0, 1635, 255);
    radio1.tmpl()->Move(0, 0, 1695, 195);
    // Radio-button elements start with an empty Tag.
    radio1.tmpl()->Tag.clear();
    t = radiocap.tmpl();
    t->setCaption(QStringLiteral("0"));
    t->Move(0, 0, 1095, 255);
    t = radframe.tmpl();
    t->setBorderStyle(0);
    t->Move(0, 0, 1275, 855);
    t = datebox1.tmpl();
    t->setEatsMouse(true);
    t->Move(0, 0, 1515, 315);

    for (rt::LineArray *grid : {&vertgridline, &horizgridline}) {
        grid->tmpl()->setLineStyle(3);
        grid->tmpl()->setBorderColor(rt::syscolor::WindowBackground);
    }
    for (rt::ControlArray *box : {&radselhor, &radselvert}) {
        box->tmpl()->setLineStyle(4);
        box->tmpl()->setBorderColor(rt::syscolor::WindowText);
        // Element 1 of each selection-box array is loaded here, so the box has a line in each
        // direction from the start; its line style is set on it directly as well as on the
        // template.
        box->Load(1);
        box->at(1)->setLineStyle(4);
    }

    // The data-entry form's toolbar and status bar, for reference only.
    Toolbar1 = new rt::Toolbar(QStringLiteral("Toolbar1"), this, 630, 16);
    for (auto def : rt::entryToolbarButtons(16)) {
        def.tooltip.clear(); // the toolbar's own tooltip says what the copy is for
        Toolbar1->addButton(def);
    }
    Toolbar1->setToolTip(QStringLiteral(
        "This Toolbar is for reference only. None of these buttons are selectable during the Design phase."));
    // The copy can be seen but its buttons cannot be used.
    Toolbar1->setInert(true);
    StatusBar1 = new rt::StatusBar(QStringLiteral("StatusBar1"), this, 255);
    // The reference copy shows the record number and count, not the mode.
    rt::addEntryStatusPanels(*StatusBar1, 4);

    cmmndialog1.FontName.clear();
    cmmndialog1.FontSize = 10;
    cmmndialog1.FontBold = false;
    cmmndialog1.FontItalic = false;
    cmmndialog1.Color = rt::syscolor::WindowText;

    // Each resize lays the grid out again for the new size.
    onResize = [this] { redrawgrid(); };
    wireHandlers();
}

Form1::~Form1()
{
    // Clears the pointer only if it still names this canvas, so destroying an older canvas leaves
    // a newer one reachable.
    if (currentCanvas() == this)
        currentCanvas() = nullptr;
}

Form1 *Form1::current()
{
    return currentCanvas();
}

void Form1::Form_Load()
{
    firstgrid();
    // attrcancel is shared with the properties dialog through the program-wide exchange, so it is
    // reset each time the canvas loads.
    attrcancel = 0;
}

void Form1::paintEvent(QPaintEvent *e)
{
    // The base paints the background first; the grid lines go on top of it, and child widgets
    // paint over the parent, so the grid shows behind the placed controls.
    rt::Form::paintEvent(e);
    QPainter p(this);
    vertgridline.paint(p, e->rect());
    horizgridline.paint(p, e->rect());
}

void Form1::setPopupMenu(QMenu *menu, QAction *optionsItem)
{
    m_popup = menu;
    m_optionsItem = optionsItem;
}

rt::ControlArray *Form1::arrayOf(const rt::Control *c)
{
    if (!c)
        return nullptr;
    rt::ControlArray *a = controlArray(c->arrayName());
    // The array is returned only if its element at the control's index is that very control; a
    // control whose array name matches but which is not that element gets null.
    return a && a->at(c->index()) == c ? a : nullptr;
}

QList<rt::ControlArray *> Form1::canvasParts(const KindInfo &kind)
{
    QList<rt::ControlArray *> parts;
    for (const QString &name : kind.canvasParts)
        parts << controlArray(name);
    return parts;
}

void Form1::clearform()
{
    for (const KindInfo &kind : allkinds()) {
        const QList<rt::ControlArray *> parts = canvasParts(kind);
        // bound is the highest UBound over all of the kind's parts; for example, parts with UBound
        // 3 and 5 give 5. The loop starts at 1, so element 0, the template, is never unloaded.
        int bound = 0;
        for (const rt::ControlArray *a : parts)
            bound = std::max(bound, a->UBound());
        // An element goes with its companions; a hole in the visible array
        // has none to take.
        const rt::ControlArray *visible = controlArray(kind.canvasArray);
        for (int n = 1; n <= bound; ++n) {
            // An index missing from the visible array is skipped, even if a companion array still
            // has an element there.
            if (!visible->exists(n))
                continue;
            for (rt::ControlArray *a : parts)
                a->Unload(n);
        }
    }
}

bool Form1::hasplacedcontrols() const
{
    return placedcount() > 0;
}

int Form1::placedcount() const
{
    int n = 0;
    // Only the visible array of each kind is counted; companions such as mltext1 or radiocap are
    // left out, so a multi-line text box counts once, not three times.
    for (const rt::ControlArray *a : {&textb1, &deslabel1, &mltextframe1, &combox1, &listbox1, &Image1, &Check1,
                                      &radio1, &radframe, &datebox1})
        n += int(a->indexes().size());
    return n;
}

QString Form1::controllimitmessage()
{
    return QStringLiteral("The form already holds %1 controls (option-group frames included), the most that one "
                          "form can show. Please delete a control before you place another.")
        .arg(projectfile::maxControls);
}

QString Form1::indexlimitmessage(controlkind kind)
{
    const QString name = kindinfo(kind).shownName;
    // Option-group frames are drawn rather than placed, so the message uses "drawn" and "draw" for
    // them.
    const bool drawn = kind == controlkind::radioframe;
    // The first arg call fills %1 and %2; the later calls fill %3 with the highest index and %4
    // with the verb. For a group frame this reads "...can be drawn..." and "...before you draw
    // another".
    return QStringLiteral("No other %1 can be %2: this form's %1 controls are numbered up to %3, the highest "
                          "number a control can have. Save the design and open it again, which numbers the "
                          "controls of each kind from 1, or delete the %1 numbered %3, before you %4 another.")
        .arg(name, drawn ? QStringLiteral("drawn") : QStringLiteral("placed"))
        .arg(rt::maxElementIndex)
        .arg(drawn ? QStringLiteral("draw") : QStringLiteral("place"));
}

bool Form1::nextindexfits(controlkind kind)
{
    // A new element takes the index one above the highest; deleting the
    // ones below it leaves that index climbing.
    return controlArray(kindinfo(kind).canvasArray)->UBound() < rt::maxElementIndex;
}

bool Form1::roomforcontrol(controlkind kind)
{
    // Open refuses a file of more controls than this, so a design beyond it
    // could be saved but never opened again.
    if (placedcount() >= projectfile::maxControls) {
        // The whole-form count is checked before the kind's index, so at the control limit only
        // that message is shown.
        rt::MsgBox(controllimitmessage());
        return false;
    }
    if (!nextindexfits(kind)) {
        rt::MsgBox(indexlimitmessage(kind));
        return false;
    }
    return true;
}

rt::ControlArray *Form1::controlArray(const QString &name)
{
    // Only placed-control arrays and their companions are searched; the grid and selection-box
    // arrays are not in the list, so their names give null.
    for (rt::ControlArray *a : {&textb1, &deslabel1, &mltextframe1, &mltext1, &mltextbutton1, &combox1,
                                &comboboxlabel, &comboxcombo, &listbox1, &Image1, &Check1, &radio1, &radiocap,
                                &radframe, &datebox1}) {
        if (a->name() == name)
            return a;
    }
    return nullptr;
}
