#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QRect>
#include <QString>

// Controls of the lesson windows, made at a fixed place with the layout's name.

// A label owned by parent.
inline QLabel *PlacedLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, parent); // owned by the parent
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

// A progress bar owned by parent, 0 to 100 unless told otherwise, without its text.
inline QProgressBar *PlacedBar(QWidget *parent, const QString &name, const QRect &place)
{
    auto *bar = new QProgressBar(parent); // owned by the parent
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    bar->setGeometry(place);
    return bar;
}
