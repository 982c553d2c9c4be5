#pragma once

#include <QObject>

#include <functional>

// The program's one application event filter for keys that answer exercises:
// a press of 1, 2, 3 or 4 (the key of that event itself, not every key held
// down at the moment) goes to the dispatcher, a plain function the tests call
// directly. A key the dispatcher takes goes no further.
class TAnswerKeyFilter final : public QObject
{
public:
    // dispatch: the key ('1'..'4'); true when it answered something.
    explicit TAnswerKeyFilter(std::function<bool(char)> dispatch, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(char)> FDispatch;
};
