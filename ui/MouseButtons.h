#pragma once

#include "screens/panel/PanelControls.h"

class QMouseEvent;

// The button of a mouse event as the logic names it (any other button reads as the left one).
TMouseButton MouseButtonOf(const QMouseEvent *event);
