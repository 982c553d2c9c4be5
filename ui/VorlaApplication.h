#pragma once

#include "base/ExceptionHooks.h"

#include <QApplication>

// The application object: an exception that escapes an event handler passes
// through the exception hooks (newest first) instead of ending the process
// without a word.
class TVorlaApplication final : public QApplication
{
public:
    TVorlaApplication(int &argc, char **argv);
    TExceptionHooks &Hooks() { return FHooks; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    TExceptionHooks FHooks;
};
