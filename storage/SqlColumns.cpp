#include "storage/SqlColumns.h"

#include "base/Log.h"

#include <iterator>

namespace {

// The exercise kinds in the order of their numbers 1..5.
constexpr const char *kPracticeKinds[] = {"practised", "tested", "heard", "saw", "spelled"};

QStringList MakePracticeColumns()
{
    QStringList columns;
    for (int type = 1; type <= int(std::size(kPracticeKinds)); ++type) {
        const TPracticeColumns kind = PracticeColumns(type);
        columns << kind.Stamp << kind.Result << kind.Points;
    }
    return columns;
}

} // namespace

const QStringList &ColumnList(TColumnList list)
{
    static const QStringList modeFlags = {QStringLiteral("EV"), QStringLiteral("VE"), QStringLiteral("E"),
                                          QStringLiteral("V"), QStringLiteral("S")};
    static const QStringList practice = MakePracticeColumns();
    static const QStringList nodes = {
        QStringLiteral("id"), QStringLiteral("ord"), QStringLiteral("title"), QStringLiteral("meaning"),
        QStringLiteral("phonetic"), QStringLiteral("pos"), QStringLiteral("synonyms"),
        QStringLiteral("antonyms"), QStringLiteral("related"), QStringLiteral("unit"), QStringLiteral("level"),
        QStringLiteral("view"), QStringLiteral("learned_on"), QStringLiteral("loved_on"),
        QStringLiteral("reviewed_on"), QStringLiteral("is_100"), QStringLiteral("multi_sound"),
        QStringLiteral("is_be"), QStringLiteral("is_name"), QStringLiteral("sound_path"), QStringLiteral("note"),
        QStringLiteral("loop_"), QStringLiteral("example"), QStringLiteral("remote"),
        QStringLiteral("created_date"), QStringLiteral("updated_date"), QStringLiteral("learned_point"),
        QStringLiteral("practised_on"), QStringLiteral("tested_on"), QStringLiteral("heard_on"),
        QStringLiteral("saw_on"), QStringLiteral("spelled_on"), QStringLiteral("practised_ok"),
        QStringLiteral("tested_ok"), QStringLiteral("heard_ok"), QStringLiteral("saw_ok"),
        QStringLiteral("spelled_ok"), QStringLiteral("practised_point"), QStringLiteral("tested_point"),
        QStringLiteral("heard_point"), QStringLiteral("saw_point"), QStringLiteral("spelled_point")};
    switch (list) {
    case TColumnList::ModeFlags:
        return modeFlags;
    case TColumnList::Practice:
        return practice;
    case TColumnList::Nodes:
        break;
    }
    return nodes;
}

QString AllowedColumn(TColumnList list, const QString &name)
{
    for (const QString &known : ColumnList(list))
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    return QString();
}

QString SpliceColumns(TColumnList list, const QString &sql, const QStringList &columns)
{
    if (columns.size() > 9) {
        qCWarning(lcVorla) << "more columns for SQL than placeholders %1 .. %9:" << columns.size();
        return QString();
    }
    QStringList allowed;
    for (const QString &column : columns) {
        allowed << AllowedColumn(list, column);
        if (allowed.last().isEmpty()) {
            qCWarning(lcVorla).noquote() << "column name refused for SQL:" << column.left(64);
            return QString();
        }
    }
    QString out;
    out.reserve(sql.size() + 16 * columns.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c != u'%' || next < u'1' || next > u'9') {
            out += c;
            continue;
        }
        const int number = next.unicode() - u'0';
        if (number > allowed.size()) {
            qCWarning(lcVorla).noquote() << "SQL placeholder without a column:" << QString(c) + next;
            return QString();
        }
        out += allowed.at(number - 1);
        ++i;
    }
    return out;
}

const QStringList &ModeFlagColumns()
{
    return ColumnList(TColumnList::ModeFlags);
}

TPracticeColumns PracticeColumns(int type)
{
    if (type < 1 || type > int(std::size(kPracticeKinds)))
        return {};
    const QString kind = QString::fromLatin1(kPracticeKinds[type - 1]);
    return {kind + QStringLiteral("_on"), kind + QStringLiteral("_ok"), kind + QStringLiteral("_point")};
}
