#include "helpwindow.h"

#include "toolbar.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScopedValueRollback>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace rt {

HelpWindow::HelpWindow()
{
    setObjectName(QStringLiteral("helpwindow"));
    // A dialog-type window is one a window manager keeps in front of the
    // window it belongs to (a normal window carries no owner at all).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser);
    resize(640, 520);
    // Help left open when a question is answered serves the next one that
    // waits (Create asks two) as well.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (isVisible() && !m_remapping)
            followModal();
    });
}

QWidget *HelpWindow::waitingModal() const
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal == this ? nullptr : modal;
}

QWidget *HelpWindow::currentOwner() const
{
    if (QWidget *modal = waitingModal())
        return modal->window();
    QWidget *active = QApplication::activeWindow();
    if (active && active->window() != this)
        return active->window();
    return m_owner;
}

void HelpWindow::belongTo(QWidget *owner)
{
    winId(); // the native window the owner is set on
    QWindow *own = windowHandle();
    QWindow *ownerHandle = owner ? owner->windowHandle() : nullptr;
    m_owner = owner;
    if (!own || own->transientParent() == ownerHandle)
        return;
    const QScopedValueRollback<bool> remapping(m_remapping, true);
    const bool shown = isVisible();
    QPointer<QWidget> active = QApplication::activeWindow();
    if (shown)
        hide();
    own->setTransientParent(ownerHandle);
    if (shown) {
        QWidget::show();
        // A window manager may give the newly mapped window the focus; it
        // stays with the window that had it, or goes to the new owner (the
        // question that now waits for its answer).
        if (QWidget *keeps = active && active != this ? active.data() : owner)
            keeps->activateWindow();
    }
}

void HelpWindow::followModal()
{
    if (QWidget *modal = waitingModal(); modal && modal->window() != m_owner)
        belongTo(modal->window());
}

HelpWindow *HelpWindow::open(const QString &file, int context)
{
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    window->show(file, context);
    return window;
}

void HelpWindow::show(const QString &file, int context)
{
    m_file = file;
    m_context = context;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        m_browser->setHtml(QString::fromUtf8(f.readAll()));
        setWindowTitle(m_browser->documentTitle().isEmpty() ? tr("Help") : m_browser->documentTitle());
        if (context != 0)
            m_browser->scrollToAnchor(QStringLiteral("context-%1").arg(context));
    } else {
        m_browser->setPlainText(tr("The help file %1 cannot be opened: %2").arg(file, f.errorString()));
        setWindowTitle(tr("Help"));
    }
    bringToFront();
}

namespace {

// The lowest edge, in global coordinates, of the menu bars and toolbars
// along the top of `window` and of the windows it lies over; `floor` when
// there are none.
int belowToolbars(QWidget *window, int floor)
{
    int bottom = floor;
    for (QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QRect frame = w->frameGeometry();
        QList<QWidget *> bars;
        for (QMenuBar *m : w->findChildren<QMenuBar *>())
            bars << m;
        for (Toolbar *t : w->findChildren<Toolbar *>())
            bars << t;
        for (QWidget *bar : bars) {
            if (!bar->isVisible())
                continue;
            const QRect r(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            if (r.top() < frame.top() + frame.height() / 3)
                bottom = std::max(bottom, r.bottom() + 1);
        }
    }
    return bottom;
}

} // namespace

void HelpWindow::placeBeside(QWidget *owner)
{
    // Beside the window it belongs to rather than over it (over a waiting
    // question's buttons), on the side of the screen with more room,
    // narrowed to that room if need be. A window that leaves no room beside
    // it (a maximised main window) gets the help at the screen's right edge,
    // below its toolbars.
    const QRect busy = owner->window()->frameGeometry();
    QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    constexpr int gap = 8;
    constexpr int narrowest = 360;
    const int roomRight = area.right() - busy.right() - 2 * gap;
    const int roomLeft = busy.left() - area.left() - 2 * gap;
    const int room = std::max(roomLeft, roomRight);
    const int w = room >= narrowest ? std::min(room, std::max(narrowest, width()))
                                    : std::clamp(area.width() / 2 - 2 * gap, narrowest, std::max(narrowest, width()));
    // A window manager may put the title bar above the place given, as it
    // does above the owner's client area: that much more keeps it off the
    // toolbars.
    const QWidget *ownerWindow = owner->window();
    const int titleBar = std::max(0, ownerWindow->geometry().top() - ownerWindow->frameGeometry().top());
    const int top = belowToolbars(owner->window(), area.top()) + titleBar + (room >= narrowest ? 0 : gap);
    const int h = std::clamp(area.bottom() - top - gap, 200, std::max(200, height()));
    resize(w, h);
    const int x = room < narrowest         ? area.right() - gap - w
                  : roomRight >= roomLeft ? busy.right() + gap
                                          : busy.left() - gap - w;
    const int y = std::clamp(std::max(busy.top() - 40, top), area.top(), std::max(area.top(), area.bottom() - h));
    move(std::clamp(x, area.left(), std::max(area.left(), area.right() - w)), y);
}

void HelpWindow::bringToFront()
{
    // Help is often asked for from a question or a dialog that waits for an
    // answer, and a waiting modal window blocks every window that is not its
    // own. Belonging to the waiting window, the help window can be read,
    // scrolled and closed while the question waits, and window managers keep
    // it in front of the question. It stays a window of its own, so that it
    // outlives the question.
    QWidget *owner = currentOwner();
    belongTo(owner);
    if (owner && !isVisible())
        placeBeside(owner);
    QWidget::show();
    raise();
    activateWindow();
    m_browser->setFocus(Qt::ActiveWindowFocusReason);
}

void HelpWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace rt
