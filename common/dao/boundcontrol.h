#pragma once

#include <QString>
#include <QVariant>

namespace dao {

// A widget bound to a data control. The forms runtime implements it; the data
// control only talks to this interface, so the engine needs no widgets.
// A bound control must be unbound (DataControl::unbind) before it is destroyed.
class BoundControl
{
public:
    virtual ~BoundControl() = default;

    // The name of the field it shows (its DataField); letter case is ignored.
    virtual QString boundField() const = 0;
    // The value to store when the record is stored.
    virtual QVariant boundValue() const = 0;
    // Shows a field's value (null shows as empty). Must not mark the control changed.
    virtual void setBoundValue(const QVariant &v) = 0;
    // DataChanged: the user changed the value since the last setBoundValue.
    virtual bool boundChanged() const = 0;
    virtual void setBoundChanged(bool changed) = 0;
    // Why what the user typed cannot be stored, in words for the user; ""
    // when it can. The record is then not stored.
    virtual QString boundRefusal() const { return {}; }
};

} // namespace dao
