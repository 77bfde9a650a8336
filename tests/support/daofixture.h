#pragma once

#include "result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace testsupport {

// A fresh database from the template, with table1's extra columns (name,
// DAO type) and rows of values by column position; an error message, empty
// on success.
QString makeDatabase(const QString &path, const QList<QPair<QString, int>> &fields,
                     const QList<QVariantList> &rows);

// What an open that can fail gave: its value, or an empty one with *status
// holding the failure, so that a test can check the object and the message
// apart.
template <typename T>
T opened(Result<T> result, Result<> *status)
{
    if (!result) {
        *status = fail(result.error());
        return T();
    }
    *status = {};
    return std::move(*result);
}

} // namespace testsupport

using testsupport::opened;
