/*
 * Keeps the chosen export file's handle and logs the windows passed to the read and write steps,
 * which touch no file and return 1.
 */
#include "shell/metafile_export_stand_in.h"

#include "shell/export_dialogs.h"

HFILE hExportFile = 0;

int ChooseMetafileExportFile(HWND hwnd) {
    const HFILE h = ExportMetafileDlg(hwnd);
    // A negative handle is stored as 0, so hExportFile is either 0 or positive.
    hExportFile = h > 0 ? h : 0;
    return hExportFile > 0 ? 1 : 0;
}

std::vector<HWND>& MetafileReadCalls() {
    static std::vector<HWND> calls;
    return calls;
}

std::vector<HWND>& PlaceableWriteCalls() {
    static std::vector<HWND> calls;
    return calls;
}

int ReadMetafileFile(HWND hwnd) {
    MetafileReadCalls().push_back(hwnd);
    return 1;
}

int WritePlaceableMetafile(HWND hwnd) {
    PlaceableWriteCalls().push_back(hwnd);
    return 1;
}
