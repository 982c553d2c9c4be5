#pragma once

// A workbook's sheets into lessons: for every acceptable sheet the lesson of its name is
// found or created (locally, or registered on the maker's server when the setting
// ImportRemote is on), its word store and sound stores are made from the templates,
// the sheet is imported (content/WorkbookImport.h), and the sound stores are tidied. A
// workbook of one sheet makes its lesson current.

#include "content/LessonImportView.h"
#include "content/WorkbookImport.h"

#include <QString>
#include <QStringList>

#include <memory>

class TMainDatabase;
class TNotices;
class TWorkbook;

// The codes of the built-in lessons, one text, separated by single blanks. A workbook
// named after one of them ("TOEIC600.xls") can only be imported as online lessons.
inline constexpr char BuiltInWorkbookCodes[] =
    "VORLA100 VORLA600 VORLA1000 VORLA3000 TOEIC600 TOEFL IELTS SAT GRE BASIC850";

class TWorkbookRun
{
public:
    TWorkbookRun(TLessonImportView &view, TMainDatabase &mainDatabase, TNotices &notices,
                 TLessonSelector &selector);
    // The same with a downloader of the test's for the word sounds.
    TWorkbookRun(TLessonImportView &view, TMainDatabase &mainDatabase, TNotices &notices,
                 TLessonSelector &selector, TUrlDownloader &downloader);
    ~TWorkbookRun();

    // Imports every acceptable sheet of the workbook at importPath.
    void RunWorkbookImport(const QString &importPath);

    // The sheets' table names of ImportPath; a workbook that cannot be listed shows the
    // plain box and gives none (nothing is imported). The workbook stays open for
    // the run.
    QStringList ListWorkbookSheets();

    // Finds or creates the lesson of that name; its word store's path, empty when refused
    // (the reason was shown). ImportLesson describes the lesson afterwards.
    QString CreateLocalLesson(const QString &name);
    QString CreateOnlineLesson(const QString &name);

    // Deletes the lesson's word store and both sound stores where they exist. Always true.
    static bool DeleteLessonFiles(const QString &id);
    // The workbook's file name with every ".xls" removed (letter case counts).
    static QString GetWorkbookCode(const QString &path);
    static bool IsBuiltInWorkbook(const QString &path);

    TWorkbookImport &Import() { return FImport; }
    QString ImportPath() const { return FImport.ImportPath; }

private:
    bool SaveNewLesson();
    QString LessonFileFor(qint32 id);
    void LoadFoundLesson(const QString &id);
    void ImportSheet(const QString &tableName, int index, int count, const QString &accent);

    TLessonImportView &FView;
    TMainDatabase &FMainDatabase;
    TNotices &FNotices;
    TLessonSelector &FSelector;
    TWorkbookImport FImport;
    std::unique_ptr<TWorkbook> FWorkbook;
};
