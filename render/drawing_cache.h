// The drawing objects the painters keep between paints: see render/pens.h.
#pragma once

#include "render/pens.h"
