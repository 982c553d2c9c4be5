#pragma once

// The kinds of damage a database file meets, for tests: its head garbled, 4 KB of
// noise at half its size, cut at half, every byte zeroed, emptied.

#include "storage/MainDatabase.h"
#include "support/FileBytes.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

// Damages the file in place as kind says ("head", "middle", "cut", "zeroed", "empty");
// the damaged bytes.
inline QByteArray DamageFile(const QString &path, const QString &kind)
{
    QByteArray bytes = ReadFileBytes(path);
    const qsizetype half = bytes.size() / 2;
    QByteArray noise(4096, '\0');
    QRandomGenerator random(36);
    for (char &c : noise)
        c = char(random.bounded(256));
    if (kind == u"head")
        bytes.replace(0, 200, noise.left(200));
    else if (kind == u"middle")
        bytes.replace(half - half % 4096, 4096, noise);
    else if (kind == u"cut")
        bytes.truncate(half);
    else if (kind == u"zeroed")
        bytes.fill('\0');
    else
        bytes.clear();
    WriteFileBytes(path, bytes);
    return bytes;
}

// A data table of the kinds, in the column "kind".
inline void DamageKinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"head", "middle", "cut", "zeroed", "empty"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Fills the catalogue at path with 400 rows of lessons long gone, with long names,
// so that half the file lies inside the lessons table and damage at its middle
// meets rows.
inline void FillCatalogueWithGoneLessons(const QString &path)
{
    TMainDatabase catalogue(path);
    catalogue.Connect();
    catalogue.Execute(QStringLiteral("BEGIN"));
    for (int i = 1; i <= 400; ++i)
        catalogue.ExecuteBound(QStringLiteral("INSERT INTO lessons(id, lesson_name, code) VALUES (?, ?, ?)"),
                               {100 + i, QStringLiteral("bài học có một cái tên khá dài số %1 ").repeated(4).arg(i),
                                QStringLiteral("R%1").arg(i)});
    catalogue.Execute(QStringLiteral("COMMIT"));
    catalogue.Close();
}
