#pragma once

#include "result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dao {

// One side of a comparison.
struct JetOperand
{
    enum Kind { Field, Text, Number };
    Kind kind = Text;
    QString text;    // the field name (as written) or the text
    QVariant number; // qlonglong or double
};

// `left op right`. Conditions are always joined by AND.
struct JetCondition
{
    enum Op { Equal, NotEqual, Like };
    JetOperand left;
    Op op = Equal;
    JetOperand right;
};

// The part of Jet's SQL that record sources and FindFirst criteria use:
//
//   SELECT * FROM table [WHERE condition [AND condition]...] [;]
//   condition := operand op operand | ( condition [AND condition]... )
//   op        := = | <> | LIKE
//   operand   := name | [name] | 'text' | "text" | number | -number | TRUE | FALSE
//
// Keywords in any letter case; a doubled quote inside a text stands for one.
// Jet's comparisons ignore letter case, and so do the translated ones, for
// every letter (likefold.h). A LIKE pattern is read as Jet reads it: `*` any
// run of characters, `?` one character, `#` one digit, `[...]` one character
// of a set (`[a-z]`, `[!0-9]`; `[*]`, `[?]`, `[#]` and `[[]` the character in
// brackets); every other character, `%` and `_` among them, matches only
// itself. A pattern that cannot be read (an unclosed `[`) is refused.
//
// Anything else is refused with a message; no part of the text ever reaches
// SQLite as SQL. Names are checked against the table's fields and quoted,
// texts and numbers are bound values.
class JetSelect
{
public:
    // True when a record source is a select text rather than a table name.
    static bool isSelectText(const QString &source);

    static Result<> parseSelect(const QString &text, QString *table, QList<JetCondition> *conditions);
    static Result<> parseCriteria(const QString &text, QList<JetCondition> *conditions);

    // The SQLite condition for `conditions` on a table with `columns` (names
    // matched ignoring letter case), with a `?` for each entry of *values.
    // `context` starts the message on failure, such as `Cannot use the criterion "x"`.
    static Result<> toSql(const QList<JetCondition> &conditions, const QString &table,
                        const QStringList &columns, const QString &context, QString *sql,
                        QVariantList *values);

    // Why a Jet LIKE pattern cannot be read (an unclosed `[`, a range that
    // runs backwards), in words for the user who typed it; "" when it can.
    static QString patternProblem(const QString &jetPattern);

    // A text as a Jet string literal: in single quotes, each quote doubled,
    // so that nothing in it can end the literal.
    static QString quoted(const QString &text);

    static QString selectContext(const QString &text);
    static QString criteriaContext(const QString &text);
};

} // namespace dao
