#include "ui/exercises/AnswerKeyFilter.h"

#include <QKeyEvent>

TAnswerKeyFilter::TAnswerKeyFilter(std::function<bool(char)> dispatch, QObject *parent)
    : QObject(parent), FDispatch(std::move(dispatch))
{
}

bool TAnswerKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat() && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_4 && FDispatch
            && FDispatch(char('1' + (key->key() - Qt::Key_1))))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
