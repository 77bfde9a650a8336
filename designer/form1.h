#pragma once

#include "commondialog.h"
#include "controlarray.h"
#include "form.h"
#include "kinds.h"
#include "linearray.h"

#include <memory>

struct KindInfo;
class QMenu;
class QAction;

namespace rt {
class Toolbar;
class StatusBar;
} // namespace rt

// The design canvas: the design itself. Every placed control is an element
// of one of its control arrays (element 0 of each is an invisible template);
// the project writer, the reader and the database builder walk these arrays.
class Form1 : public rt::Form
{
    Q_OBJECT

public:
    Form1();
    ~Form1() override;

    // The designer's one canvas (the latest made), or nullptr.
    static Form1 *current();

    // The array of that name (as the kinds table names them), null for none.
    rt::ControlArray *controlArray(const QString &name);

    // Placed controls, by kind, with their companions at the same index.
    rt::ControlArray textb1;
    rt::ControlArray deslabel1;
    rt::ControlArray mltextframe1;
    rt::ControlArray mltext1;
    rt::ControlArray mltextbutton1;
    rt::ControlArray combox1;
    rt::ControlArray comboboxlabel;
    rt::ControlArray comboxcombo;
    rt::ControlArray listbox1;
    rt::ControlArray Image1;
    rt::ControlArray Check1;
    rt::ControlArray radio1;
    rt::ControlArray radiocap;
    rt::ControlArray radframe;
    rt::ControlArray datebox1;

    // The grid, painted by the canvas behind its controls, and the
    // option-group selection box, drawn over them.
    rt::LineArray vertgridline;
    rt::LineArray horizgridline;
    rt::ControlArray radselhor;
    rt::ControlArray radselvert;

    rt::Toolbar *Toolbar1;
    rt::StatusBar *StatusBar1;
    rt::CommonDialog cmmndialog1;

    // Lays out the grid and clears attrcancel.
    void Form_Load();

    // Empties the canvas kind by kind, keeping every template.
    void clearform();
    // Shows the grid for the current size and grid spacing.
    void redrawgrid();

    // Placing new controls.
    void addtextbox();
    void addlabel();
    void addmultilinetext();
    void addcombobox();
    void addlistbox();
    void addimage();
    void addcheckbox();
    void addradiobutton();
    void addcalendar();

    // The canvas popup's commands, for the control last right-clicked.
    void editselected();
    void deleteselected();

    // Waits for a process up to a limit (0xFFFFFFFF: without one).
    bool WaitForProcess(qint32 taskid, quint32 milliseconds);

    // The popup menu the canvas shows on a right press (designform's hidden menu).
    void setPopupMenu(QMenu *menu, QAction *optionsItem);
    QMenu *popupMenu() const { return m_popup; }
    QAction *optionsItem() const { return m_optionsItem; }

    // The array that holds a control, and whether a frame is a group frame.
    rt::ControlArray *arrayOf(const rt::Control *c);
    // The arrays an element of the kind is made of, in the order of its row.
    QList<rt::ControlArray *> canvasParts(const KindInfo &kind);

    // Puts a group frame behind every other control (the grid still behind
    // it), where drawing it leaves it, so that what lies under it can be
    // picked up.
    void sendgroupback(rt::Control *frame);

    // Whether any control is placed on the canvas (element 1 or above of
    // any kind).
    bool hasplacedcontrols() const;
    // How many controls are placed, group frames included: as many sections
    // as Save writes.
    int placedcount() const;
    // Whether another control of a kind may be placed; when the form holds
    // as many as a project file may, or the kind's next index would pass the
    // highest an element can have, says so and gives the limit.
    bool roomforcontrol(controlkind kind);
    static QString controllimitmessage();
    static QString indexlimitmessage(controlkind kind);
    // Whether the next element of the kind has an index that fits.
    bool nextindexfits(controlkind kind);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void firstgrid();
    void setGridLine(rt::Line *line, bool vertical, int i, float width, float height);
    // Mouse, drop and click handlers of the placed controls and the canvas.
    void wireHandlers();

    // Selecting and moving placed controls, option groups, deleting.
    void placedMouseDown(rt::ControlArray &target, int index, int button, float x, float y);
    void placedMouseUp(rt::ControlArray &target);
    void placedDragDrop(rt::ControlArray &dropped, rt::ControlArray &target, int index,
                        rt::Control *source, float x, float y);
    void moveGrabbedPointTo(rt::Control *source, float canvasX, float canvasY);
    QPointF canvasPos(const rt::Control *c) const;
    // Whether a point in canvas twips lies on a group frame's area.
    bool holdsPoint(const rt::Control *frame, float canvasX, float canvasY) const;
    void radframeMouseDown(int index, int button);
    void showCanvasPopup();
    void wireGroupHandlers();
    void groupMouseDown(int button, float x, float y);
    void groupMouseMove(int button, float x, float y);
    void groupMouseUp(int button, float x, float y);
    void releaseGroup(int frameIndex);

    QMenu *m_popup = nullptr;
    QAction *m_optionsItem = nullptr;
};

