#include "core/current_chart.h"

HWND hwndCurrentChart;

HWND CurrentChartWindow() { return hwndCurrentChart; }
