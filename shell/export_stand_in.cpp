/*
 * Keeps export requests in one process-wide list, in call order, for later inspection.
 */
#include "shell/export_stand_in.h"

std::vector<ExportDataCall>& ExportDataCalls() {
    static std::vector<ExportDataCall> calls;
    return calls;
}

int ExportDataFile(HINSTANCE, HWND hwnd) {
    ExportDataCalls().push_back({nExportKind, hwnd});
    return 1;
}
