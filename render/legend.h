// The legend of the chart. Until the legend painter is built, the call is only logged.
#pragma once

void DrawLegend();
