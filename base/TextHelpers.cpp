#include "base/TextHelpers.h"

#include "base/RandomSource.h"

#include <openssl/evp.h>

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

const QString VietnameseLetters = QStringLiteral(
    "áàảãạâấầẩẫậăắằẳẵặđéèẻẽẹêếềểễệíìỉĩịóòỏõọôốồổỗộơớờởỡợúùủũụưứừửữựýỳỷỹỵ");
const QString VietnamesePlainLetters = QStringLiteral(
    "aaaaaaaaaaaaaaaaadeeeeeeeeeeeiiiiiooooooooooooooooouuuuuuuuuuuyyyyy");

QStringView TrimmedView(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

QString TrimText(const QString &text)
{
    const QStringView all(text);
    const QStringView kept = TrimmedView(all);
    return text.mid(kept.data() - all.data(), kept.size());
}


QString FormatPipeList(const QString &text)
{
    if (!text.contains(u'|'))
        return text;
    QStringList items;
    SplitText(text, QStringLiteral("|"), &items);
    QString result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = TrimText(items.at(i));
        if (item.isEmpty())
            continue;
        result += QStringLiteral("- ") + item;
        if (i != items.size() - 1)
            result += CrLf;
    }
    return result;
}

QString RemoveBeTag(const QString &text)
{
    return TrimText(text).remove(QStringLiteral("(be)"), Qt::CaseInsensitive);
}

QString NewlinesToBr(const QString &text)
{
    return QString(text).replace(u'\n', QStringLiteral("<br />"));
}

QString ReplaceAllIgnoreCase(const QString &text, const QString &oldText, const QString &newText)
{
    if (oldText.isEmpty())
        return text;
    return QString(text).replace(oldText, newText, Qt::CaseInsensitive);
}

QString CollapseDoubleBlanks(const QString &text)
{
    return TrimText(QString(text).replace(QStringLiteral("  "), QStringLiteral(" ")));
}

QString NormalizeSpaces(const QString &text)
{
    return TrimText(CollapseDoubleBlanks(TrimText(text)));
}

bool SplitText(const QString &text, const QString &separator, QStringList *list)
{
    if (!list)
        return false;
    list->clear();
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, from);
        if (at < 0) {
            list->append(text.mid(from));
            break;
        }
        list->append(text.mid(from, at - from));
        from = at + separator.size();
    }
    return true;
}

QString RemoveVietnameseAccents(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar letter = result.at(i);
        const qsizetype index = VietnameseLetters.indexOf(letter);
        if (index < 0)
            continue;
        const QChar plain = VietnamesePlainLetters.at(index);
        for (QChar &c : result)
            if (c == letter || c.toLower() == letter)
                c = plain;
    }
    return result;
}

bool HasVietnameseLetter(const QString &text)
{
    for (QChar c : text)
        if (VietnameseLetters.contains(c))
            return true;
    return false;
}

bool IsStemException(const QString &text)
{
    const QString word = TrimText(text);
    return word == u"add" || word == u"call";
}

bool ContainsBlank(const QString &text)
{
    return text.contains(u' ');
}

void ShuffleStrings(QStringList &list)
{
    ShuffleStrings(list, RandomSource());
}

void ShuffleStrings(QStringList &list, TRandomSource &random)
{
    const qsizetype n = list.size();
    for (qsizetype r = 0; r < n; ++r)
        list.swapItemsAt(random.Random(int(n - 1)), r);
}

QString MD5Hex(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // One "?" per character outside ASCII, a surrogate pair counting as one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), length).toHex());
}

QString EncodeServerParam(const QString &text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray base64 = text.toUtf8().toBase64();
    QString encoded;
    encoded.reserve(base64.size() * 3);
    for (const char c : base64) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            encoded += QLatin1Char(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[byte >> 4]);
            encoded += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

void ClearKeyChar(QChar &key)
{
    key = QChar(u'\0');
}
