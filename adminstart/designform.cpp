/*
 * Builds the designer's main window: a central widget holding the toolbar strip at the top and an
 * MDI area below it, kept in place by an event filter on that widget, plus the menu bar and a
 * popup menu that is handed to the canvas. Form_Load must run after construction and before any
 * toolbar click, because it creates the canvas that the click handlers use. Toolbar indexes are
 * turned into canvas calls or the Create and Run actions. A static QPointer remembers the latest
 * window for current(). startDesigner builds and loads the window only when the start-up window's
 * timer fires.
 */
#include "designform.h"
#include "designtoolbarbuttons.h"

#include "form1.h"
#include "frmSplash.h"
#include "optionsform.h"

#include "module1.h"
#include "app.h"
#include "dialogs.h"
#include "pictures.h"
#include "projectfile.h"
#include "toolbar.h"
#include "twips.h"
#include "settingsfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

using namespace Module1;

namespace {
// A function-local static is built on first use, and a QPointer becomes null by itself when its
// window is destroyed, so current() yields nullptr rather than a dangling pointer.
QPointer<designform> &currentMain()
{
    static QPointer<designform> m;
    return m;
}
} // namespace

designform::designform()
{
    // The most recently constructed window becomes current(); a second designform would replace
    // the first.
    currentMain() = this;
    setObjectName(QStringLiteral("designform"));
    setWindowTitle(QStringLiteral("Korvel DataBase"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    m_centre = new QWidget(this);
    m_centre->setObjectName(QStringLiteral("designformclient"));
    setCentralWidget(m_centre);
    // The toolbar is created before the MDI area and the filter, because layoutCentre reads the
    // toolbar's height and moves m_mdi. The filter is installed only once both exist, so no resize
    // can reach layoutCentre too early.
    buildToolbar();
    m_mdi = new QMdiArea(m_centre);
    m_mdi->setObjectName(QStringLiteral("mdiarea"));
    m_mdi->setBackground(QApplication::palette().color(QPalette::Dark));
    m_centre->installEventFilter(this);
    buildMenus();
    // Resizing the window resizes m_centre, and that resize reaches layoutCentre through the
    // filter.
    resize(rt::toPixels(12375), rt::toPixels(7935));
}

designform::~designform()
{
    // The pointer is cleared only if it still names this window, so destroying an older window
    // leaves a newer one current.
    if (currentMain() == this)
        currentMain() = nullptr;
}

designform *designform::current()
{
    return currentMain();
}

void designform::buildToolbar()
{
    designtoolbar = new rt::Toolbar(QStringLiteral("designtoolbar"), m_centre, 870, 32);
    struct Row {
        const char *caption;
        const char *tooltip;
    };
    // The row order must match designToolbarButton's TextBox = 1 to Calendar = 9, because the
    // click handler compares the indexes against those constants.
    static const Row rows[] = {
        {"TextBox", "Add a Single Line Textbox"},
        {"Label", "Add a Descriptive Label"},
        {"Multiline", "Add a Multiline Textbox"},
        {"Drp-dwn", "Add a Dropdown Selection Box"},
        {"List", "Add a Fixed Size List Box"},
        {"Image", "Add an Image to the Form"},
        {"Check", "Add a Checkbox"},
        {"Option", "Add an Option Button"},
        {"Calendar", "Add a Calendar Control"},
    };
    for (const Row &r : rows) {
        rt::Toolbar::ButtonDef d;
        d.caption = QString::fromLatin1(r.caption);
        d.tooltip = QString::fromLatin1(r.tooltip);
        // The caption is also the key into the pictures glyph table, so "Drp-dwn" must be spelled
        // the same in both places.
        d.picture = rt::pictures::toolbarIcon(d.caption, 32);
        designtoolbar->addButton(d);
    }
    // This runs for 10 to 14, giving five separators, so Create lands at index 15.
    for (int i = designToolbarButton::firstSeparatorBeforeCreate; i <= designToolbarButton::lastSeparatorBeforeCreate;
         ++i)
        designtoolbar->addSeparator();
    designtoolbar->addButton({QStringLiteral("Create"), QStringLiteral("Create Your Database!"),
                              rt::pictures::toolbarIcon(QStringLiteral("Create"), 32), rt::Toolbar::Button, {}});
    // This runs for 16 to 20, giving five more, so Run lands at 21, the same as
    // designToolbarButton::count.
    for (int i = designToolbarButton::firstSeparatorBeforeRun; i <= designToolbarButton::lastSeparatorBeforeRun; ++i)
        designtoolbar->addSeparator();
    designtoolbar->addButton({QStringLiteral("Run"), QStringLiteral("Run a Previously Created Database"),
                              rt::pictures::toolbarIcon(QStringLiteral("Run"), 32), rt::Toolbar::Button, {}});
    designtoolbar->ButtonClick = [this](int index) { designtoolbar_ButtonClick(index); };
}

void designform::buildMenus()
{
    mnufile = menuBar()->addMenu(QStringLiteral("&File"));
    mnufile->setObjectName(QStringLiteral("mnufile"));
    // The helper adds an action, names it and connects triggered to a member taking no arguments;
    // Qt's connect drops triggered's bool argument.
    auto item = [this](QMenu *menu, const char *name, const QString &caption, void (designform::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnufilenew = item(mnufile, "mnufilenew", QStringLiteral("&New"), &designform::mnufilenew_Click);
    mnufileopen = item(mnufile, "mnufileopen", QStringLiteral("&Open"), &designform::mnufileopen_Click);
    mnufilesave = item(mnufile, "mnufilesave", QStringLiteral("&Save"), &designform::mnufilesave_Click);
    mnufilesaveas = item(mnufile, "mnufilesaveas", QStringLiteral("Save &As.."), &designform::mnufilesaveas_Click);
    mnufileexit = item(mnufile, "mnufileexit", QStringLiteral("&Exit"), &designform::mnufileexit_Click);

    // Options and Help are plain actions on the bar rather than menus, so a click fires them at
    // once.
    mnuoptions = menuBar()->addAction(QStringLiteral("&Options"));
    mnuoptions->setObjectName(QStringLiteral("mnuoptions"));
    connect(mnuoptions, &QAction::triggered, this, &designform::mnuoptions_Click);

    // The canvas's right-click popup; never shown on the menu bar.
    mnuchangeprop = new QMenu(QStringLiteral("Change Property"), this);
    mnuchangeprop->setObjectName(QStringLiteral("mnuchangeprop"));
    mnuchangeoptions = item(mnuchangeprop, "mnuchangeoptions", QStringLiteral("&Options Dialog"),
                            &designform::mnuchangeoptions_Click);
    mnuchangedeletecontrol = item(mnuchangeprop, "mnuchangedeletecontrol", QStringLiteral("&Delete Control"),
                                  &designform::mnuchangedeletecontrol_Click);
    mnuchangeexit = item(mnuchangeprop, "mnuchangeexit", QStringLiteral("&Exit Menu"),
                         &designform::mnuchangeexit_Click);

    mnuhelp = menuBar()->addAction(QStringLiteral("&Help"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    connect(mnuhelp, &QAction::triggered, this, &designform::mnuhelp_Click);
}

// The filter watches m_centre rather than the window, because the space left under the menu bar is
// what must be shared. The base result is returned so the event still goes on.
bool designform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_centre && event->type() == QEvent::Resize)
        layoutCentre();
    return QMainWindow::eventFilter(watched, event);
}

void designform::layoutCentre()
{
    const int top = designtoolbar->height();
    // For example, a centre of 800 by 600 with a 40-pixel toolbar gives the MDI area (0, 40, 800,
    // 560). std::max keeps the height at 0 when the centre is shorter than the toolbar.
    m_mdi->setGeometry(0, top, m_centre->width(), std::max(0, m_centre->height() - top));
}

void designform::Form_Load()
{
    gridsize = settingsfile::readGridSize(rt::programPath(QStringLiteral("korveldb.ini")));
    rt::setHelpFile(rt::programPath(QStringLiteral("KRVDesign.chm")));
    // As the header's loading sequence says, this marks that no project file is open yet.
    projectnamed = 0;
    m_canvas = new Form1;
    // The popup menu and its options action go to the canvas, which shows them on right-click.
    m_canvas->setPopupMenu(mnuchangeprop, mnuchangeoptions);
    QMdiSubWindow *sub = m_canvas->showInMdi(m_mdi);
    // The flags keep the title bar and the minimise and maximise buttons but set no close-button
    // hint.
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    sub->setWindowIcon(m_canvas->windowIcon());
    // Never larger than the form a project file may hold, so that a saved
    // design always opens again.
    const int most = rt::toPixels(projectfile::maxFormTwips);
    sub->setMaximumSize(most, most);
    m_canvas->setClientSize(9885, 4425);
    sub->move(0, 0);
    // The canvas's own loading runs last, after it has been put in the MDI area, sized and moved.
    m_canvas->Form_Load();
}

// This depends on Form_Load having set m_canvas; every placing button calls through it.
void designform::designtoolbar_ButtonClick(int index)
{
    // Each index is tested on its own; a separator matches none.
    if (index == designToolbarButton::TextBox)
        m_canvas->addtextbox();
    if (index == designToolbarButton::Label)
        m_canvas->addlabel();
    if (index == designToolbarButton::Multiline)
        m_canvas->addmultilinetext();
    if (index == designToolbarButton::DropDown)
        m_canvas->addcombobox();
    if (index == designToolbarButton::List)
        m_canvas->addlistbox();
    if (index == designToolbarButton::Image)
        m_canvas->addimage();
    if (index == designToolbarButton::Check)
        m_canvas->addcheckbox();
    if (index == designToolbarButton::Option)
        m_canvas->addradiobutton();
    if (index == designToolbarButton::Calendar)
        m_canvas->addcalendar();
    if (index == designToolbarButton::Create)
        createDatabase();
    if (index == designToolbarButton::Run)
        runDataForm();
}

void designform::mnuoptions_Click()
{
    optionsformInstance::get()->showModal();
}

void designform::mnuhelp_Click()
{
    // Help sends an F1 key press through rt::SendKeys instead of opening the help file directly.
    rt::SendKeys(QStringLiteral("{F1}"));
}

void designform::mnuchangeoptions_Click()
{
    m_canvas->editselected();
}

void designform::mnuchangedeletecontrol_Click()
{
    m_canvas->deleteselected();
}

void designform::mnuchangeexit_Click()
{
    // The menu is never on the bar; hiding it only closes the popup.
    mnuchangeprop->hide();
}

void startDesigner()
{
    // The main window is created inside the callback, so it exists only once the start-up window's
    // timer fires.
    auto *splash = new frmSplash([] {
        auto *main = new designform;
        // Form_Load runs before the window is shown, so the canvas exists before any click can
        // arrive.
        main->Form_Load();
        // Without a window manager a maximised window keeps its size; give it
        // the screen's area first.
        if (QScreen *s = QGuiApplication::primaryScreen())
            main->setGeometry(s->availableGeometry());
        main->showMaximized();
    });
    splash->showCentred();
}

int runDesigner(int argc, char **argv)
{
    // QApplication must exist before any widget is built; exec's result becomes the program's exit
    // code.
    QApplication app(argc, argv);
    rt::initApplication(app, QStringLiteral("KRVAdmin"));
    startDesigner();
    return app.exec();
}
