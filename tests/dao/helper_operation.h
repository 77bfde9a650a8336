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

// One of the recordset's operations without arguments.
template <Outcome (dao::Recordset::*method)()>
Operation call()
{
    return [](dao::Recordset &rs) { return (rs.*method)(); };
}

inline const Operation moveFirst = call<&dao::Recordset::MoveFirst>();
inline const Operation moveLast = call<&dao::Recordset::MoveLast>();
inline const Operation moveNext = call<&dao::Recordset::MoveNext>();
inline const Operation movePrevious = call<&dao::Recordset::MovePrevious>();
inline const Operation addNew = call<&dao::Recordset::AddNew>();
inline const Operation edit = call<&dao::Recordset::Edit>();
inline const Operation update = call<&dao::Recordset::Update>();
inline const Operation deleteRecord = call<&dao::Recordset::Delete>();

inline Operation findFirst(const QString &criteria)
{
    return [criteria](dao::Recordset &rs) { return rs.FindFirst(criteria); };
}

} // namespace recordsetop

Q_DECLARE_METATYPE(recordsetop::Operation)
Q_DECLARE_METATYPE(recordsetop::Operations)
