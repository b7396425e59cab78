/*
 * Edits the size, bold, italic and underline of the selected lines' or symbols' text, and for
 * lines the colour too. The CurStyle values are the shared working copy: WM_INITDIALOG fills them
 * from the selection, the controls change them, and OK has StoreSizeSetStyle write them to the
 * target records. Cancel leaves the records alone but does not restore the working copy.
 * ApplyBarStyle writes the same working copy to the selection without the dialog. Chart records
 * and font tables are reached through pointers that need their blocks locked, which Locked sees to
 * for the dialog.
 */
#include "shell/size_dialog.h"

#include "chartwin/chart_modes.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/font_tables.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/selection_symbols.h"
#include "core/selection_targets.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "render/font_lists.h"
#include "render/style_transfer.h"
#include "shell/command_rules.h"
#include "shell/commands.h"
#include "shell/grid_list_items.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kColourItemHeight = 20;

// The printer face whose sizes the list shows, -1 none.
int listedFace = -1;

// Where this is false, the load, store and colour code below treats the selection as lines.
bool symbolsSelected() { return lpSched && lpSched->nSelKind == SEL_SYMBOL; }

// The chart's line, symbol and free-text blocks and the font lists, locked for a lifetime.
class Locked {
public:
    // Each flag is true when that part was locked already or is not wanted. Only parts whose flag
    // is false are locked here and unlocked in the destructor, so a lock held by a caller
    // survives. With fonts false, both font flags are true and the font lists are not touched.
    explicit Locked(bool fonts) : blocks_(lpSched && lpSched->bBlocksLocked), fonts_(!fonts || bFontFacesLocked),
                                  sizes_(!fonts || bFontSizesLocked) {
        if (!blocks_) LockChartBlocks();
        if (!fonts_) LockFontFaceLists();
        if (!sizes_) LockFontSizeTables();
    }
    ~Locked() {
        if (!blocks_) UnlockChartBlocks();
        if (!fonts_) UnlockFontFaceLists();
        if (!sizes_) UnlockFontSizeTables();
    }
    // A copy would carry the same flags and unlock the same blocks a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    bool blocks_, fonts_, sizes_;
};

// The result points into the chart's line block, so use it only while the blocks are locked; it is
// null unless a single line is selected. selectedSymbol below works the same way for symbols.
const TASKLINE* selectedLine() {
    if (!lpSched) return nullptr;
    const int n = SelectedSingleLine(*lpSched, true);
    return n >= 0 ? &lpSched->lpTaskLines[n] : nullptr;
}

const SYM1* selectedSymbol() {
    if (!lpSched) return nullptr;
    const int32_t sym = SelectedSingleSymbol(*lpSched);
    return sym >= 0 ? &lpSched->lpSym1[sym] : nullptr;
}

// The target lines: the multi-selection, else the selected line (up to the capacity).
std::vector<int> targetLines(const SCHED& s) {
    if (s.nSelLineLast >= 0) return SelectedTargetLines(s);
    std::vector<int> out;
    if (const int n = SelectedSingleLine(s, true); n >= 0) out.push_back(n);
    return out;
}

// The symbol counterpart of targetLines; with neither a multi-selection nor a single symbol the
// result is empty and the callers' loops do nothing.
std::vector<int32_t> targetSymbols(const SCHED& s) {
    if (s.nSelSymLast >= 0) return SelectedTargetSymbols(s);
    std::vector<int32_t> out;
    if (const int32_t sym = SelectedSingleSymbol(s); sym >= 0) out.push_back(sym);
    return out;
}

int32_t sizeRecords() {
    // Turns the table's byte count into a record count, the upper bound for every size index used
    // below; 0 when there is no table.
    return lpPrinterFontSizes ? dwBytesPrinterFontSizes / static_cast<int32_t>(sizeof(FONTSIZEENTRY)) : 0;
}

int findExactFace(const char* face) {
    // nPrinterLastFace is the index of the last face, not a count, hence the <=. Without a face
    // list the loop does not start and the result is -1.
    for (int k = 0; lpPrinterFontFaces && k <= nPrinterLastFace; ++k)
        if (std::strncmp(lpPrinterFontFaces[k].szFace, face, 60) == 0) return k;
    return -1;
}

void checkBoxes(HWND dlg) {
    // A negative underline value leaves the box as it is.
    if (CurStyleUnderline() >= 0) CheckDlgButton(dlg, kSizeUnderline, CurStyleUnderline() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kSizeBold, CurStyleBold() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kSizeItalic, CurStyleItalic() ? BST_CHECKED : BST_UNCHECKED);
}

// Codes the style as 1 bold, 2 italic, 3 both and -1 neither. Only a value of exactly 1 counts as
// on, so the -1 that a reset puts in both yields -1.
int16_t sizeDialogStyleValue() {
    const bool bold = CurStyleBold() == 1, italic = CurStyleItalic() == 1;
    return bold && italic ? 3 : bold ? 1 : italic ? 2 : -1;
}

void setFace(const char* face) {
    // Clearing first and copying at most one byte less than the array holds keeps the name
    // terminated, even when it is cut.
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    std::memcpy(szCurStyleFace, face, strnlen(face, sizeof szCurStyleFace - 1));
}

} // namespace

int GetSelTextStyle() {
    if (!lpSched) return 0;
    if (lpSched->nSelKind == SEL_LINE) {
        if (const TASKLINE* l = selectedLine()) {
            // Besides returning the style, this sets the shared text colour, for lines only.
            nCurStyleColor = l->nTextColor;
            return l->nTextStyle;
        }
    } else if (symbolsSelected()) {
        if (const SYM1* y = selectedSymbol()) return y->nSymTextStyle;
    }
    return 0;
}

int GetSelTextUnderline() {
    if (!lpSched) return 0;
    if (lpSched->nSelKind == SEL_LINE) {
        if (const TASKLINE* l = selectedLine()) return l->nTextUnderline;
    } else if (symbolsSelected()) {
        if (const SYM1* y = selectedSymbol()) return y->nSymTextUnderline;
    }
    return 0;
}

int GetSelTextSize() {
    if (!lpSched) return 0;
    int size = 0;
    if (lpSched->nSelKind == SEL_LINE) {
        const TASKLINE* l = selectedLine();
        if (!l) return 0;
        // A size below 3 counts as not set and falls back in steps: the record's own size, then
        // the chart's line or first symbol size, then the chart font size. With a record size of
        // 0, a line size of 8 gives 8; if the line size is 0 too, a chart font size of 10 gives
        // 10.
        size = l->nTextSize < 3 ? lpSched->nLineTextSize : l->nTextSize;
    } else if (symbolsSelected()) {
        const SYM1* y = selectedSymbol();
        if (!y) return 0;
        size = y->nSymTextSize < 3 ? lpSched->aSymFontSize[0] : y->nSymTextSize;
    } else {
        return 0;
    }
    return size < 3 ? lpSched->nChartFontSize : size;
}

// Lists the printer sizes of the working face. An empty face name is replaced by the chart font,
// and a face the printer lacks by Arial, both in the shared name itself. If Arial is missing too,
// the list stays empty and listedFace is -1, which turns the size list's handler off. The font
// lists must be locked.
void FillSizeList(HWND dlg) {
    if (!lpSched) return;
    if (szCurStyleFace[0] == 0) setFace(lpSched->szChartFont);
    char face[61] = {};
    std::memcpy(face, szCurStyleFace, strnlen(szCurStyleFace, 60));
    int k = findExactFace(face);
    if (k < 0) {
        setFace("Arial");
        std::memset(face, 0, sizeof face);
        std::strcpy(face, "Arial");
        k = findExactFace(face);
    }
    listedFace = k;
    SetDlgItemText(dlg, kSizeFaceLabel, face);
    SendDlgItemMessage(dlg, kSizeList, LB_RESETCONTENT, 0, 0);
    if (k < 0) return;
    const FONTFACEENTRY& e = lpPrinterFontFaces[k];
    // The face's range is cut to the records really in the table, so a last index beyond the end
    // cannot be read.
    const int32_t last = std::min<int32_t>(e.lLastSize, sizeRecords() - 1);
    // If the working size is not among the face's sizes, the first row is selected, but
    // CurStyleSize keeps its value until the user picks a row.
    int pick = 0, index = 0;
    for (int32_t i = std::max<int32_t>(e.lFirstSize, 0); i <= last; ++i, ++index) {
        char text[16];
        wsprintf(text, "%d", lpPrinterFontSizes[i].nPoints);
        SendDlgItemMessage(dlg, kSizeList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (lpPrinterFontSizes[i].nPoints == CurStyleSize()) pick = index;
    }
    if (index > 0) SendDlgItemMessage(dlg, kSizeList, LB_SETCURSEL, WPARAM(pick), 0);
}

// Takes the working style from the single selected record, with the chart's face and, where the
// record has no size, the chart's size. Without such a record the values already in place stay.
// The boxes and the list come last because they show what was just loaded.
void LoadSizeSetStyle(HWND dlg) {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    if (symbolsSelected()) {
        if (const SYM1* y = selectedSymbol()) {
            CurStyleBold() = (y->nSymTextStyle == 1 || y->nSymTextStyle == 3) ? 1 : 0;
            CurStyleItalic() = (y->nSymTextStyle == 2 || y->nSymTextStyle == 3) ? 1 : 0;
            CurStyleUnderline() = y->nSymTextUnderline;
            setFace(s.szSymFont);
            CurStyleSize() = y->nSymTextSize < 1 ? s.aSymFontSize[0] : y->nSymTextSize;
        }
    } else if (const TASKLINE* l = selectedLine()) {
        CurStyleBold() = (l->nTextStyle == 1 || l->nTextStyle == 3) ? 1 : 0;
        CurStyleItalic() = (l->nTextStyle == 2 || l->nTextStyle == 3) ? 1 : 0;
        CurStyleUnderline() = l->nTextUnderline;
        nCurStyleColor = l->nTextColor;
        setFace(s.szLineFont);
        CurStyleSize() = l->nTextSize < 1 ? s.nLineTextSize : l->nTextSize;
    }
    checkBoxes(dlg);
    FillSizeList(dlg);
}

// Writes the working style to all targets, or with bResetToDefault the chart's own defaults for
// size, style and underline. The blocks must be locked by the caller. Symbols return early, as
// they take no colour.
void StoreSizeSetStyle() {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    const bool reset = bResetToDefault != 0;
    if (symbolsSelected()) {
        int16_t size = CurStyleSize(), underline = CurStyleUnderline(), style = sizeDialogStyleValue();
        if (reset) {
            size = s.aSymFontSize[0];
            underline = s.aSymFontAttr[0];
            style = s.aSymFontStyle[0];
        }
        for (int32_t sym : targetSymbols(s)) {
            SYM1& y = s.lpSym1[sym];
            y.nSymTextSize = size;
            y.nSymTextStyle = style;
            y.nSymTextUnderline = underline;
        }
        return;
    }
    for (int n : targetLines(s)) {
        TASKLINE& l = s.lpTaskLines[n];
        l.nTextStyle = reset ? s.nLineTextStyle : sizeDialogStyleValue();
        l.nTextSize = reset ? s.nLineTextSize : CurStyleSize();
        l.nTextUnderline = reset ? s.nLineTextUnderline : CurStyleUnderline();
        // Lines keep their own colours unless the colour list was used, so changing only the size
        // of several lines does not make them one colour.
        if (bColourChosen) l.nTextColor = nCurStyleColor;
    }
}

// Applies the working style straight to the selection. It takes no lock itself and does nothing
// unless the chart blocks are locked already. A legend takes only the font style.
void ApplyBarStyle(UINT nCommand) {
    if (!bChartLocked || !lpSched || !lpSched->bBlocksLocked) return;
    SCHED& s = *lpSched;
    const auto style = static_cast<int16_t>(CurStyleBold() + CurStyleItalic());
    switch (s.nSelKind) {
    case SEL_LINE:
        for (int n : targetLines(s)) {
            TASKLINE& l = s.lpTaskLines[n];
            l.nTextStyle = style;
            l.nTextUnderline = CurStyleUnderline();
            l.nTextSize = CurStyleSize();
            // The alignment is the command's distance from CMD_ALIGNLEFT, so that id gives 0 and
            // the next one 1; the alignment ids must stay consecutive. Other commands leave the
            // alignment alone.
            if (nCommand >= CMD_ALIGNLEFT && nCommand <= CMD_ALIGNRIGHT) {
                const auto align = static_cast<int16_t>(nCommand - CMD_ALIGNLEFT);
                l.nLeftAlign.fill(align);
                l.nRightAlign.fill(align);
            }
        }
        return;
    case SEL_SYMBOL:
        for (int32_t sym : targetSymbols(s)) {
            SYM1& y = s.lpSym1[sym];
            y.nSymTextSize = CurStyleSize();
            y.nSymTextStyle = style;
            y.nSymTextUnderline = CurStyleUnderline();
        }
        return;
    case SEL_LEGEND: s.nLegendFontStyle = style; return;
    default: return;
    }
}

BOOL SizeSetDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // This message can arrive before WM_INITDIALOG, so it must not rely on anything loaded there.
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!mis || mis->CtlID != UINT(kSizeColourList)) return FALSE;
        mis->itemHeight = kColourItemHeight;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // An itemID of -1 comes from an empty list, which has no item to draw.
        if (!dis || dis->CtlID != UINT(kSizeColourList) || dis->itemID == UINT(-1)) return FALSE;
        DrawColourListItem(dlg, dis, -2);
        return TRUE;
    }
    case WM_INITDIALOG: {
        if (!lpSched) return TRUE;
        {
            Locked lock(true);
            // The GetSel values, with their fallbacks, go in first; LoadSizeSetStyle then replaces
            // them when a single record is selected. Both follow pointers into locked blocks,
            // hence the scope around them.
            const int style = GetSelTextStyle();
            CurStyleUnderline() = static_cast<int16_t>(GetSelTextUnderline());
            CurStyleSize() = static_cast<int16_t>(GetSelTextSize());
            CurStyleBold() = (style == 1 || style == 3) ? 1 : 0;
            CurStyleItalic() = (style == 2 || style == 3) ? 1 : 0;
            // Both flags are shared and outlive the dialog, so a choice left from an earlier run
            // must be cleared here.
            bResetToDefault = 0;
            bColourChosen = 0;
            LoadSizeSetStyle(dlg);
        }
        if (!symbolsSelected()) {
            int pick = -1;
            for (int c = 0; c <= 18; ++c) {
                // Each entry's number is passed in place of a string, and OK reads it back as the
                // item data. With symbols selected the list stays empty.
                SendDlgItemMessage(dlg, kSizeColourList, LB_ADDSTRING, 0, LPARAM(c));
                if (c == nCurStyleColor) pick = c;
            }
            if (pick >= 0) SendDlgItemMessage(dlg, kSizeColourList, LB_SETCURSEL, WPARAM(pick), 0);
        }
        return TRUE;
    }
    case WM_COMMAND: break;
    default: return FALSE;
    }
    const int id = LOWORD(static_cast<DWORD>(wParam));
    // The notification code is in the high half of lParam, the 16-bit Windows layout.
    const UINT code = HIHALF(lParam);
    switch (id) {
    case kSizeList:
        if (code == LBN_SELCHANGE && listedFace >= 0 && lpSched) {
            Locked lock(true);
            const LRESULT sel = SendDlgItemMessage(dlg, kSizeList, LB_GETCURSEL, 0, 0);
            const FONTFACEENTRY& e = lpPrinterFontFaces[listedFace];
            // Rows follow the face's records in order, so row 3 of a face whose first size is
            // record 12 is record 15. The tests below reject a list without a selection, which
            // gives -1, and records beyond the face or the table.
            const int32_t i = e.lFirstSize + static_cast<int32_t>(sel);
            if (sel >= 0 && i >= 0 && i <= e.lLastSize && i < sizeRecords()) CurStyleSize() = lpPrinterFontSizes[i].nPoints;
        }
        return TRUE;
    case kSizeBold:
        CurStyleBold() = CurStyleBold() ? 0 : 1;
        CheckDlgButton(dlg, kSizeBold, CurStyleBold() ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case kSizeItalic:
        CurStyleItalic() = CurStyleItalic() ? 0 : 1;
        CheckDlgButton(dlg, kSizeItalic, CurStyleItalic() ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case kSizeUnderline:
        // Testing for > 0 makes a negative value, such as the -1 left by a reset, switch to on.
        CurStyleUnderline() = CurStyleUnderline() > 0 ? 0 : 1;
        CheckDlgButton(dlg, kSizeUnderline, CurStyleUnderline() ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case kSizeReset:
        // Only the flag changes here; the other controls keep what they show, and the defaults are
        // taken when OK stores.
        bResetToDefault = bResetToDefault ? 0 : 1;
        CheckDlgButton(dlg, kSizeReset, bResetToDefault ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case kSizeColourList:
        // Any word from the list counts as a choice, its focus notices included.
        if (!symbolsSelected()) bColourChosen = 1;
        return TRUE;
    case kSizeOk:
    case IDOK: {
        // 99 remains when symbols are selected or the colour list has no selection. It reaches a
        // line only if bColourChosen is set.
        nCurStyleColor = 99;
        if (!symbolsSelected()) {
            const LRESULT sel = SendDlgItemMessage(dlg, kSizeColourList, LB_GETCURSEL, 0, 0);
            if (sel >= 0) {
                const LRESULT data = SendDlgItemMessage(dlg, kSizeColourList, LB_GETITEMDATA, WPARAM(sel), 0);
                nCurStyleColor = static_cast<int16_t>(data);
            }
        }
        if (bResetToDefault) {
            // These -1 values stay in the working copy after the dialog; the records get the
            // chart's defaults from StoreSizeSetStyle instead.
            CurStyleSize() = CurStyleBold() = CurStyleItalic() = CurStyleUnderline() = -1;
            nCurStyleColor = -1;
        }
        if (lpSched) {
            // Storing touches chart records only, so the font lists are not locked. The free texts
            // have their own lock, kept the same way: released only if taken here.
            Locked lock(false);
            const bool texts = lpSched->bFreeTextsLocked;
            if (!texts) LockFreeTexts();
            StoreSizeSetStyle();
            if (!texts) UnlockFreeTexts();
        }
        // Cleared only after the store, which reads it to choose between the defaults and the
        // working style.
        bResetToDefault = 0;
        MarksModified();
        EndDialog(dlg, 1);
        return TRUE;
    }
    case kSizeCancel:
    case IDCANCEL: EndDialog(dlg, 0); return TRUE;
    default: return FALSE;
    }
}
