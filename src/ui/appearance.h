#pragma once

#include "paint/qt_types.h"

// The look of every window: one style and one Chinese UI font, so that the program, its tests and its
// screenshots show the same pixels.

// Applies the style and the UI font to the running application.
void SetUpAppearance();
