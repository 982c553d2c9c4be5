#pragma once

#include "storage/IntegerText.h"
