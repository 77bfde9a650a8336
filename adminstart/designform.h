#pragma once

#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;
class Form1;

namespace rt {
class Toolbar;
}

// The designer's main window: an MDI frame around the design canvas, with
// the toolbar that places controls, builds the database and runs the
// data-entry form, the File, Options and Help menus, and the hidden menu the
// canvas shows as its right-click popup.
class designform : public QMainWindow
{
    Q_OBJECT

public:
    designform();
    ~designform() override;

    static designform *current();

    // The loading sequence: grid size, help file, no project file, the canvas.
    void Form_Load();

    QMdiArea *mdi() const { return m_mdi; }
    Form1 *canvas() const { return m_canvas; }
    rt::Toolbar *designtoolbar = nullptr;

    QMenu *mnufile = nullptr;
    QAction *mnufilenew = nullptr;
    QAction *mnufileopen = nullptr;
    QAction *mnufilesave = nullptr;
    QAction *mnufilesaveas = nullptr;
    QAction *mnufileexit = nullptr;
    QAction *mnuoptions = nullptr;
    QAction *mnuhelp = nullptr;
    QMenu *mnuchangeprop = nullptr;
    QAction *mnuchangeoptions = nullptr;
    QAction *mnuchangedeletecontrol = nullptr;
    QAction *mnuchangeexit = nullptr;

    void designtoolbar_ButtonClick(int index);
    void mnufilenew_Click();
    void mnufileopen_Click();
    void mnufilesave_Click();
    void mnufilesaveas_Click();
    void mnufileexit_Click();
    void mnuoptions_Click();
    void mnuhelp_Click();
    void mnuchangeoptions_Click();
    void mnuchangedeletecontrol_Click();
    void mnuchangeexit_Click();

    // "Create": builds the database and the package for the design.
    void createDatabase();
    // "Run": shows the data-entry form modally.
    void runDataForm();

    // Whether the last File Exit (or closing) ended the designer.
    bool ended() const { return m_ended; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildToolbar();
    void buildMenus();
    void layoutCentre();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_centre = nullptr;
    QMdiArea *m_mdi = nullptr;
    Form1 *m_canvas = nullptr;
    bool m_ended = false;
};

// Starts the designer as the program does: the start-up window, then the
// main window when its timer fires.
void startDesigner();
// The whole program: the application, the start-up, the event loop.
int runDesigner(int argc, char **argv);
