/*
 * Runs five dialogs that edit single chart elements in the current chart's record. Each procedure
 * fills its controls from that record on WM_INITDIALOG and writes them back on OK. CURDATE also
 * changes the record at each click on a check box or width button, so its opening takes a snapshot
 * that Cancel puts back. The target of the free-text, column and cell dialogs comes from shared
 * selection variables, read again on OK. Helpers return null or -1 when there is no valid target,
 * and callers then skip the write.
 */
#include "shell/element_dialogs.h"

#include "chartwin/selection.h"
#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/mouse_state.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "files/as_of_date.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "render/invalidate.h"
#include "render/list_items.h"
#include "render/redo_flags.h"
#include "shell/column_heading_dialog.h"
#include "shell/intl.h"
#include "shell/menu_state.h"
#include "shell/pane_background.h"
#include "shell/program_state.h"

#include <cstring>
#include <string>

namespace {

// Both the lock flag and the pointer must hold before lpSched is used. Callers ask again after a
// dialog or a block lock, since the answer may have changed meanwhile.
bool chartReady() { return bChartLocked && lpSched; }

WORD commandId(WPARAM wParam) { return LOWORD(static_cast<DWORD>(wParam)); }

// Each item's string argument is its own index, not text: the lists are owner-drawn and the
// painter works from the number. A select of -1 leaves the list with nothing chosen.
void fillList(HWND hdlg, int id, int count, int select) {
    SendDlgItemMessage(hdlg, id, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) SendDlgItemMessage(hdlg, id, CB_ADDSTRING, 0, LPARAM(i));
    SendDlgItemMessage(hdlg, id, CB_SETCURSEL, WPARAM(select), 0);
}

// Gives -1 (CB_ERR) when nothing is chosen; the OK handlers test for >= 0 and otherwise keep the
// old value.
int selection(HWND hdlg, int id) { return int(SendDlgItemMessage(hdlg, id, CB_GETCURSEL, 0, 0)); }

// The colour, thickness and pattern lists of these dialogs: 23 pixels an item, drawn by
// the attribute painter. TRUE when the message was one of the two.
BOOL attributeListOwnerDraw(HWND hdlg, UINT message, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) m->itemHeight = 23;
        return TRUE;
    }
    const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // An itemID of -1 stands for an empty list or field, which has no attribute to draw. Focus and
    // selection changes are ignored; just full repaints reach the painter.
    if (d && d->itemID != UINT(-1) && d->itemAction == ODA_DRAWENTIRE) DrawAttributeListItem(hdlg, d, -4);
    return TRUE;
}

// A fixed-size text field of the chart record as a string (it may lack its terminator).
std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Replaces a record field with a control's text. The field is zeroed first and at most size - 1
// characters are copied, so it ends up terminated with no old text behind the new. maxChars must
// stay below 400, the size of the local buffer.
void storeField(HWND hdlg, int id, char* field, size_t size, int maxChars) {
    char buf[400] = {};
    GetDlgItemText(hdlg, id, buf, maxChars + 1);
    std::memset(field, 0, size);
    std::strncpy(field, buf, std::min(size - 1, size_t(maxChars)));
}

// The radio button of a group first..first+count-1 that is checked, -1 none.
int checkedRadio(HWND hdlg, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (IsDlgButtonChecked(hdlg, first + i) == BST_CHECKED) return i;
    return -1;
}

// ---- CURDATE ----
struct CurDateSaved {
    int16_t width = 1, type = 0, showDate = 0, showLine = 0;
    DATEREC asOf{};
};
// The values CURDATE opened with. The colour is not among them because it is written only on OK,
// so Cancel has nothing to undo there.
CurDateSaved curDateSaved;

void restoreCurDate() {
    if (!chartReady()) return;
    SCHED& s = *lpSched;
    s.nCurDateLineWidth = curDateSaved.width;
    s.nCurDateLineStyle = curDateSaved.type;
    s.bShowAsOfDate = curDateSaved.showDate;
    s.bShowCurDateLine = curDateSaved.showLine;
    s.dtAsOf = curDateSaved.asOf;
}

// Fills CURDATE and takes the snapshot for Cancel. Without a chart the lists are still filled, but
// with no item chosen.
void initCurDate(HWND hdlg) {
    static const char* const kFormats[] = {"(MM/DD/YY)", "(DD/MM/YY)", "(YY/MM/DD)"};
    SendDlgItemMessage(hdlg, kCurDateText, EM_LIMITTEXT, 10, 0);
    // An nIntlDate outside 0..2 shows the first format, which keeps the index inside the table.
    SetDlgItemText(hdlg, kCurDateFormat, kFormats[nIntlDate >= 0 && nIntlDate <= 2 ? nIntlDate : 0]);
    if (!chartReady()) {
        fillList(hdlg, kCurDateColour, 19, -1);
        fillList(hdlg, kCurDateType, 3, -1);
        return;
    }
    SCHED& s = *lpSched;
    fillList(hdlg, kCurDateColour, 19, s.nCurDateLineColor);
    fillList(hdlg, kCurDateType, 3, s.nCurDateLineStyle);
    // Corrected before the radio button and the snapshot use it: a width of 9 becomes 1, checks
    // button 2111, and stays 1 even after Cancel.
    if (s.nCurDateLineWidth < 0 || s.nCurDateLineWidth > 5) s.nCurDateLineWidth = 1;
    CheckDlgButton(hdlg, kCurDateShowDate, s.bShowAsOfDate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hdlg, kCurDateShowLine, s.bShowCurDateLine ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(hdlg, kCurDateWidth0, kCurDateWidth0 + 5, kCurDateWidth0 + s.nCurDateLineWidth);
    curDateSaved = {s.nCurDateLineWidth, s.nCurDateLineStyle, s.bShowAsOfDate, s.bShowCurDateLine, s.dtAsOf};
    // The date is shown only when the chart has one of its own; otherwise the field stays empty,
    // which okCurDate reads as today's date. FormatDate takes its input from dtShared and leaves
    // the text in szTextBuf, so the three lines must keep this order.
    if (s.bAsOfSet) {
        dtShared = s.dtAsOf;
        FormatDate();
        SetDlgItemText(hdlg, kCurDateText, szTextBuf);
    }
}

// Stores the colour, type and date. The width and the two check boxes are already in the record,
// written at each click.
void okCurDate(HWND hdlg) {
    if (!chartReady()) return;
    SCHED& s = *lpSched;
    s.bModified = 1;
    const int colour = selection(hdlg, kCurDateColour);
    const int type = selection(hdlg, kCurDateType);
    if (colour >= 0) s.nCurDateLineColor = int16_t(colour);
    if (type >= 0) s.nCurDateLineStyle = int16_t(type);
    char text[16] = {};
    GetDlgItemText(hdlg, kCurDateText, text, 11);
    DATEREC date{};
    // Text of five characters or fewer counts as no date: "1/2/94" has six and is parsed, while an
    // empty field goes to the else branch. A ParseDate result of 0 means success here.
    if (std::strlen(text) > 5 && ParseDate(text, &date, 0, FALSE) == 0) {
        const DATEREC& was = curDateSaved.asOf;
        // Only a date that differs from the one at opening sets bAsOfSet; the same date leaves the
        // flag as it was.
        if (date.nMonth != was.nMonth || date.nDay != was.nDay || date.nYear != was.nYear) s.bAsOfSet = 1;
        s.dtAsOf = date;
    } else {
        // No date of its own: the chart follows today's date, read from the clock.
        SetAsOfDateToday(s);
    }
}

// ---- FREETEXT ----
// The number of FREETEXTOBJ records the locked block holds.
int freeTextRecords(const SCHED& s) {
    // Derived from the size of the memory block rather than from nFreeTextLast, so activeFreeText
    // can check its index against the space that is really there.
    if (!s.lpFreeTexts || !s.hFreeTexts) return 0;
    return int(GlobalSize(s.hFreeTexts) / sizeof(FREETEXTOBJ));
}

// The object the dialog works on, null when the chart has none.
FREETEXTOBJ* activeFreeText() {
    if (!chartReady()) return nullptr;
    SCHED& s = *lpSched;
    if (s.nFreeTextLast < 0) return nullptr;
    LockFreeTexts();
    if (!chartReady() || !s.lpFreeTexts) return nullptr;
    // An index outside 0..nFreeTextLast falls back to the first object, and the shared variable
    // itself is changed. The test against the block's size comes after this, so it also covers the
    // fallback.
    if (nActiveFreeText < 0 || nActiveFreeText > s.nFreeTextLast) nActiveFreeText = 0;
    if (nActiveFreeText >= freeTextRecords(s)) return nullptr;
    return &s.lpFreeTexts[nActiveFreeText];
}

void initFreeText(HWND hdlg) {
    FREETEXTOBJ* t = activeFreeText();
    if (!t) {
        // No objects: the dialog opens on empty values.
        fillList(hdlg, kFreeTextBack, 19, -1);
        return;
    }
    // A negative background colour is shown as item 0, and OK then stores that 0 unless another is
    // picked.
    fillList(hdlg, kFreeTextBack, 19, t->nFTBackColor < 0 ? 0 : t->nFTBackColor);
    CheckDlgButton(hdlg, kFreeTextBorder, t->bFTBorder ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hdlg, kFreeTextTransparent, t->bFTTransparent ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hdlg, kFreeTextAllPages, t->nFTPage == -1 ? BST_CHECKED : BST_UNCHECKED);
    // Page -1 means all pages; the number field is then left empty.
    if (t->nFTPage != -1) SetDlgItemInt(hdlg, kFreeTextPage, UINT(int(t->nFTPage)), TRUE);
    if (t->nFTAlign >= 0 && t->nFTAlign <= 2)
        CheckRadioButton(hdlg, kAlignLeft, kAlignLeft + 2, kAlignLeft + t->nFTAlign);
}

void okFreeText(HWND hdlg) {
    if (!chartReady()) return;
    lpSched->bModified = 1;
    FREETEXTOBJ* t = activeFreeText();
    if (!t) return;
    t->bFTBorder = IsDlgButtonChecked(hdlg, kFreeTextBorder) == BST_CHECKED ? 1 : 0;
    const int back = selection(hdlg, kFreeTextBack);
    if (back >= 0) t->nFTBackColor = int16_t(back);
    t->bFTTransparent = IsDlgButtonChecked(hdlg, kFreeTextTransparent) == BST_CHECKED ? 1 : 0;
    if (IsDlgButtonChecked(hdlg, kFreeTextAllPages) == BST_CHECKED) {
        t->nFTPage = -1;
    } else {
        BOOL ok = FALSE;
        const int page = int(GetDlgItemInt(hdlg, kFreeTextPage, &ok, TRUE));
        // Accepts pages 1 to 998. An empty field, 0 or 999 puts the text on the current page
        // instead.
        t->nFTPage = ok && page >= 1 && page <= 998 ? int16_t(page) : lpSched->nCurPage;
    }
    const int align = checkedRadio(hdlg, kAlignLeft, 3);
    if (align >= 0) t->nFTAlign = int16_t(align);
}

// ---- COLHEAD ----
COLUMNDEF* selectedColumn() {
    if (!chartReady()) return nullptr;
    // Each side has columns 0 to 4; side 0 is the left set and side 1 the right. Any other pair
    // gives null, and COLHEAD then opens without values and stores no heading.
    if (nSelHeadColumn < 0 || nSelHeadColumn > 4) return nullptr;
    if (nSelHeadSide == 0) return &lpSched->aLeftCols[size_t(nSelHeadColumn)];
    if (nSelHeadSide == 1) return &lpSched->aRightCols[size_t(nSelHeadColumn)];
    return nullptr;
}

// ---- DESCEDIT ----
// The clicked cell's line when it names a cell of the chart, else -1.
int descLine() {
    if (!chartReady()) return -1;
    const SCHED& s = *lpSched;
    // The clicked side and column are checked here as well as the line, so descAlignment and the
    // cell text calls can use them as indexes once this returns a line.
    if (nClickSide < 0 || nClickSide > 1 || nClickColumn < 0 || nClickColumn > 4) return -1;
    if (s.Select_LineNo < 0 || s.Select_LineNo > s.nLineCapacity) return -1;
    return s.Select_LineNo;
}

// Returns a pointer into the task line block, locking the chart's blocks first if needed. The line
// must come from descLine. The pointer holds only while the block stays locked and in place, so
// fetch it anew for each use.
int16_t* descAlignment(int line) {
    if (line < 0 || !chartReady()) return nullptr;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked) LockChartBlocks();
    if (!chartReady() || !s.lpTaskLines) return nullptr;
    TASKLINE& t = s.lpTaskLines[line];
    return nClickSide == 0 ? &t.nLeftAlign[size_t(nClickColumn)] : &t.nRightAlign[size_t(nClickColumn)];
}

// Both ways out of DESCEDIT clear these flags, so that a press from before the dialog is not still
// taken as held or as an armed symbol drag.
void resetPaneButtonFlags() {
    bMouseDown = 0;
    bSymbolDragArmed = 0;
}

// ---- FRAME ----
COLORREF paletteRgb(int colour) {
    // The palette is read for indexes 0 to 18; anything else takes entry 0.
    if (colour < 0 || colour > 18) colour = 0;
    return RGB(PALETTE.red[size_t(colour)], PALETTE.green[size_t(colour)], PALETTE.blue[size_t(colour)]);
}

} // namespace

BOOL CurDateDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        initCurDate(hdlg);
        return TRUE;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return attributeListOwnerDraw(hdlg, message, lParam);
    case WM_COMMAND: {
        const int id = commandId(wParam);
        // The control id is in the low word of wParam and the notification code in the high half
        // of lParam. Clicks are told apart so that other notifications do not toggle a flag.
        const bool clicked = HIHALF(lParam) == BN_CLICKED;
        if (id == kCurDateOk) {
            okCurDate(hdlg);
            EndDialog(hdlg, 1);
        } else if (id == kCurDateCancel) {
            restoreCurDate();
            EndDialog(hdlg, 0);
        } else if ((id == kCurDateShowDate || id == kCurDateShowLine) && clicked && chartReady()) {
            // The new state is taken from the record, not from the button, and the button is then
            // set to match, so the two cannot drift apart.
            int16_t& flag = id == kCurDateShowDate ? lpSched->bShowAsOfDate : lpSched->bShowCurDateLine;
            flag = flag ? 0 : 1;
            CheckDlgButton(hdlg, id, flag ? BST_CHECKED : BST_UNCHECKED);
        } else if (id >= kCurDateWidth0 && id <= kCurDateWidth0 + 5 && clicked && chartReady()) {
            // The button's offset is the width: 2113 gives 3.
            lpSched->nCurDateLineWidth = int16_t(id - kCurDateWidth0);
            CheckRadioButton(hdlg, kCurDateWidth0, kCurDateWidth0 + 5, id);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Writes nothing to the chart before OK, so Cancel just closes the dialog.
BOOL FreeTextDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        initFreeText(hdlg);
        return TRUE;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return attributeListOwnerDraw(hdlg, message, lParam);
    case WM_COMMAND:
        if (commandId(wParam) == IDOK) {
            okFreeText(hdlg);
            EndDialog(hdlg, 1);
            return TRUE;
        }
        if (commandId(wParam) == IDCANCEL) {
            EndDialog(hdlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL ColHeadDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SendDlgItemMessage(hdlg, kColHead1, EM_LIMITTEXT, 60, 0);
        SendDlgItemMessage(hdlg, kColHead2, EM_LIMITTEXT, 60, 0);
        if (const COLUMNDEF* c = selectedColumn()) {
            const std::string one = fieldText(c->szColHead1, sizeof c->szColHead1);
            const std::string two = fieldText(c->szColHead2, sizeof c->szColHead2);
            if (!one.empty()) SetDlgItemText(hdlg, kColHead1, one.c_str());
            if (!two.empty()) SetDlgItemText(hdlg, kColHead2, two.c_str());
            if (c->nColHeadAlign >= 0 && c->nColHeadAlign <= 2)
                CheckRadioButton(hdlg, kAlignLeft, kAlignLeft + 2, kAlignLeft + c->nColHeadAlign);
        }
        // Focus is set by hand, so the procedure returns FALSE; TRUE would let the dialog manager
        // move it to its default control.
        SetFocus(GetDlgItem(hdlg, kColHead1));
        return FALSE;
    }
    case WM_COMMAND:
        if (commandId(wParam) == IDOK) {
            if (chartReady()) lpSched->bModified = 1;
            if (COLUMNDEF* c = selectedColumn()) {
                const int align = checkedRadio(hdlg, kAlignLeft, 3);
                // With no button checked the heading keeps its alignment.
                if (align >= 0) c->nColHeadAlign = int16_t(align);
                storeField(hdlg, kColHead1, c->szColHead1, sizeof c->szColHead1, 59);
                storeField(hdlg, kColHead2, c->szColHead2, sizeof c->szColHead2, 59);
            }
            EndDialog(hdlg, 1);
            return TRUE;
        }
        if (commandId(wParam) == IDCANCEL) {
            EndDialog(hdlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL DescEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        // The limit matches the read on OK: 398 characters and the terminator make the 399 passed
        // there, within the 400-byte buffer.
        SendDlgItemMessage(hdlg, kDescText, EM_LIMITTEXT, 398, 0);
        const int line = descLine();
        if (line >= 0) {
            char text[400] = {};
            if (GetCellText(nClickColumn, line, text, nClickSide)) SetDlgItemText(hdlg, kDescText, text);
            if (const int16_t* align = descAlignment(line)) {
                const int a = *align;
                // Alignment -1, the column's own, checks 7081; 0 to 2 check 7078 to 7080, so 2
                // gives 7080. Other values check nothing.
                if (a == -1) CheckRadioButton(hdlg, kDescLeft, kDescDefault, kDescDefault);
                else if (a >= 0 && a <= 2) CheckRadioButton(hdlg, kDescLeft, kDescDefault, kDescLeft + a);
            }
        }
        SetFocus(GetDlgItem(hdlg, kDescText));
        return FALSE;
    }
    case WM_COMMAND:
        if (commandId(wParam) == IDOK) {
            if (chartReady()) lpSched->bModified = 1;
            const int line = descLine();
            if (line >= 0) {
                char text[400] = {};
                GetDlgItemText(hdlg, kDescText, text, 399);
                SetCellText(nClickColumn, line, text, nClickSide);
                const int radio = checkedRadio(hdlg, kDescLeft, 4);
                // Reverses the opening's mapping: the fourth button, index 3, is stored as -1. The
                // pointer is fetched after SetCellText, so it is not held across that call.
                if (int16_t* align = radio >= 0 ? descAlignment(line) : nullptr)
                    *align = int16_t(radio == 3 ? -1 : radio);
            }
            resetPaneButtonFlags();
            EndDialog(hdlg, 1);
            return TRUE;
        }
        if (commandId(wParam) == IDCANCEL) {
            resetPaneButtonFlags();
            EndDialog(hdlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL FrameDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        if (!chartReady()) return TRUE;
        const SCHED& s = *lpSched;
        // Colours outside 0..18 are replaced only for display, the frame by nColorBlack and the
        // background by 0; the record changes on OK.
        const int frame = s.nFrameColor >= 0 && s.nFrameColor <= 18 ? s.nFrameColor : nColorBlack;
        const int back = s.nBackColor >= 0 && s.nBackColor <= 18 ? s.nBackColor : 0;
        fillList(hdlg, kFrameBack, 19, back);
        fillList(hdlg, kFrameColour, 19, frame);
        fillList(hdlg, kFrameThickness, 4, s.nFrameThickness);
        CheckRadioButton(hdlg, kFrameRounded, kFrameSquare, s.bRoundCorners ? kFrameRounded : kFrameSquare);
        return TRUE;
    }
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return attributeListOwnerDraw(hdlg, message, lParam);
    case WM_COMMAND:
        if (commandId(wParam) == IDOK) {
            if (chartReady()) {
                SCHED& s = *lpSched;
                s.bModified = 1;
                const int frame = selection(hdlg, kFrameColour);
                const int thickness = selection(hdlg, kFrameThickness);
                const int back = selection(hdlg, kFrameBack);
                if (frame >= 0) s.nFrameColor = int16_t(frame);
                if (thickness >= 0) s.nFrameThickness = int16_t(thickness);
                if (back >= 0) s.nBackColor = int16_t(back);
                s.bRoundCorners = IsDlgButtonChecked(hdlg, kFrameRounded) == BST_CHECKED ? 1 : 0;
                // The chart windows' and the panes' classes erase in the new background.
                const COLORREF rgb = paletteRgb(s.nBackColor);
                SetChartPaneBackground(s.hwndChart, rgb);
                // The main pane may not exist, so its handle is tested before use.
                if (s.hwndMainPane && IsWindow(s.hwndMainPane)) SetChartPaneBackground(s.hwndMainPane, rgb);
            }
            EndDialog(hdlg, 1);
            return TRUE;
        }
        if (commandId(wParam) == IDCANCEL) {
            EndDialog(hdlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void CurrentDateCommand(HWND /*hwnd*/) {
    if (!chartReady()) return;
    lpSched->bModified = 1;
    // The chart is tested again after the dialog, as it may no longer be locked by then.
    if (DialogBox(hInstance, "CURDATE", lpSched->hwndChart, CurDateDlgProc) != 1 || !chartReady()) return;
    // The flags are set before InvalidateChart, so the repaint it asks for finds lines, headings
    // and grid marked as out of date.
    bRelayoutLines = 1;
    bHeadingsDirty = 1;
    bGridStale = 1;
    InvalidateChart();
}

void AsOfDateClick(HWND hwnd, UINT msg) {
    if (!chartReady()) return;
    if (msg == WM_LBUTTONDOWN) {
        lpSched->nSelKind = SEL_ASOFDATE;
        HighlightAsOfDate(hwnd, 1);
        UpdateMenus();
        return;
    }
    // Every message other than WM_LBUTTONDOWN ends up here, so callers should pass only the
    // presses meant to open the dialog.
    CurrentDateCommand(hwnd);
}

