#include "base/Log.h"

Q_LOGGING_CATEGORY(lcVorla, "vorla")
