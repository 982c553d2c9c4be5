#include "storage/SettingsFileCheck.h"

#include "storage/AsideNames.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

// Text as settings files hold it: no NUL and no control characters but blanks,
// line breaks and the old end-of-file mark.
bool IsTextCharacter(char32_t c)
{
    return (c >= 0x20 && c != 0x7F) || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'
           || c == 0x1A;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A line "[Preferences]" (blanks and letter case as the reader allows them).
bool HasSettingsSection(QStringView text)
{
    const QString section = QString::fromLatin1(SettingsSection);
    for (QStringView line : text.split(u'\n')) {
        line = line.trimmed();
        if (!line.startsWith(u'['))
            continue;
        const qsizetype close = line.indexOf(u']');
        const QStringView name = line.sliced(1, (close < 0 ? line.size() : close) - 1).trimmed();
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A file cut short while it was written: its last line has no line end and
// is no whole line of its own (a key without "=", half a section header).
// A last line "Key=Value" without a line end is whole: editors leave files so.
bool EndsInACutLine(QStringView text)
{
    QStringView last = text.sliced(text.lastIndexOf(u'\n') + 1);
    while (!last.isEmpty() && (IsBlank(last.back()) || last.back() == QChar(0x1A)))
        last.chop(1);
    last = last.trimmed();
    if (last.isEmpty() || last.startsWith(u';'))
        return false;
    if (last.startsWith(u'['))
        return !last.endsWith(u']');
    return !last.contains(u'=');
}

TSettingsFileKind JudgeText(QStringView text, TSettingsFileKind good)
{
    if (std::all_of(text.begin(), text.end(), IsBlank))
        return TSettingsFileKind::Empty;
    for (QChar c : text) {
        if (!IsTextCharacter(c.unicode()))
            return TSettingsFileKind::Damaged;
    }
    return HasSettingsSection(text) && !EndsInACutLine(text) ? good : TSettingsFileKind::Damaged;
}

// The text of a UTF-16 file with its byte-order mark; empty when it does not decode.
std::optional<QString> Utf16Text(const QByteArray &bytes)
{
    const bool little = bytes.startsWith("\xFF\xFE");
    if (!little && !bytes.startsWith("\xFE\xFF"))
        return std::nullopt;
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool Exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

TSettingsFileKind JudgeSettingsBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const std::optional<QString> text = Utf16Text(bytes);
        return text ? JudgeText(*text, TSettingsFileKind::Utf16) : TSettingsFileKind::Damaged;
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    // Bytes, not characters: a file in the system code page is text too.
    for (char c : body) {
        const uchar u = uchar(c);
        if (u < 0x80 && !IsTextCharacter(u))
            return TSettingsFileKind::Damaged;
    }
    return JudgeText(QString::fromLatin1(body), TSettingsFileKind::Good);
}

TSettingsFileKind JudgeSettingsFile(const QString &path)
{
    if (!Exists(path))
        return TSettingsFileKind::Missing;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return TSettingsFileKind::Damaged;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return TSettingsFileKind::Damaged;
    return JudgeSettingsBytes(bytes);
}

bool IsGoodSettingsFile(const QString &path)
{
    return JudgeSettingsFile(path) == TSettingsFileKind::Good;
}

TSettingsRepairResult ReplaceSettingsWithBackup(const QDateTime &now)
{
    const QString path = GetSettingsFilePath();
    TSettingsRepairResult result;
    if (Exists(path)) {
        const QString aside = FreeDatedName(path, QStringLiteral("damaged"), now);
        if (!QFile::rename(path, aside))
            return {TSettingsRepair::Failed, {}};
        result.SetAside = aside;
    }
    const QString backup = GetSettingsBackupPath();
    result.Action = IsGoodSettingsFile(backup) && CopyFileAsNew(backup, path) ? TSettingsRepair::Restored
                                                                              : TSettingsRepair::Defaults;
    return result;
}

TSettingsRepairResult RepairSettingsFile(const QDateTime &now)
{
    const QString path = GetSettingsFilePath();
    const TSettingsFileKind kind = JudgeSettingsFile(path);
    // The file is about to be replaced: nothing read from it or held for it stays.
    if (kind != TSettingsFileKind::Missing && kind != TSettingsFileKind::Good)
        DiscardPendingSettings();
    switch (kind) {
    case TSettingsFileKind::Missing:
    case TSettingsFileKind::Good:
        return {};
    case TSettingsFileKind::Empty: {
        // Nothing in it to keep: the last good settings take its place.
        const QString backup = GetSettingsBackupPath();
        if (IsGoodSettingsFile(backup) && CopyFileReplacing(backup, path))
            return {TSettingsRepair::Restored, {}};
        return {};
    }
    case TSettingsFileKind::Utf16: {
        QFile file(path);
        const std::optional<QString> text = file.open(QIODevice::ReadOnly) ? Utf16Text(file.readAll()) : std::nullopt;
        const QString aside = FreeDatedName(path, QStringLiteral("utf16"), now);
        if (text && CopyFileAsNew(path, aside) && WriteFileAtomically(path, text->toUtf8()))
            return {TSettingsRepair::Converted, aside};
        RemoveFileIfPresent(aside);
        return ReplaceSettingsWithBackup(now);
    }
    case TSettingsFileKind::Damaged:
        break;
    }
    return ReplaceSettingsWithBackup(now);
}
