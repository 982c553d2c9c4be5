#include "storage/WordStemmer.h"

#include "base/TextHelpers.h"

namespace {

bool endsWithDoubledLetter(const QString &r)
{
    return r.size() >= 2 && r.at(r.size() - 1) == r.at(r.size() - 2);
}

QString iToY(QString r)
{
    if (r.endsWith(u'i'))
        r.back() = u'y';
    return r;
}

} // namespace

QString StemWord(const QString &w, const TitleExistsFn &titleExists)
{
    const qsizetype n = w.size();
    if (ContainsBlank(w) || HasVietnameseLetter(w) || n < 4)
        return w;
    const auto cut = [&w](qsizetype k) { return w.left(w.size() - k); };

    if (w.endsWith(u"'s"))
        return cut(2);
    if (w.endsWith(u's') && w.at(n - 2) != u'e')
        return cut(1);
    if (w.endsWith(u"es")) {
        const QChar before = w.at(n - 3);
        const QStringView two = QStringView(w).mid(n - 4, 2);
        if (before == u'o' || before == u'x' || before == u's' || before == u'z' || two == u"ch"
            || two == u"sh")
            return cut(2);
        if (w.endsWith(u"ies"))
            return cut(3) + QChar(u'y');
        if (w.endsWith(u"ves"))
            return titleExists(cut(3) + QStringLiteral("fe")) ? cut(3) + QStringLiteral("fe") : cut(3) + QChar(u'f');
        return cut(1);
    }
    if (w.endsWith(u"ed") || w.endsWith(u"er")) {
        if (titleExists(cut(1)))
            return cut(1);
        QString r = cut(2);
        if (titleExists(r))
            return r;
        if (endsWithDoubledLetter(r) && !IsStemException(r))
            r.chop(1);
        return iToY(r);
    }
    if (w.endsWith(u"est")) {
        if (titleExists(cut(3) + QChar(u'e')))
            return cut(3) + QChar(u'e');
        QString r = cut(3);
        if (endsWithDoubledLetter(r))
            r.chop(1);
        return iToY(r);
    }
    if (w.endsWith(u"ing")) {
        if (titleExists(cut(3) + QChar(u'e')))
            return cut(3) + QChar(u'e');
        QString r = cut(3);
        if (endsWithDoubledLetter(r) && !IsStemException(r))
            r.chop(1);
        return r;
    }
    if (w.endsWith(u'y') && titleExists(cut(1) + QChar(u'e')))
        return cut(1) + QChar(u'e');
    return w;
}
