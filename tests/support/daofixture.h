#pragma once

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

} // namespace testsupport
