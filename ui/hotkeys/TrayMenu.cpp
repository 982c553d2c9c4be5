#include "ui/hotkeys/TrayMenu.h"

#include <QAction>
#include <QMenu>

namespace {

void AddItem(QMenu &menu, const char *name, const QString &caption, const std::function<void()> &command)
{
    auto *action = new QAction(caption, &menu); // owned by the menu
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, &menu, [command] {
        if (command)
            command();
    });
    menu.addAction(action);
}

void AddSeparator(QMenu &menu, const char *name)
{
    menu.addSeparator()->setObjectName(QString::fromLatin1(name));
}

QMenu &AddSubMenu(QMenu &menu, const char *name, const QString &caption)
{
    auto *sub = new QMenu(caption, &menu); // owned by the menu
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    sub->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    menu.addMenu(sub);
    return *sub;
}

} // namespace

void BuildTrayMenu(QMenu &menu, const TTrayMenuCommands &c)
{
    QMenu &vorla = AddSubMenu(menu, "Vorla1", QStringLiteral("Vorla"));
    AddItem(vorla, "Logic1", QStringLiteral("Học"), c.Learn);
    AddItem(vorla, "Repetition1", QStringLiteral("Ôn"), c.Review);
    QMenu &practise = AddSubMenu(vorla, "Luyn1", QStringLiteral("Luyện"));
    AddItem(practise, "Nit1", QStringLiteral("Ghép từ"), c.Practise);
    AddItem(practise, "Nghe1", QStringLiteral("Nghe"), c.Hear);
    AddItem(practise, "Nhn1", QStringLiteral("Nhìn"), c.See);
    AddItem(practise, "Kim1", QStringLiteral("Kiểm"), c.Test);
    AddSeparator(vorla, "N6");
    AddItem(vorla, "shchmnay1", QStringLiteral("Từ sẽ học hôm nay"), c.TodayWords);
    AddSeparator(vorla, "N5");
    AddItem(vorla, "Record1", QStringLiteral("Thu âm"), c.Record);
    AddItem(vorla, "Cuhnh1", QStringLiteral("Cấu hình"), c.Preferences);
    AddItem(vorla, "MnuPref", QStringLiteral("Cấu hình"), c.Preferences);
    AddSeparator(menu, "N4");
    AddItem(menu, "mnuAddWord", QStringLiteral("Thêm từ..."), c.AddWord);
    AddItem(menu, "Wordlist1", QStringLiteral("Danh sách từ"), c.WordLists);
    AddItem(menu, "Stat1", QStringLiteral("Quá trình học"), c.Statistics);
    AddSeparator(menu, "N2");
    AddItem(menu, "LessonManagement1", QStringLiteral("Quản lý bài học"), c.LessonManager);
    AddSeparator(menu, "N3");
    AddItem(menu, "About1", QStringLiteral("Giới thiệu"), c.About);
    AddItem(menu, "Exit1", QStringLiteral("Thoát"), c.Exit);
}
