#pragma once

#include <QString>

namespace dao {

// An error as a value. An empty message means success, so a caller can write
// `if (Status s = rs->Update(); !s) show(s.error);`.
struct Status
{
    QString error;

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }

    static Status failure(const QString &message) { return Status{message}; }
};

} // namespace dao
