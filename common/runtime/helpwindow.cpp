#include "helpwindow.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace rt {

HelpWindow::HelpWindow()
{
    setObjectName(QStringLiteral("helpwindow"));
    setWindowFlag(Qt::Window);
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
        if (isVisible())
            followModal();
    });
}

QWidget *HelpWindow::waitingModal() const
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal == this ? nullptr : modal;
}

void HelpWindow::followModal()
{
    QWindow *own = windowHandle();
    QWidget *modal = waitingModal();
    QWindow *owner = modal ? modal->window()->windowHandle() : nullptr;
    if (own && owner && own->transientParent() != owner)
        own->setTransientParent(owner);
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

void HelpWindow::placeBeside(QWidget *modal)
{
    // Beside the waiting question rather than over its buttons, on the side
    // of the screen with more room, narrowed to that room if need be.
    const QRect busy = modal->window()->frameGeometry();
    QScreen *screen = modal->screen() ? modal->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    constexpr int gap = 8;
    constexpr int narrowest = 360;
    const int roomRight = area.right() - busy.right() - 2 * gap;
    const int roomLeft = busy.left() - area.left() - 2 * gap;
    const int room = std::max(roomLeft, roomRight);
    const int w = std::clamp(room, narrowest, std::max(narrowest, width()));
    resize(w, height());
    const int x = roomRight >= roomLeft ? busy.right() + gap : busy.left() - gap - w;
    const int y = std::clamp(busy.top() - 40, area.top(), std::max(area.top(), area.bottom() - height()));
    move(std::clamp(x, area.left(), std::max(area.left(), area.right() - w)), y);
}

void HelpWindow::bringToFront()
{
    // Help is often asked for from a question or a dialog that waits for an
    // answer, and a waiting modal window blocks every window that is not its
    // own. Made the modal window's transient, the help window can be read,
    // scrolled and closed while the question waits, and window managers keep
    // it in front of the question. It stays a window of its own, so that it
    // outlives the question.
    QWidget *modal = waitingModal();
    winId(); // the native window the transient parent is set on
    QWindow *own = windowHandle();
    QWindow *owner = modal ? modal->window()->windowHandle() : nullptr;
    if (own && own->transientParent() != owner) {
        // A window manager reads the owner when the window is mapped.
        if (isVisible())
            hide();
        own->setTransientParent(owner);
    }
    if (modal && !isVisible())
        placeBeside(modal);
    QWidget::show();
    if (own && own->transientParent() != owner)
        own->setTransientParent(owner);
    raise();
    activateWindow();
    m_browser->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace rt
