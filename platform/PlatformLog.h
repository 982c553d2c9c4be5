#pragma once

#include <QLoggingCategory>

// The platform layer's logging category. Errors the platform code handles on
// its own (a lock folder that cannot be made, a window manager that does not
// answer, a pipe that fails) are written here rather than lost.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
