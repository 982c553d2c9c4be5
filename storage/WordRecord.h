#pragma once

#include <QString>

// One word of a lesson: the in-memory form of a `nodes` row. An empty text
// stands for both NULL and an empty value. id -1 means "no word".
struct TWordRecord
{
    qint32 id = -1;
    qint32 ord = 0;
    QString title;
    QString meaning;
    QString phonetic;
    QString pos;
    QString synonyms;
    QString antonyms;
    QString related;
    QString unit;
    qint32 level = 0;
    qint32 view = 0;
    QString learned_on;
    QString loved_on;
    QString reviewed_on;
    QString tested_on;
    qint32 is_100 = 0;
    qint32 is_be = 0;
    qint32 is_name = 0;
    qint32 multi_sound = 0;
    QString sound_path;
    QString note;
    qint32 tested_ok = 0;
    qint32 loop_ = 0;
    QString example;
    qint32 remote = 0; // 1 sound stored, -1 to be looked up on the server, 0 nothing to do
};
