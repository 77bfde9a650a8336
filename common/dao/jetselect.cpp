/*
 * Reads the small Jet SQL subset that a record source or criterion may use: SELECT * FROM one
 * table with an optional WHERE, and conditions of =, <> or LIKE joined only by AND. The conditions
 * are then turned into an SQLite WHERE text with bound values. tokenize splits the text first, and
 * Parser walks the tokens by recursive descent, keeping the first error it meets. parseSelect and
 * parseCriteria put that error after a context that quotes the whole text. toSql checks each field
 * name against the table's columns before anything reaches SQLite.
 */
#include "jetselect.h"

#include "likefold.h"
#include "sqlquote.h"

#include <QLocale>

namespace dao {

namespace {

// Bad carries a reason instead of text and is always the last token of its list. Every other list
// ends with End.
struct Token
{
    enum Kind { End, Word, Bracketed, String, Number, Symbol, Bad };
    Kind kind = End;
    QString text;
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Splits the text into tokens; a text or bracketed name that is not closed,
// or a malformed number, ends the list with a Bad token carrying the reason.
QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Either quote opens a text and only the same quote closes it. A doubled quote inside
        // stands for one quote, so 'it''s' gives it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == c) {
                    if (i + 1 < n && s.at(i + 1) == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += s.at(i++);
            }
            if (!closed) {
                tokens.append({Token::Bad, QStringLiteral("a text in quotes is not closed")});
                return tokens;
            }
            tokens.append({Token::String, text});
            continue;
        }
        // A bracketed name ends at the first ']' and has no escape, so the name between the
        // brackets is taken exactly as written.
        if (c == QLatin1Char('[')) {
            const int close = s.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                tokens.append({Token::Bad, QStringLiteral("a name in brackets is not closed")});
                return tokens;
            }
            const QString name = s.mid(i + 1, close - i - 1);
            if (name.isEmpty()) {
                tokens.append({Token::Bad, QStringLiteral("a name in brackets is empty")});
                return tokens;
            }
            tokens.append({Token::Bracketed, name});
            i = close + 1;
            continue;
        }
        // Accepts "12", "12.5", ".5" and also "12." with no digits after the point.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            const int start = i;
            while (i < n && s.at(i).isDigit())
                ++i;
            if (i < n && s.at(i) == QLatin1Char('.')) {
                ++i;
                while (i < n && s.at(i).isDigit())
                    ++i;
            }
            // A number running straight into letters or another point, as in "12abc" or "1.2.3",
            // is refused as a whole rather than split into two tokens.
            if (i < n && (isWordChar(s.at(i)) || s.at(i) == QLatin1Char('.'))) {
                while (i < n && (isWordChar(s.at(i)) || s.at(i) == QLatin1Char('.')))
                    ++i;
                tokens.append({Token::Bad, QStringLiteral("'%1' is neither a number nor a name").arg(s.mid(start, i - start))});
                return tokens;
            }
            tokens.append({Token::Number, s.mid(start, i - start)});
            continue;
        }
        if (isWordStart(c)) {
            const int start = i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            tokens.append({Token::Word, s.mid(start, i - start)});
            continue;
        }
        // Only these four pairs are joined. Any other character, such as '(' or '*', becomes a
        // one-character Symbol.
        if (i + 1 < n) {
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")
                || two == QLatin1String("!=")) {
                tokens.append({Token::Symbol, two});
                i += 2;
                continue;
            }
        }
        tokens.append({Token::Symbol, QString(c)});
        ++i;
    }
    tokens.append({Token::End, QString()});
    return tokens;
}

bool isKeyword(const Token &t, const char *keyword)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

// TRUE and FALSE are not reserved: operand reads them as the numbers -1 and 0.
bool isReserved(const Token &t)
{
    static const char *const reserved[] = {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "LIKE",
                                           "IS", "NULL", "IN", "BETWEEN", "ORDER", "GROUP", "BY"};
    for (const char *k : reserved) {
        if (isKeyword(t, k))
            return true;
    }
    return false;
}

// Rebuilds a token as it was written, for error messages. Quotes inside a text are not doubled
// again.
QString shown(const Token &t)
{
    switch (t.kind) {
    case Token::End: return QString();
    case Token::Bracketed: return QLatin1Char('[') + t.text + QLatin1Char(']');
    case Token::String: return QLatin1Char('\'') + t.text + QLatin1Char('\'');
    default: return t.text;
    }
}

// Parses over a token list that always ends in End or Bad.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_tokens(tokenize(text))
    {
    }

    // Holds the reason for the first failure only; later calls to fail keep it unchanged.
    QString error;

    const Token &peek() const { return m_tokens.at(m_pos); }
    // Never moves past the last token, so after the End or Bad token every further peek sees that
    // same token.
    Token take() { return m_tokens.at(m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos); }

    bool fail(const QString &reason)
    {
        if (error.isEmpty())
            error = reason;
        return false;
    }

    // A reason that says what was found instead of what was expected.
    bool unexpected(const QString &expected)
    {
        const Token &t = peek();
        if (t.kind == Token::Bad)
            return fail(t.text);
        if (t.kind == Token::End)
            return fail(expected + QStringLiteral(", but the text ends"));
        return fail(expected + QStringLiteral(", not '%1'").arg(shown(t)));
    }

    // Conditions inside parentheses are appended to the same flat list, because AND is the only
    // join and grouping changes nothing.
    bool conditions(QList<JetCondition> *out)
    {
        if (!term(out))
            return false;
        while (isKeyword(peek(), "AND")) {
            take();
            if (!term(out))
                return false;
        }
        // Stops at OR with its own message instead of "not expected here".
        if (isKeyword(peek(), "OR"))
            return fail(QStringLiteral("only AND can join conditions"));
        return true;
    }

    bool term(QList<JetCondition> *out)
    {
        if (peek().kind == Token::Symbol && peek().text == QLatin1String("(")) {
            take();
            if (!conditions(out))
                return false;
            if (peek().kind != Token::Symbol || peek().text != QLatin1String(")"))
                return unexpected(QStringLiteral("')' is expected"));
            take();
            return true;
        }
        JetCondition c;
        if (!operand(&c.left))
            return false;
        // The operand must be followed by one of the three comparisons. NOT gets its own message
        // before the generic expected-operator one.
        const Token &op = peek();
        if (op.kind == Token::Symbol && op.text == QLatin1String("=")) {
            c.op = JetCondition::Equal;
        } else if (op.kind == Token::Symbol && op.text == QLatin1String("<>")) {
            c.op = JetCondition::NotEqual;
        } else if (isKeyword(op, "LIKE")) {
            c.op = JetCondition::Like;
        } else if (isKeyword(op, "NOT")) {
            return fail(QStringLiteral("NOT is not supported"));
        } else {
            return unexpected(QStringLiteral("'=', '<>' or LIKE is expected"));
        }
        take();
        if (!operand(&c.right))
            return false;
        // The pattern must be a quoted text because toSql binds it and checks it as a pattern. A
        // field or number on the right side is refused here.
        if (c.op == JetCondition::Like && c.right.kind != JetOperand::Text)
            return fail(QStringLiteral("LIKE needs a pattern in quotes"));
        out->append(c);
        return true;
    }

    bool operand(JetOperand *out)
    {
        const Token &t = peek();
        const QString expected = QStringLiteral("a field name, a text in quotes or a number is expected");
        if (t.kind == Token::Word && !isReserved(t)) {
            // TRUE and FALSE are read as the Yes/No values -1 and 0, so they compare equal to a
            // stored Yes/No field.
            if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
                out->kind = JetOperand::Number;
                out->number = qlonglong(isKeyword(t, "TRUE") ? -1 : 0);
            } else {
                out->kind = JetOperand::Field;
                out->text = t.text;
            }
            take();
            return true;
        }
        if (t.kind == Token::Bracketed) {
            out->kind = JetOperand::Field;
            out->text = t.text;
            take();
            return true;
        }
        if (t.kind == Token::String) {
            out->kind = JetOperand::Text;
            out->text = t.text;
            take();
            return true;
        }
        // A minus sign counts only in front of a number, even with spaces between them, so "- 5"
        // gives -5. "-x" is refused.
        bool negative = false;
        if (t.kind == Token::Symbol && t.text == QLatin1String("-")) {
            negative = true;
            take();
            if (peek().kind != Token::Number)
                return unexpected(QStringLiteral("a number is expected after '-'"));
        }
        if (peek().kind == Token::Number) {
            const QString digits = take().text;
            out->kind = JetOperand::Number;
            // Numbers with a point become doubles in the C locale. Others stay whole, and a whole
            // number beyond 64 bits fails with the number quoted in the message.
            if (digits.contains(QLatin1Char('.'))) {
                const double d = QLocale::c().toDouble(digits);
                out->number = negative ? -d : d;
            } else {
                bool ok = false;
                const qlonglong v = digits.toLongLong(&ok);
                if (!ok)
                    return fail(QStringLiteral("the number %1 is too large").arg(digits));
                out->number = negative ? -v : v;
            }
            return true;
        }
        return unexpected(expected);
    }

    bool atEnd()
    {
        // One trailing semicolon is allowed before the end.
        if (peek().kind == Token::Symbol && peek().text == QLatin1String(";"))
            take();
        if (peek().kind != Token::End) {
            if (peek().kind == Token::Bad)
                return fail(peek().text);
            return fail(QStringLiteral("'%1' is not expected here").arg(shown(peek())));
        }
        return true;
    }

private:
    QList<Token> m_tokens;
    int m_pos = 0;
};

// Gives "context: reason.", for example: Cannot use the criterion "x": NOT is not supported.
Result<> failed(const QString &context, const QString &reason)
{
    return fail(context + QStringLiteral(": ") + reason + QLatin1Char('.'));
}

} // namespace

QString JetSelect::selectContext(const QString &text)
{
    return QStringLiteral("Cannot use the record source \"%1\"").arg(text);
}

QString JetSelect::criteriaContext(const QString &text)
{
    return QStringLiteral("Cannot use the criterion \"%1\"").arg(text);
}

// Only the first token is looked at, case-insensitively. A text opening with an unclosed quote
// gives a Bad token first and so reads as no select.
bool JetSelect::isSelectText(const QString &source)
{
    const QList<Token> tokens = tokenize(source);
    return !tokens.isEmpty() && isKeyword(tokens.first(), "SELECT");
}

// Grammar: SELECT * FROM table [WHERE conditions] [;]. The unexpected calls are made only to fill
// p.error with what was found instead.
Result<> JetSelect::parseSelect(const QString &text, QString *table, QList<JetCondition> *conditions)
{
    conditions->clear();
    Parser p(text);
    if (!isKeyword(p.peek(), "SELECT"))
        return failed(selectContext(text), QStringLiteral("it does not begin with SELECT"));
    p.take();
    if (p.peek().kind != Token::Symbol || p.peek().text != QLatin1String("*")) {
        p.unexpected(QStringLiteral("only SELECT * (all fields) is supported"));
        return failed(selectContext(text), p.error);
    }
    p.take();
    if (!isKeyword(p.peek(), "FROM")) {
        p.unexpected(QStringLiteral("FROM is expected after SELECT *"));
        return failed(selectContext(text), p.error);
    }
    p.take();
    const Token &t = p.peek();
    // The table may be a word that is not reserved or a bracketed name. The name is stored without
    // its brackets.
    if ((t.kind != Token::Word || isReserved(t)) && t.kind != Token::Bracketed) {
        p.unexpected(QStringLiteral("a table name is expected after FROM"));
        return failed(selectContext(text), p.error);
    }
    *table = p.take().text;
    if (isKeyword(p.peek(), "WHERE")) {
        p.take();
        if (!p.conditions(conditions))
            return failed(selectContext(text), p.error);
    }
    if (!p.atEnd())
        return failed(selectContext(text), p.error);
    return {};
}

Result<> JetSelect::parseCriteria(const QString &text, QList<JetCondition> *conditions)
{
    conditions->clear();
    // A blank criterion is refused here; the parser would only report that the text ends.
    if (text.trimmed().isEmpty())
        return failed(criteriaContext(text), QStringLiteral("it is empty"));
    Parser p(text);
    if (!p.conditions(conditions) || !p.atEnd())
        return failed(criteriaContext(text), p.error);
    return {};
}

// For a condition written as city = 'x' AND 5 <> qty, sql becomes the two comparisons joined by
// AND, each with ? for the constant, and values holds "x" then 5. There is one value for each ? in
// the order they appear. Each right side is followed by the folding collation.
Result<> JetSelect::toSql(const QList<JetCondition> &conditions, const QString &table,
                        const QStringList &columns, const QString &context, QString *sql,
                        QVariantList *values)
{
    sql->clear();
    values->clear();
    QStringList parts;
    for (const JetCondition &c : conditions) {
        QString sides[2];
        const JetOperand *operands[2] = {&c.left, &c.right};
        for (int i = 0; i < 2; ++i) {
            const JetOperand &o = *operands[i];
            if (o.kind == JetOperand::Field) {
                QString column;
                // Names are matched case-insensitively to the first column with that spelling, and
                // the column's own spelling is what gets quoted.
                for (const QString &name : columns) {
                    if (name.compare(o.text, Qt::CaseInsensitive) == 0) {
                        column = name;
                        break;
                    }
                }
                // An unknown name must not reach SQLite: a quoted name that
                // matches no column would silently be taken as a text there.
                if (column.isEmpty())
                    return failed(context, QStringLiteral("the table '%1' has no field '%2'").arg(table, o.text));
                sides[i] = quoteIdentifier(column);
            } else if (i == 1 && c.op == JetCondition::Like) {
                // Refused here in words, rather than by SQLite at the first row.
                if (const QString problem = patternProblem(o.text); !problem.isEmpty())
                    return failed(context, problem);
                sides[i] = QStringLiteral("?");
                values->append(o.text);
            } else {
                sides[i] = QStringLiteral("?");
                // An operand that is not a field is always bound as a value and never written into
                // the SQL text.
                values->append(o.kind == JetOperand::Text ? QVariant(o.text) : o.number);
            }
        }
        // Texts compare with every letter's case folded (see likefold.h),
        // for = and <> as for LIKE.
        static const QString collate = QLatin1String(foldCollation);
        // The COLLATE follows the right side and governs the comparison, so = and <> ignore case
        // as LIKE does.
        switch (c.op) {
        case JetCondition::Equal:
            parts.append(QStringLiteral("(%1 = %2 COLLATE %3)").arg(sides[0], sides[1], collate));
            break;
        case JetCondition::NotEqual:
            parts.append(QStringLiteral("(%1 <> %2 COLLATE %3)").arg(sides[0], sides[1], collate));
            break;
        case JetCondition::Like:
            // The function takes the pattern first: so do the bound values
            // when the other side is one too.
            if (c.left.kind != JetOperand::Field)
                values->swapItemsAt(values->size() - 2, values->size() - 1);
            // The pattern comes from the right side and is passed first, then the left side. When
            // the left side is a field, only the pattern was bound, so no swap is needed.
            parts.append(QStringLiteral("(%1(%2, %3))").arg(QLatin1String(jetLikeFunctionName), sides[1], sides[0]));
            break;
        }
    }
    *sql = parts.join(QStringLiteral(" AND "));
    return {};
}

// An empty result means the pattern can be used; toSql relies on this.
QString JetSelect::patternProblem(const QString &jetPattern)
{
    return jetLikeProblem(jetPattern);
}

// Doubles each single quote, the same rule tokenize uses to read it back, so quoted("it's") gives
// 'it''s'.
QString JetSelect::quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

} // namespace dao
