#include "render/invalidate.h"

int nChartInvalidations;
int nLineAreaInvalidations;

void InvalidateChart() {
    ++nChartInvalidations;
}
void InvalidateLineArea() {
    ++nLineAreaInvalidations;
}
