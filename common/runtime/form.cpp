/*
 * Makes a QWidget act as the client area of a form that is either a top-level window or the widget
 * inside an MDI child window, converting sizes and places between twips and pixels. A top-level
 * form counts the same frame that frameExtent measures once on a hidden MDI child, so a stored
 * outer size gives the same client area in both cases. showInMdi installs an event filter on the
 * child window, which records its size while it is not minimised and reports its resizes.
 * outerResized merges resizes from either source into one onResize call and one resized signal for
 * each new outer size. showModal runs a nested event loop that ends when the form is hidden or
 * destroyed.
 */
#include "form.h"

#include "control.h"
#include "dialogs.h"
#include "drag.h"
#include "twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

namespace rt {

namespace {

// A single button: 1 left, 2 right, 4 middle, 0 for any other.
int vbButtonOf(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

// Every button held, as bits: left and middle held together give 5.
int vbButtonsOf(Qt::MouseButtons bs)
{
    return (bs & Qt::LeftButton ? 1 : 0) | (bs & Qt::RightButton ? 2 : 0)
           | (bs & Qt::MiddleButton ? 4 : 0);
}

} // namespace

Form::Form(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    // Assistive tools and scripts outside the program find a form by its name.
    setAccessibleDescription(name);
    if (!parent)
        setWindowFlag(Qt::Window);
}

void Form::setCaption(const QString &c)
{
    setWindowTitle(c);
    if (QMdiSubWindow *w = mdiWindow())
        w->setWindowTitle(c);
}

float Form::ScaleWidth() const
{
    return toTwips(width());
}

float Form::ScaleHeight() const
{
    return toTwips(height());
}

void Form::setClientSize(float w, float h)
{
    const QSize client(toPixels(w), toPixels(h));
    if (QMdiSubWindow *sub = mdiWindow()) {
        // First guess: the client size plus the measured frame.
        sub->resize(client + frameExtent());
        // The child window's own frame decides; correct by what it left.
        if (sub->layout())
            sub->layout()->activate();
        // For example, a wanted client of 400 by 300 with a frame of 8 by 30 sizes the child to
        // 408 by 330; if the form then comes out 398 by 296, the child grows by 2 by 4. A hidden
        // child keeps the first guess.
        if (sub->isVisible() && size() != client)
            sub->resize(sub->size() + (client - size()));
    } else {
        resize(client);
    }
}

QSize Form::frameExtent()
{
    // Measured once per process and kept in the static.
    static QSize extent;
    if (!extent.isValid()) {
        // Measured on a real MDI child window that is laid out but never
        // shown on the screen.
        QMdiArea area;
        area.setAttribute(Qt::WA_DontShowOnScreen);
        area.resize(800, 600);
        auto *inner = new QWidget;
        QMdiSubWindow *sub = area.addSubWindow(inner);
        area.show();
        sub->show();
        sub->resize(400, 300);
        QCoreApplication::sendPostedEvents();
        if (sub->layout())
            sub->layout()->activate();
        extent = sub->size() - inner->size();
        // A measurement that is negative or zero falls back to 8 by 30.
        if (extent.width() < 0 || extent.height() < 0 || extent == QSize(0, 0))
            extent = QSize(8, 30);
    }
    return extent;
}

QMdiSubWindow *Form::mdiWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

QMdiSubWindow *Form::showInMdi(QMdiArea *area)
{
    QMdiSubWindow *sub = area->addSubWindow(this);
    sub->setWindowTitle(windowTitle());
    sub->installEventFilter(this);
    sub->show();
    show();
    return sub;
}

QWidget *Form::outerWindow() const
{
    if (QMdiSubWindow *w = mdiWindow())
        return w;
    return const_cast<Form *>(this);
}

QSize Form::normalOuter() const
{
    // Callers make sure there is an MDI window: w is dereferenced without a check.
    QMdiSubWindow *w = mdiWindow();
    if (w->isMinimized() && m_normalOuter.isValid())
        return m_normalOuter;
    return w->size();
}

float Form::Width() const
{
    if (mdiWindow())
        return toTwips(normalOuter().width());
    // A top-level form adds the measured frame to its client size.
    return toTwips(width() + frameExtent().width());
}

float Form::Height() const
{
    if (mdiWindow())
        return toTwips(normalOuter().height());
    return toTwips(height() + frameExtent().height());
}

namespace {
// A minimised MDI child cannot take a size; it is shown at its own size
// first, then sized.
void restoreIfMinimised(QMdiSubWindow *sub)
{
    if (sub->isMinimized())
        sub->showNormal();
}
} // namespace

void Form::setWidth(float w)
{
    // A negative size is taken as 0, and a top-level client is kept at least 1 pixel: a width of
    // 1000 px with an 8 px frame gives a client 992 px wide.
    const int px = std::max(0, toPixels(w));
    if (QMdiSubWindow *sub = mdiWindow()) {
        restoreIfMinimised(sub);
        sub->resize(px, sub->height());
    } else {
        resize(std::max(1, px - frameExtent().width()), height());
    }
}

void Form::setHeight(float h)
{
    const int px = std::max(0, toPixels(h));
    if (QMdiSubWindow *sub = mdiWindow()) {
        restoreIfMinimised(sub);
        sub->resize(sub->width(), px);
    } else {
        resize(width(), std::max(1, px - frameExtent().height()));
    }
}

float Form::Left() const
{
    return toTwips(outerWindow()->x());
}

float Form::Top() const
{
    return toTwips(outerWindow()->y());
}

void Form::Move(float left, float top)
{
    outerWindow()->move(toPixels(left), toPixels(top));
}

void Form::centreOnScreen()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // An MDI child is placed inside its area, so only a top-level form is centred.
    if (!s || mdiWindow())
        return;
    const QRect area = s->geometry();
    const QSize outer = size() + frameExtent();
    move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

void Form::setMousePointer(int p)
{
    if (p == m_pointer)
        return;
    // Only pointer 11 pushes an override cursor, so only leaving 11 pops one; returning early on
    // an unchanged value keeps pushes and pops paired.
    if (m_pointer == 11)
        QApplication::restoreOverrideCursor();
    m_pointer = p;
    if (p == 11)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Form::makeFixedDialog()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A window that cannot be resized cannot be maximised either.
    setFixedSize(size());
}

void Form::showModal()
{
    // The nested loop may unload and delete the form, so it is checked through a QPointer
    // afterwards.
    QPointer<Form> self(this);
    m_modal = true;
    QWidget *outer = outerWindow();
    // The owner is set only before a top-level window is first shown; winId creates the native
    // window so that windowHandle is not null.
    if (m_owner && outer->isWindow() && !outer->isVisible()) {
        // The owner is told to the window manager when the window is mapped.
        outer->winId();
        if (QWindow *own = outer->windowHandle())
            own->setTransientParent(m_owner->window()->windowHandle());
    }
    outer->setWindowModality(Qt::ApplicationModal);
    outer->show();
    outer->raise();
    outer->activateWindow();
    dialogs().modalShown(this);
    // The loop runs only if the form is still alive and visible after modalShown.
    if (self && isVisible()) {
        QEventLoop loop;
        connect(this, &Form::hidden, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    }
    if (self) {
        m_modal = false;
        outer->setWindowModality(Qt::NonModal);
    }
}

void Form::setDialogButtons(Control *ok, Control *cancel)
{
    m_okButton = ok;
    m_cancelButton = cancel;
}

void Form::keyPressEvent(QKeyEvent *e)
{
    // The keypad modifier is ignored, so Enter on the keypad counts as a plain key.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    auto press = [](QWidget *w) {
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isEnabled() && b->isVisible())
            b->click();
    };
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_okButton) {
        QWidget *focus = QApplication::focusWidget();
        // A push button of this form that has the focus takes Enter itself; otherwise the OK
        // button does.
        if (qobject_cast<QPushButton *>(focus) && isAncestorOf(focus))
            press(focus);
        else
            press(m_okButton->widget());
        e->accept();
        return;
    }
    if (plain && e->key() == Qt::Key_Escape && m_cancelButton) {
        press(m_cancelButton->widget());
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Form::mousePressEvent(QMouseEvent *e)
{
    // Shift is always 0 here; the position is given in twips.
    if (onMouseDown)
        onMouseDown(vbButtonOf(e->button()), 0, toTwips(e->position().x()), toTwips(e->position().y()));
}

void Form::mouseMoveEvent(QMouseEvent *e)
{
    if (onMouseMove)
        onMouseMove(vbButtonsOf(e->buttons()), 0, toTwips(e->position().x()), toTwips(e->position().y()));
}

void Form::mouseReleaseEvent(QMouseEvent *e)
{
    if (onMouseUp)
        onMouseUp(vbButtonOf(e->button()), 0, toTwips(e->position().x()), toTwips(e->position().y()));
}

void Form::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // An MDI child's resizes are reported by eventFilter instead, since its outer size is the
    // child window's.
    if (!mdiWindow())
        outerResized();
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mdiWindow() && event->type() == QEvent::Resize) {
        // The minimised bar's size is not kept, so Width and Height report the size from before it
        // was minimised.
        if (!mdiWindow()->isMinimized())
            m_normalOuter = static_cast<QResizeEvent *>(event)->size();
        outerResized();
    }
    return QWidget::eventFilter(watched, event);
}

void Form::outerResized()
{
    const QSize outer = outerWindow()->size() + (mdiWindow() ? QSize() : frameExtent());
    // The same outer size can be reported more than once; only a change raises onResize and
    // resized.
    if (outer == m_lastOuter)
        return;
    m_lastOuter = outer;
    if (onResize)
        onResize();
    emit resized();
}

void Form::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // This ends the loop of showModal.
    emit hidden();
}

} // namespace rt
