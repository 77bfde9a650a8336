#pragma once

#include <QString>
#include <QVariant>

namespace dao {

// Implemented by widgets bound to a data control: the data control shows a
// field's value in them and takes their changed values when it stores.
class BoundControl
{
public:
    virtual ~BoundControl() = default;
    virtual QString boundField() const = 0;
    virtual QVariant boundValue() const = 0;
    // Shows a value read from the record; does not count as a change.
    virtual void setBoundValue(const QVariant &v) = 0;
    virtual bool boundChanged() const = 0;
    virtual void setBoundChanged(bool changed) = 0;
};

} // namespace dao
