#include "storage/WordDetails.h"

#include "base/TextHelpers.h"

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

QString FormatNodeDetails(const TWordRecord &word)
{
    QString details;
    if (!word.title.isEmpty())
        details += word.title + CrLf;
    if (!word.phonetic.isEmpty())
        details += u'/' + word.phonetic + QStringLiteral("/  ") + word.pos + CrLf;
    if (!word.meaning.isEmpty())
        details += word.meaning + CrLf;
    if (!word.synonyms.isEmpty())
        details += CrLf + QStringLiteral("Từ đồng nghĩa: ") + word.synonyms;
    if (!word.antonyms.isEmpty())
        details += CrLf + QStringLiteral("Từ trái nghĩa: ") + word.antonyms;
    if (!word.example.isEmpty())
        details += CrLf + FormatPipeList(word.example);
    if (!word.note.isEmpty())
        details += CrLf + FormatPipeList(word.note);
    if (word.view != 0)
        details += CrLf + QStringLiteral("Phản xạ: ") + QString::number(word.view);
    return details;
}
