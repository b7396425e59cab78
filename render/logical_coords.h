// The mapping of chart units to the output device: see render/chart_mapping.h.
#pragma once

#include "render/chart_mapping.h"
