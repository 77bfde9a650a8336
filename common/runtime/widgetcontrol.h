#pragma once

#include "twips.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace rt {

// A control of a kind of its own (a drive list, a folder list): one widget
// in a form, named as the control, placed in twips, gone with the control.
class WidgetControl : public QObject
{
public:
    WidgetControl(const QString &name, QWidget *widget) : m_widget(widget)
    {
        setObjectName(name);
        widget->setObjectName(name);
        // Assistive tools and scripts tell the controls apart by name.
        widget->setAccessibleDescription(name);
    }
    ~WidgetControl() override { delete m_widget.data(); }

    QWidget *widget() const { return m_widget; }
    void Move(float left, float top, float width, float height)
    {
        m_widget->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
        moved();
    }

protected:
    // After a Move, for a control whose content depends on its size.
    virtual void moved() {}

private:
    QPointer<QWidget> m_widget;
};

} // namespace rt
