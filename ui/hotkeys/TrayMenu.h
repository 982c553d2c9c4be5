#pragma once

#include <functional>

class QMenu;

// What the tray menu's items do; an empty one does nothing.
struct TTrayMenuCommands
{
    std::function<void()> Learn;       // the step window's Learn choice
    std::function<void()> Review;      // play, then the reviewing step
    std::function<void()> Practise;    // the step window's choices, each only
    std::function<void()> Hear;        // while the step window exists
    std::function<void()> See;
    std::function<void()> Test;
    std::function<void()> TodayWords;  // today's words to learn or review
    std::function<void()> Record;      // the recorder
    std::function<void()> Preferences; // the preferences window shown or hidden
    std::function<void()> AddWord;     // the word editor in add mode
    std::function<void()> WordLists;   // the whole lesson's words
    std::function<void()> Statistics;  // the statistics window shown or hidden
    std::function<void()> LessonManager;
    std::function<void()> About;       // the start screen
    std::function<void()> Exit;        // the main close handler
};

// Fills the menu (the tray icon's, also opened from the panel and the
// step-completion window) with its tree of items, each named as the program
// names it: the sub-menu "Vorla" (Học, Ôn, the sub-menu Luyện, today's words,
// Thu âm, Cấu hình twice), then Thêm từ..., Danh sách từ, Quá trình học,
// Quản lý bài học, Giới thiệu and Thoát, with separators between the groups.
void BuildTrayMenu(QMenu &menu, const TTrayMenuCommands &commands);
