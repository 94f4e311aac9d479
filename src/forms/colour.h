#pragma once

// Colours are plain values that models write too (a verdict's colours), so they live with the models.
#include "calc/colour.h"
