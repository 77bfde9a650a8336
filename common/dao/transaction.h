#pragma once

#include "dbengine.h"

namespace dao {

// A transaction of the engine's default workspace that rolls back when it
// goes out of scope without commit(), so that an early return or a failed
// step can never leave a transaction open or half-stored.
class [[nodiscard]] Transaction
{
public:
    Transaction() : m_begin(DBEngine::BeginTrans()), m_open(m_begin.ok()) {}
    ~Transaction()
    {
        if (m_open)
            (void)DBEngine::Rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether BeginTrans succeeded, with its message when it did not.
    const Result<> &begun() const { return m_begin; }

    Result<> commit()
    {
        if (!m_open)
            return fail(m_begin.ok() ? QStringLiteral("the transaction has already ended") : m_begin.error());
        m_open = false;
        const int level = DBEngine::transactionLevel();
        Result<> committed = DBEngine::CommitTrans();
        // A commit refused as busy leaves the level open; this scope ends
        // here, so what it began is undone rather than left holding a lock.
        if (!committed && DBEngine::transactionLevel() >= level)
            (void)DBEngine::Rollback();
        return committed;
    }
    Result<> rollback()
    {
        if (!m_open)
            return fail(m_begin.ok() ? QStringLiteral("the transaction has already ended") : m_begin.error());
        m_open = false;
        return DBEngine::Rollback();
    }

private:
    Result<> m_begin;
    bool m_open;
};

} // namespace dao
