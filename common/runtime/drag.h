#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QRubberBand;

namespace rt {

class Control;
class Form;

// Manual drag of a control: while it lasts an outline of the control follows
// the pointer and the control stays where it is; the end drops it on the
// control or form under the pointer, which gets DragDrop with the position in
// its own twips. The mouse release during a drag belongs to the dragged
// control, as if it had the mouse captured.
class DragManager : public QObject
{
    Q_OBJECT

public:
    static DragManager &instance();

    void begin(Control *source);
    void drop();
    void cancel();
    // Where the pointer was last pressed; a drag's outline starts there.
    void notePress(QPoint global) { m_lastPress = global; }
    bool active() const { return !m_source.isNull(); }
    Control *source() const { return m_source; }

    // The drop target at a global position: a control, a form, or nothing.
    struct Target {
        Control *control = nullptr;
        Form *form = nullptr;
        QPoint local; // pixels in the target
    };
    Target targetAt(QPoint global) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DragManager();
    void moveOutline(QPoint global);

    QPointer<Control> m_source;
    QPointer<QRubberBand> m_outline;
    QPoint m_startGlobal;
    QPoint m_lastGlobal;
    QPoint m_outlineStart;
    QPoint m_lastPress;
    bool m_filtering = false;
};

} // namespace rt
