#include "storage/VorlaDatabase.h"
