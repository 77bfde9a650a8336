#pragma once

#include "common/dao/dao.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <utility>

// An operation on a recordset as a column of a data-driven test: each row
// carries what it does, and the test runs it without telling rows apart by
// a text.
namespace recordsetop {

// Whatever the recordset's operations report.
using Outcome = decltype(std::declval<dao::Recordset &>().MoveFirst());
using Operation = std::function<Outcome(dao::Recordset &)>;
using Operations = QList<Operation>;

inline Operation moveFirst()
{
    return [](dao::Recordset &rs) { return rs.MoveFirst(); };
}
inline Operation moveLast()
{
    return [](dao::Recordset &rs) { return rs.MoveLast(); };
}
inline Operation moveNext()
{
    return [](dao::Recordset &rs) { return rs.MoveNext(); };
}
inline Operation movePrevious()
{
    return [](dao::Recordset &rs) { return rs.MovePrevious(); };
}
inline Operation findFirst(const QString &criteria)
{
    return [criteria](dao::Recordset &rs) { return rs.FindFirst(criteria); };
}
inline Operation addNew()
{
    return [](dao::Recordset &rs) { return rs.AddNew(); };
}
inline Operation edit()
{
    return [](dao::Recordset &rs) { return rs.Edit(); };
}
inline Operation update()
{
    return [](dao::Recordset &rs) { return rs.Update(); };
}
inline Operation remove()
{
    return [](dao::Recordset &rs) { return rs.Delete(); };
}

} // namespace recordsetop

Q_DECLARE_METATYPE(recordsetop::Operation)
Q_DECLARE_METATYPE(recordsetop::Operations)
