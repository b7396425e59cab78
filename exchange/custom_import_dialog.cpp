// IMPCUST, "Import: Custom Format": the fields of the file's first line (502), the targets
// (503) and the lines between them, the filter names (505) and the filter commands.
#include "exchange/custom_import.h"

#include "exchange/import_pipeline.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/res.h"
#include "shell/file_state.h"
#include "shell/program_state.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kFields = 502;
constexpr int kTargets = 503;
constexpr int kFilterName = 505;
constexpr int kRetrieve = 506;
constexpr int kFileName = 509;
constexpr int kScrollFields = 510;
constexpr int kScrollTargets = 511;
constexpr int kContinue = 512;
constexpr int kDeleteName = 525;
constexpr int kSave = 903;
// open posts this command to its own dialog; no control is looked up by it.
constexpr int kDrawLines = 499;

// hMap is the movable block and map its locked address, set and cleared together. map[t] holds the
// 1-based field for target t, 0 for none: map[2] = 5 gives the third target the fifth field.
HGLOBAL hMap{};
int16_t* map = nullptr;
// Can exceed kCustomTargets; the targets past the thirtieth are listed but cannot be mapped.
int targetCount = 1;

void stopBox(HWND dlg, const std::string& text) {
    MessageBox(dlg, text.c_str(), "Custom Import", MB_OK | MB_ICONSTOP);
}

// Can run repeatedly, since both variables are cleared: open, end and WM_DESTROY each call it.
void releaseMap() {
    if (hMap) {
        GlobalUnlock(hMap);
        GlobalFree(hMap);
    }
    hMap = HGLOBAL{};
    map = nullptr;
}

// The map goes first, so a message that still arrives finds map null and is ignored by command and
// DrawFieldMapLines.
void end(HWND dlg, int result) {
    releaseMap();
    EndDialog(dlg, result);
}

std::string filterName(HWND dlg) {
    char name[kFilterNameChars + 1] = {};
    // Longer input is cut to 18 characters before the blanks at both ends are dropped, so the
    // result can be shorter still, or empty.
    GetDlgItemText(dlg, kFilterName, name, sizeof name);
    std::string s = name;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// A control's rectangle in the dialog's client coordinates.
RECT rectOf(HWND dlg, int id) {
    RECT r{};
    HWND c = GetDlgItem(dlg, id);
    // A missing control yields an all-zero rectangle.
    if (!c) return r;
    GetWindowRect(c, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dlg, &a);
    ScreenToClient(dlg, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

bool open(HWND dlg) {
    // The first WM_PAINT only clears this flag; the lines appear with a later one.
    bSkipFirstPaint = 1;
    bFilterModified = 0;
    SetDlgItemText(dlg, kFileName, szPendingFile);
    // The dispatcher holds the file open in the compatibility mode, which allows this read.
    OFSTRUCT of;
    const HFILE h = OpenFile(szPendingFile, &of, OF_READ);
    if (h == HFILE_ERROR) {
        MessageBox(dlg, "Unable to Open Import File", "Import File Error", MB_OK | MB_ICONSTOP);
        return false;
    }
    const int read = ReadImportFirstLine(dlg, h, kFields);
    // Closed before the result is tested, so that the failure path leaves no open handle.
    _lclose(h);
    if (!read) {
        MessageBox(dlg, "Unable to Read Input File for Import", "Import Memory Error", MB_OK | MB_ICONSTOP);
        return false;
    }
    targetCount = CustomTargetCount();
    releaseMap();
    // At least 30 numbers, because ReadCustomFilter fills that many even when there are fewer
    // targets; more when targetCount is larger, because save passes that count to
    // WriteCustomFilter. GHND zeroes the block, so entries not copied below count as unmapped.
    hMap = GlobalAlloc(GHND, static_cast<DWORD>(std::max(targetCount, kCustomTargets) * sizeof(int16_t)));
    map = hMap ? static_cast<int16_t*>(GlobalLock(hMap)) : nullptr;
    if (!map) {
        releaseMap();
        MessageBox(dlg, "Unable to Allocate Memory for Import", "Import Memory Error", MB_OK | MB_ICONSTOP);
        return false;
    }
    const std::string active = ActiveFilterName("generic");
    int16_t filter[kCustomTargets];
    ReadCustomFilter(active.c_str(), filter);
    for (int t = 0; t < targetCount; ++t) {
        char text[128] = {};
        LoadString(hInstance, static_cast<UINT>(351 + t), text, sizeof text);
        SendDlgItemMessage(dlg, kTargets, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (t < kCustomTargets) map[t] = filter[t];
    }
    char names[398] = {};
    // A null key asks for all key names of the section, each ended by a zero and the list by one
    // more. The loop stops at that empty name. Without any keys the list gets "generic".
    GetPrivateProfileString("Custom Import Filters", nullptr, "generic", names, 398, "Korbo.Ini");
    for (const char* n = names; *n; n += std::strlen(n) + 1)
        SendDlgItemMessage(dlg, kFilterName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
    // Must follow the filling of the list. A name that is not in it leaves the box without a
    // selection.
    const LRESULT at = SendDlgItemMessage(dlg, kFilterName, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(active.c_str()));
    if (at != CB_ERR) SendDlgItemMessage(dlg, kFilterName, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    PostMessage(dlg, WM_COMMAND, kDrawLines, 0);
    return true;
}

// Looks only at targets that are both listed and mappable, so leftovers from a longer filter
// beyond targetCount do not count.
bool mapIsEmpty() {
    return std::all_of(map, map + std::min(targetCount, kCustomTargets), [](int16_t v) { return v == 0; });
}

// Stores the map, makes the name the last active one and marks the map as unmodified. The exact
// search ignores case, as profile keys do, so "Dates" and "dates" share one list entry.
void save(HWND dlg, const std::string& name) {
    if (SendDlgItemMessage(dlg, kFilterName, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(name.c_str())) == CB_ERR)
        SendDlgItemMessage(dlg, kFilterName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    WriteCustomFilter(name.c_str(), map, targetCount);
    WritePrivateProfileString("Custom Import Options", "Last Filter Active", name.c_str(), "Korbo.Ini");
    bFilterModified = 0;
}

// A click or double click in the target list.
void mapTarget(HWND dlg, bool doubleClick) {
    const LRESULT t = SendDlgItemMessage(dlg, kTargets, LB_GETCURSEL, 0, 0);
    // LB_ERR is negative, so no selection ends here, as does a target past the mappable thirty.
    if (t < 0 || t >= std::min(targetCount, kCustomTargets)) return;
    // A click maps a free target and a double click frees a mapped one; the other two cases leave
    // the map alone. A mapped target must therefore be freed before it can take another field.
    const bool mapped = map[t] != 0;
    if (mapped && doubleClick) {
        map[t] = 0;
        SendDlgItemMessage(dlg, kTargets, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        bFilterModified = 1;
    } else if (!mapped && !doubleClick) {
        const LRESULT f = SendDlgItemMessage(dlg, kFields, LB_GETCURSEL, 0, 0);
        if (f < 0) return;
        // List rows count from 0 and the map from 1: row 3 is stored as 4, which keeps 0 for
        // unmapped. Other targets are not checked, so one field can feed several.
        map[t] = static_cast<int16_t>(f + 1);
        bFilterModified = 1;
    }
    InvalidateFieldMapLines(dlg);
}

void command(HWND dlg, int id, UINT code) {
    // Controls can send notifications before open has made the map or after end has freed it; only
    // Cancel works without one.
    if (!map && id != IDCANCEL) return;
    switch (id) {
    case kTargets:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) mapTarget(dlg, code == LBN_DBLCLK);
        return;
    case kDrawLines: InvalidateFieldMapLines(dlg); return;
    case kRetrieve: {
        const std::string name = filterName(dlg);
        if (!IsStorableFilterName(name.c_str())) return stopBox(dlg, "Select or Enter a Filter Name");
        // Replaces the current map without asking. An unknown name gives thirty zeros, and so an
        // empty map.
        ReadCustomFilter(name.c_str(), map);
        InvalidateFieldMapLines(dlg);
        // Marked as modified although just read, so that Continue offers to save; a Yes also
        // records the name as last active.
        bFilterModified = 1;
        return;
    }
    case kSave: {
        const std::string name = filterName(dlg);
        if (!IsStorableFilterName(name.c_str())) return stopBox(dlg, "Select or Enter a Filter Name");
        save(dlg, name);
        return;
    }
    case kDeleteName: {
        const std::string name = filterName(dlg);
        if (name.empty()) return stopBox(dlg, "Must First Select a Filter Name to Delete");
        const LRESULT at = SendDlgItemMessage(dlg, kFilterName, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(name.c_str()));
        if (at == CB_ERR) return stopBox(dlg, "Filter Name Not Found");
        // A null value removes the key. The map in memory and "Last Filter Active" keep their
        // contents.
        WritePrivateProfileString("Custom Import Filters", name.c_str(), nullptr, "Korbo.Ini");
        SendDlgItemMessage(dlg, kFilterName, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
        return;
    }
    case kContinue: {
        const std::string name = filterName(dlg);
        if (!IsStorableFilterName(name.c_str())) return stopBox(dlg, "Select or Enter a Filter Name to Use for Import");
        if (mapIsEmpty()) return stopBox(dlg, "No settings for current filter: " + name);
        if (bFilterModified) {
            const std::string ask = "Save current settings for filter: " + name;
            const int answer = MessageBox(dlg, ask.c_str(), "Custom Import", MB_YESNOCANCEL);
            // Cancel returns to the dialog with the map intact. No goes on to close with 1 and
            // writes nothing.
            if (answer == IDCANCEL) return;
            if (answer == IDYES) save(dlg, name);
        }
        end(dlg, 1);
        return;
    }
    case IDCANCEL: end(dlg, 0); return;
    default: return;
    }
}

// The scroll bars are separate controls, each moving its own list by one row; other scroll codes
// are ignored.
void scroll(HWND dlg, HWND bar, UINT code) {
    const int id = GetDlgCtrlID(bar);
    const int list = id == kScrollFields ? kFields : id == kScrollTargets ? kTargets : 0;
    if (!list || (code != SB_LINEUP && code != SB_LINEDOWN)) return;
    const LRESULT top = SendDlgItemMessage(dlg, list, LB_GETTOPINDEX, 0, 0);
    const LRESULT count = SendDlgItemMessage(dlg, list, LB_GETCOUNT, 0, 0);
    if (code == SB_LINEUP && top > 0) SendDlgItemMessage(dlg, list, LB_SETTOPINDEX, static_cast<WPARAM>(top - 1), 0);
    // Down only while the last item is below the list's bottom.
    RECT rc{};
    GetClientRect(GetDlgItem(dlg, list), &rc);
    // The minimum of 1 prevents a division by zero or by LB_ERR.
    const LRESULT h = std::max<LRESULT>(1, SendDlgItemMessage(dlg, list, LB_GETITEMHEIGHT, 0, 0));
    // With a height of 100 and rows of 13, 7 rows fit. Of 10 items, top 2 may still move to 3 (2 +
    // 7 < 10), but top 3 stays.
    if (code == SB_LINEDOWN && top + (rc.bottom - rc.top) / h < count)
        SendDlgItemMessage(dlg, list, LB_SETTOPINDEX, static_cast<WPARAM>(top + 1), 0);
    InvalidateFieldMapLines(dlg);
}

} // namespace

void DrawFieldMapLines(HWND hDlg, HDC hdc) {
    if (!map) return;
    const RECT a = rectOf(hDlg, kFields), b = rectOf(hDlg, kTargets);
    // This height serves both lists, so their rows must be equally high.
    const int h = static_cast<int>(SendDlgItemMessage(hDlg, kFields, LB_GETITEMHEIGHT, 0, 0));
    const int topA = static_cast<int>(SendDlgItemMessage(hDlg, kFields, LB_GETTOPINDEX, 0, 0));
    const int topB = static_cast<int>(SendDlgItemMessage(hDlg, kTargets, LB_GETTOPINDEX, 0, 0));
    const int saved = SaveDC(hdc);
    // Lines to rows scrolled out of view run beyond the strip and are cut off here. RestoreDC
    // removes the clipping again.
    IntersectClipRect(hdc, a.right, std::min(a.top, b.top), b.left, b.bottom - h / 2 + 2);
    for (int t = 0; t < std::min(targetCount, kCustomTargets); ++t) {
        const int f = map[t];
        if (f <= 0) continue;
        // Aims at the middle of the row: field 4 with top index 1 and height 16 gives (4 - 1) * 16
        // - 8 = 40 below the list's top. Targets count from 0, hence t + 1 below.
        MoveTo(hdc, a.right, a.top + (f - topA) * h - h / 2);
        LineTo(hdc, b.left, b.top + (t + 1 - topB) * h - h / 2);
    }
    RestoreDC(hdc, saved);
}

void InvalidateFieldMapLines(HWND hDlg) {
    const RECT a = rectOf(hDlg, kFields), b = rectOf(hDlg, kTargets);
    // One pixel is left out on each side next to the lists. Erasing the strip removes old lines
    // before the new ones are drawn.
    const RECT strip{a.right + 1, std::min(a.top, b.top), b.left - 1, a.bottom};
    InvalidateRect(hDlg, &strip, TRUE);
}

BOOL ImpCustDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        if (!open(hDlg)) end(hDlg, 0);
        return TRUE;
    case WM_COMMAND:
        // The notification code is in the upper half of lParam; for WM_VSCROLL that half holds the
        // scroll bar's handle.
        command(hDlg, LOWORD(static_cast<DWORD>(wParam)), HIHALF(lParam));
        return TRUE;
    case WM_VSCROLL:
        scroll(hDlg, HWND(HIHALF(lParam)), static_cast<UINT>(wParam));
        return TRUE;
    // Keys and characters in the two lists do nothing.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -2;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even when drawing is skipped; otherwise the area would stay
        // invalid and WM_PAINT would keep coming.
        HDC dc = BeginPaint(hDlg, &ps);
        if (bSkipFirstPaint)
            bSkipFirstPaint = 0;
        else
            DrawFieldMapLines(hDlg, dc);
        EndPaint(hDlg, &ps);
        return TRUE;
    }
    // Covers a dialog destroyed without end; after end there is nothing left to free.
    case WM_DESTROY: releaseMap(); return FALSE;
    default: return FALSE;
    }
}
