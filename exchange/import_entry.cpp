#include "exchange/import_entry.h"

#include "shell/file_state.h"

int16_t bBasicLeftCol;
int16_t bBasicRightCol;
ImportCall lastImportCall;
int nImportCalls;

namespace {

int record(int entry, HWND hwnd, HFILE h) {
    lastImportCall = ImportCall{entry, hwnd, h, nImportKind, bBasicLeftCol, bBasicRightCol};
    ++nImportCalls;
    return 1;
}

} // namespace

int ImportCustomFile(HWND hwnd, HFILE h) { return record(3, hwnd, h); }
