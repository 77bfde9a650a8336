#pragma once

#include "files.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiSubWindow;
class QMdiArea;

namespace rt {

class Control;

// A form: the client area of one window. Its controls are positioned in
// twips inside it. The form is a top-level window, or the widget of an MDI
// child window whose frame then belongs to the form's outer size.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(const QString &name, QWidget *parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &c);

    // Client area, twips.
    float ScaleWidth() const;
    float ScaleHeight() const;
    void setClientSize(float width, float height);

    // Outer size and place, twips: the window's frame included. While an MDI
    // child is minimised its size is the one it had before (and will have
    // again): the minimised bar is no size of the form. Setting a size
    // while it is minimised restores it first.
    float Width() const;
    float Height() const;
    void setWidth(float w);
    void setHeight(float h);
    float Left() const;
    float Top() const;
    void Move(float left, float top);
    void centreOnScreen();

    // The frame an MDI child window puts around its form, in pixels; the
    // same frame is counted for top-level forms so that a stored outer size
    // gives every form the same client area.
    static QSize frameExtent();

    QMdiSubWindow *mdiWindow() const;
    // Puts the form into an MDI child window of the given area's.
    QMdiSubWindow *showInMdi(QMdiArea *area);
    QWidget *outerWindow() const;

    // 0 the default pointer, 11 the hourglass.
    int MousePointer() const { return m_pointer; }
    void setMousePointer(int p);

    // Blocks until the form is hidden or unloaded.
    void showModal();

    // The window this form is a dialog of. A window manager keeps a dialog
    // in front of its owner and minimises the two together, so that a modal
    // dialog is never hidden behind, or minimised away from, the window it
    // blocks. Takes effect when the form is shown.
    void setOwner(QWidget *owner) { m_owner = owner; }
    QWidget *owner() const { return m_owner; }
    // Makes a top-level form a dialog of its owner at its present size, with
    // no close, minimise or maximise box asked of the window manager (one
    // that draws a close box all the same reaches closeEvent).
    void makeFixedDialog();

    // Makes the form take Enter and Esc as a desktop dialog does: Enter
    // presses the button that has the focus, or `ok` when the focus is
    // elsewhere; Esc presses `cancel`. A box that takes Enter itself (a
    // multi-line text starting a new line) keeps it.
    void setDialogButtons(Control *ok, Control *cancel);
    bool shownModally() const { return m_modal; }

    // The pictures its controls show, against the budget of one form.
    PictureLedger &pictureLedger() { return m_pictures; }

    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void(Control *source, float x, float y)> onDragDrop;
    std::function<void()> onResize;

signals:
    void hidden();
    void resized();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void outerResized();
    // The MDI child window's size when it was last neither minimised nor
    // being minimised, in pixels.
    QSize normalOuter() const;
    QSize m_normalOuter;
    QPointer<QWidget> m_owner;
    QPointer<Control> m_okButton;
    QPointer<Control> m_cancelButton;
    PictureLedger m_pictures;
    int m_pointer = 0;
    bool m_modal = false;
    QSize m_lastOuter;
};

// Each form is one instance, created (and loaded) on first use and discarded
// by unloading it; the next use creates it afresh.
template <class T>
class FormInstance
{
public:
    static T *get()
    {
        if (!ref()) {
            T *f = new T();
            ref() = f;
            f->Form_Load();
        }
        return ref();
    }
    static T *ifLoaded() { return ref(); }
    static bool loaded() { return !ref().isNull(); }
    static void unload()
    {
        if (T *f = ref()) {
            ref() = nullptr;
            // Only the forms with something to let go of have a Form_Unload.
            if constexpr (requires { f->Form_Unload(); })
                f->Form_Unload();
            f->hide();
            f->deleteLater();
        }
    }

private:
    static QPointer<T> &ref()
    {
        static QPointer<T> p;
        return p;
    }
};

} // namespace rt
