#include "storage/IniFile.h"

#include "storage/Files.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

enum class TFileState { Missing, Ok, Unreadable };

struct TLoaded
{
    TFileState State = TFileState::Missing;
    QByteArray Bytes;
};

// Reads the whole file. A file that exists but cannot be opened, or holds NUL
// bytes (UTF-16 or binary), is unreadable.
TLoaded Load(const QString &path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {TFileState::Unreadable, {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.contains('\0'))
        return {TFileState::Unreadable, {}};
    return {TFileState::Ok, bytes};
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

QByteArray Trimmed(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b).toByteArray();
}

bool SameName(const QByteArray &bytes, const QString &name)
{
    return QString::fromUtf8(bytes).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// One line of the file: [Begin, End) is its text without the line break,
// Next is where the following line begins.
struct TLine
{
    qsizetype Begin, End, Next;
};

struct TParsed
{
    std::vector<TLine> Lines;
    qsizetype KeyLine = -1;     // index of the key's first line
    qsizetype SectionLine = -1; // index of the first matching section header
};

TParsed Parse(const QByteArray &bytes, const QString &section, const QString &key)
{
    TParsed p;
    qsizetype pos = bytes.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    while (pos < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', pos);
        const qsizetype next = nl < 0 ? bytes.size() : nl + 1;
        p.Lines.push_back({pos, nl < 0 ? bytes.size() : nl, next});
        pos = next;
    }
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(p.Lines.size()); ++i) {
        const TLine &l = p.Lines[i];
        const QByteArray text = Trimmed(QByteArrayView(bytes).sliced(l.Begin, l.End - l.Begin));
        if (text.startsWith('[')) {
            qsizetype close = text.indexOf(']');
            inSection = SameName(Trimmed(text.mid(1, close < 0 ? -1 : close - 1)), section);
            if (inSection && p.SectionLine < 0)
                p.SectionLine = i;
            continue;
        }
        if (!inSection || text.startsWith(';'))
            continue;
        const qsizetype eq = text.indexOf('=');
        if (eq < 0)
            continue;
        if (p.KeyLine < 0 && SameName(Trimmed(text.left(eq)), key))
            p.KeyLine = i;
    }
    return p;
}

// A new key goes after the last key line of the first matching section (or
// right after its header when it has none), before blank lines and comments
// that lead into the next section.
qsizetype InsertionLine(const QByteArray &bytes, const TParsed &p)
{
    qsizetype last = p.SectionLine;
    for (qsizetype i = p.SectionLine + 1; i < qsizetype(p.Lines.size()); ++i) {
        const TLine &l = p.Lines[i];
        const QByteArray text = Trimmed(QByteArrayView(bytes).sliced(l.Begin, l.End - l.Begin));
        if (text.startsWith('['))
            break;
        if (!text.startsWith(';') && text.contains('='))
            last = i;
    }
    return last;
}

QString ValueOf(const QByteArray &line)
{
    QByteArray value = Trimmed(line.mid(line.indexOf('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    QString text = QString::fromUtf8(value);
    if (text.size() > IniReadLimit) {
        qsizetype cut = IniReadLimit;
        if (text.at(cut - 1).isHighSurrogate())
            --cut; // never return half a character
        text.truncate(cut);
    }
    return text;
}

// A section or key name that reads back as itself from one line.
bool IsWritableName(const QString &name, QChar forbidden)
{
    const QString n = name.trimmed();
    return !n.isEmpty() && !n.startsWith(u'[') && !n.startsWith(u';') && !n.contains(u'\r')
           && !n.contains(u'\n') && !n.contains(QChar(0)) && !n.contains(forbidden);
}

} // namespace

std::optional<QString> ReadIniValue(const QString &file, const QString &section, const QString &key)
{
    const TLoaded loaded = Load(file);
    if (loaded.State != TFileState::Ok)
        return std::nullopt;
    const TParsed p = Parse(loaded.Bytes, section, key);
    if (p.KeyLine < 0)
        return std::nullopt;
    const TLine &l = p.Lines[p.KeyLine];
    return ValueOf(loaded.Bytes.mid(l.Begin, l.End - l.Begin));
}

QString ReadIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue)
{
    return ReadIniValue(file, section, key).value_or(defaultValue);
}

bool WriteIniString(const QString &file, const QString &section, const QString &key,
                    const QString &value)
{
    if (!IsWritableName(section, u']') || !IsWritableName(key, u'='))
        return false;
    QString clean = value;
    clean.remove(u'\r').remove(u'\n').remove(QChar(0));

    const TLoaded loaded = Load(file);
    if (loaded.State == TFileState::Unreadable)
        return false; // never replace what we could not read
    QByteArray bytes = loaded.Bytes;
    const QByteArray eol = (bytes.contains('\n') && !bytes.contains("\r\n")) ? "\n" : "\r\n";
    const TParsed p = Parse(bytes, section, key);

    if (p.KeyLine >= 0) {
        const TLine &l = p.Lines[p.KeyLine];
        const QByteArray line = bytes.mid(l.Begin, l.End - l.Begin);
        const QByteArray name = Trimmed(line.left(line.indexOf('=')));
        const qsizetype indent = line.indexOf(name);
        const bool cr = line.endsWith('\r');
        bytes.replace(l.Begin, l.End - l.Begin,
                      line.left(indent) + name + '=' + clean.toUtf8() + (cr ? "\r" : ""));
    } else if (p.SectionLine >= 0) {
        const TLine &l = p.Lines[InsertionLine(bytes, p)];
        const QByteArray added = key.trimmed().toUtf8() + '=' + clean.toUtf8() + eol;
        if (l.Next == l.End) // last line without a line break
            bytes.insert(l.Next, eol + added);
        else
            bytes.insert(l.Next, added);
    } else {
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && bytes != Utf8Bom)
            bytes += eol;
        bytes += '[' + section.trimmed().toUtf8() + ']' + eol + key.trimmed().toUtf8() + '=' + clean.toUtf8() + eol;
    }
    return WriteFileAtomically(file, bytes);
}
