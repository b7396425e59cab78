/*
 * Handles the menu and button bar commands that restyle the selected chart element or a default
 * style. The style steps load the element's style into the shared current style, change it from
 * the command and the bar's boxes, store it back and then redraw the area that kind of element
 * occupies. Lines, symbols and the legend take a separate path through ApplyBarStyle. The handlers
 * end any editing before touching styles, and test the lock again after a dialog before using the
 * chart. RegisterTextStyleCommands ties each command ID to its handler.
 */
#include "shell/text_style_commands.h"

#include "chartwin/chart_modes.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/pane_state.h"
#include "chartwin/panes.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "render/chart_mapping.h"
#include "render/fonts.h"
#include "render/free_texts.h"
#include "render/fonts.h"
#include "render/invalidate.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/style_transfer.h"
#include "shell/button_bar_state.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/font_command.h"
#include "shell/element_dialogs.h"
#include "shell/program_state.h"
#include "shell/selected_style.h"
#include "shell/size_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The rectangle last invalidated by columnStep or InvalidateSelectedFreeText, in device units of
// the main pane.
RECT rcTextStyleRedraw{0, 0, 0, 0};

namespace {

bool isTitle(int kind) { return kind == SEL_TITLE1 || kind == SEL_TITLE2 || kind == SEL_TITLE3; }
bool isHeadRow(int kind) {
    return kind == SEL_HEADROW1 || kind == SEL_HEADROW2 || kind == SEL_HEADROW3 || kind == SEL_HEADROW4;
}
// The result indexes aHeadAlign, so callers test isHeadRow first to rule out the -1.
int headRowLevel(int kind) {
    switch (kind) {
    case SEL_HEADROW1: return 0;
    case SEL_HEADROW2: return 1;
    case SEL_HEADROW3: return 2;
    case SEL_HEADROW4: return 3;
    default: return -1;
    }
}
// The alignment IDs must stay consecutive, because an ID less CMD_ALIGNLEFT is the alignment value
// that gets stored.
bool isAlign(UINT id) { return id >= CMD_ALIGNLEFT && id <= CMD_ALIGNRIGHT; }

// The text of a bar box's selected item, or false when none is selected.
bool selectedBoxText(int boxId, char* out, size_t size) {
    HWND box = hwndButtonBar ? GetDlgItem(hwndButtonBar, boxId) : HWND{};
    if (!box) return false;
    const LRESULT sel = SendMessage(box, CB_GETCURSEL, 0, 0);
    if (sel < 0) return false;
    const LRESULT len = SendMessage(box, CB_GETLBTEXTLEN, WPARAM(sel), 0);
    // A text exactly as long as the buffer is refused too, since CB_GETLBTEXT also writes a
    // terminator.
    if (len < 0 || static_cast<size_t>(len) >= size) return false;
    std::memset(out, 0, size);
    SendMessage(box, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(out));
    return true;
}

// The face box's selected face into szCurStyleFace; with none selected (a face the
// printer lacks) the loaded face stays.
void faceFromBox() {
    char face[256];
    if (!selectedBoxText(kFaceComboId, face, sizeof face)) return;
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    // The copy is bounded by the destination, and the cleared last byte keeps a shortened name
    // terminated.
    std::memcpy(szCurStyleFace, face, strnlen(face, sizeof szCurStyleFace - 1));
}

// The decimal number at the start of the size box's selected item; with none selected
// the loaded size stays.
void sizeFromBox() {
    char text[64];
    if (!selectedBoxText(kSizeComboId, text, sizeof text)) return;
    // An item such as "12 pt" gives 12. Clamping comes before the cast so that a large number
    // cannot wrap in 16 bits.
    CurStyleSize() = static_cast<int16_t>(std::clamp(std::atoi(text), -32768, 32767));
}

// The field must hold at least 60 bytes. Clearing it first leaves no tail of a longer previous
// name.
void storeFaceInto(char* field) {
    std::memset(field, 0, 60);
    std::memcpy(field, szCurStyleFace, strnlen(szCurStyleFace, sizeof szCurStyleFace - 1));
}

// Locks the chart blocks for a scope, but unlocks them only if it did the locking, so a caller
// that already holds them keeps them. Needs a non-null lpSched; copying is disabled because a
// second destructor would unlock twice.
class BlocksLocked {
public:
    BlocksLocked() : was_(lpSched->bBlocksLocked) {
        if (!was_) LockChartBlocks();
    }
    ~BlocksLocked() {
        if (!was_) UnlockChartBlocks();
    }
    BlocksLocked(const BlocksLocked&) = delete;
    BlocksLocked& operator=(const BlocksLocked&) = delete;

private:
    bool was_;
};

void applyBarStyle(UINT id) {
    BlocksLocked lock;
    ApplyBarStyle(id);
}

HWND chartWindow() { return lpSched ? lpSched->hwndChart : HWND{}; }

// ---- 702: the Font dialog for one element ----
void onTextStyleFont(HWND, UINT, LPARAM) {
    if (!ChartIsLocked() || lpSched->nSelKind < 1) return;
    EndsEditing();
    bDefaultStyleMode = 0;
    nPaintRegion = 0;
    // The lock is tested again because the font command may have changed the chart's state, and
    // the kind is read afterwards for the same reason.
    if (!TextStyleFontCommand() || !ChartIsLocked()) return;
    MarksModified();
    const int kind = lpSched->nSelKind;
    if (kind == -1) return;
    if (kind == SEL_LEGEND) InvalidateLegend();
    else if (isTitle(kind) || kind == SEL_PAGENUMBER || kind == SEL_ASOFDATE ||
             (kind >= SEL_BOTTOMROW1 && kind <= SEL_BOTTOMROW4))
        InvalidateChart();
    else if (isHeadRow(kind)) {
        // With frozen panes a head row change lays the panes out again instead of just repainting.
        if (lpSched->bFrozen) LayoutPanes();
        else InvalidateChart();
    } else if (kind == SEL_COLHEADING)
        InvalidateColumnHeadings();
    // Stands outside the chain above and takes any kind from SEL_FREETEXT up; the call also clears
    // the selection.
    if (kind >= SEL_FREETEXT) InvalidateSelectedFreeText();
}

// ---- 704: the size dialogs ----
void onTextStyleSize(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    nPaintRegion = 0;
    const int kind = lpSched->nSelKind;
    if (kind == SEL_SYMBOL) {
        // Both size templates share one dialog procedure; the selected kind decides which template
        // is loaded, and a result of 1 leads to the redraw.
        if (DialogBox(hInstance, "SIZESET2", chartWindow(), SizeSetDlgProc) == 1 && ChartIsLocked()) {
            MarksModified();
            if (lpSched->nSelSymLast >= 0) InvalidateLineArea();
            else InvalidateLineBandChart();
        }
    } else if (kind == SEL_LINE) {
        if (DialogBox(hInstance, "SIZESET", chartWindow(), SizeSetDlgProc) == 1 && ChartIsLocked()) {
            MarksModified();
            if (lpSched->nSelLineLast > 0) InvalidateChart();
            else InvalidateLineBand();
        }
    }
    MarksModified();
}

// ---- the six default styles ----
int16_t defaultKindOf(UINT id) {
    switch (id) {
    case CMD_DEFSTYLECHART: return DEFSTYLE_CHART;
    case CMD_DEFSTYLECOLUMN: return DEFSTYLE_COLUMNTEXT;
    case CMD_DEFSTYLELEGEND: return DEFSTYLE_LEGEND;
    case CMD_DEFSTYLESYMTEXT: return DEFSTYLE_SYMBOLTEXT;
    case CMD_DEFSTYLESYMMARK: return DEFSTYLE_SYMBOLMARK;
    // CMD_DEFSTYLEFREETEXT has no case of its own and is served here.
    default: return DEFSTYLE_FREETEXT;
    }
}

void onDefaultStyle(HWND, UINT id, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    // The mode and the kind must be set before TextStyleFontCommand runs. The commands for a
    // selected element set the mode back to 0.
    bDefaultStyleMode = 1;
    lpSched->nDefaultStyleKind = defaultKindOf(id);
    if (id == CMD_DEFSTYLECHART) Relayout();
    if (!TextStyleFontCommand() || !ChartIsLocked()) return;
    switch (id) {
    case CMD_DEFSTYLECHART:
    case CMD_DEFSTYLESYMMARK: InvalidateChart(); break;
    case CMD_DEFSTYLECOLUMN:
        // Column and symbol text defaults also reset the styles of existing lines or symbols,
        // before the redraw that shows them.
        ResetLineTextStyles();
        InvalidateLinesAndLegend();
        break;
    case CMD_DEFSTYLELEGEND: InvalidateLegend(); break;
    case CMD_DEFSTYLESYMTEXT:
        ResetSymbolTextStyles();
        InvalidateLineArea();
        break;
    default:
        // The last index is -1 when the chart has no free texts, and then there is nothing to
        // repaint.
        if (lpSched->nFreeTextLast > -1) InvalidateChart();
        break;
    }
    MarksModified();
}

// ---- 7061: the free-form text options ----
void onFreeTextOptions(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    EndsEditing();
    if (DialogBox(hInstance, "FREETEXT", chartWindow(), FreeTextDlgProc) != 1 || !ChartIsLocked()) return;
    MarksModified();
    if (lpSched->nFreeTextLast > -1) InvalidateChart();
}

// A whole text column restyled: its cell alignment for the alignment commands, then its
// area of the main pane redrawn and the selection cleared.
void columnStep(UINT id) {
    SCHED& s = *lpSched;
    const int i = s.nSelColIndex;
    const int side = s.nSelColSide;
    // Five columns on each side, side 0 being the left; anything else would index outside the
    // column arrays.
    if (i < 0 || i > 4 || (side != 0 && side != 1)) return;
    if (isAlign(id)) (side == 0 ? s.aLeftColCellAlign : s.aRightColCellAlign)[size_t(i)] = int16_t(id - CMD_ALIGNLEFT);
    // The logical edges are converted to device units and then shifted by the scroll offset: 3
    // steps of 20 make dy 60, so an edge mapped to 200 is redrawn at 140.
    const int dy = s.nScrollY * nScrollStepY;
    const int dx = s.nScrollX * nScrollStepX;
    RECT r;
    r.top = LogicalToDeviceY(s.nLinesTop) - dy;
    r.bottom = LogicalToDeviceY(s.nLinesBottom) - dy;
    r.left = LogicalToDeviceX(side == 0 ? s.nColLeftX[size_t(i)] : s.nRColLeftX[size_t(i)]) - dx;
    r.right = LogicalToDeviceX(side == 0 ? s.nColRightX[size_t(i)] : s.nRColRightX[size_t(i)]) - dx;
    const HWND pane = s.hwndMainPane;
    // The column index, side and rectangle were taken beforehand, so clearing the selection cannot
    // disturb them.
    ClearSelection();
    rcTextStyleRedraw = r;
    if (pane && IsWindow(pane)) InvalidateRect(pane, &r, TRUE);
}

// ---- the style step: 7072..7080 but 7077 ----
void onStyleStep(HWND, UINT id, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    bResetToDefault = 0;
    bDefaultStyleMode = 0;
    nPaintRegion = 0;
    MarksModified();
    const HWND chart = chartWindow();
    // Loads the element's present style first, because bold and italic below toggle what is
    // loaded.
    LoadSelectedStyle(chart);
    SCHED& s = *lpSched;
    const int kind = s.nSelKind;
    if (kind == SEL_LINE || kind == SEL_SYMBOL || kind == SEL_LEGEND) {
        if (id == CMD_BOLD) CurStyleBold() = CurStyleBold() ? 0 : 1;
        // Italic is held as 0 or 2, not 0 or 1, so keep the 2 when changing the toggle.
        if (id == CMD_ITALIC) CurStyleItalic() = CurStyleItalic() ? 0 : 2;
        applyBarStyle(id);
        // A face change is written straight to the chart's font field for that kind, after
        // ApplyBarStyle has run, and has its own redraws.
        if (id == CMD_FONTNAME) {
            faceFromBox();
            EndsEditing();
            if (kind == SEL_LINE) {
                storeFaceInto(s.szLineFont);
                InvalidateLineBandPanes();
            } else if (kind == SEL_SYMBOL) {
                storeFaceInto(s.szSymFont);
                InvalidateChart();
            } else {
                storeFaceInto(s.szLegendFont);
                InvalidateLegend();
            }
            return;
        }
        if (kind == SEL_LEGEND) InvalidateLegend();
        else if (s.nSelLineLast > 0) InvalidateLineBandPanes();
        else if (s.nSelSymLast > 0) InvalidateLineArea();
        else InvalidateLineBandPanes();
        return;
    }
    if (kind < 0) return;
    MarksModified();
    bRemeasureFreeTexts = 1;
    // Both boxes are read for every command here, so a bold or alignment step also stores the face
    // and size they show. A box without a selection leaves the loaded value.
    faceFromBox();
    sizeFromBox();
    if (id == CMD_BOLD) CurStyleBold() = CurStyleBold() ? 0 : 1;
    if (isAlign(id)) nCurStyleAlign = int16_t(id - CMD_ALIGNLEFT);
    if (id == CMD_ITALIC) CurStyleItalic() = CurStyleItalic() ? 0 : 2;
    // The store must follow all the changes to the current style above, or the element would miss
    // them.
    StoreSelectedStyle(chart);
    if (kind == SEL_FREETEXT) {
        EndsEditing();
        InvalidateSelectedFreeText();
        return;
    }
    if (isTitle(kind) && isAlign(id)) {
        // One alignment serves all three titles. Clearing the kind means the tests below no longer
        // see a title, so the whole chart is redrawn instead of just the title block.
        s.nTitleAlign = nCurStyleAlign;
        s.nSelKind = -1;
    }
    if (kind == SEL_COLHEADING && isAlign(id) && nSelHeadColumn >= 0 && nSelHeadColumn <= 4) {
        if (nSelHeadSide == 0) s.aLeftCols[size_t(nSelHeadColumn)].nColHeadAlign = nCurStyleAlign;
        else if (nSelHeadSide == 1) s.aRightCols[size_t(nSelHeadColumn)].nColHeadAlign = nCurStyleAlign;
    }
    EndsEditing();
    // Read again because the title step above may have cleared the selection.
    const int now = s.nSelKind;
    if (isTitle(now) || now == SEL_PAGENUMBER || now == SEL_ASOFDATE) {
        InvalidateTitleBlock();
    } else if (isHeadRow(now)) {
        // Each head row level keeps its own alignment, unlike the titles.
        if (isAlign(id)) s.aHeadAlign[size_t(headRowLevel(now))] = nCurStyleAlign;
        InvalidateDateHeadings();
        s.nSelKind = -1;
    } else if (now == SEL_COLHEADING) {
        InvalidateColumnHeadings();
    } else if (now == SEL_COLUMN) {
        columnStep(id);
    } else {
        InvalidateChart();
    }
}

// ---- 7077: the size box ----
void onSizeStep(HWND, UINT, LPARAM) {
    // The size box has its own handler because a new size can change line heights: the lines are
    // laid out before the style is loaded.
    RelayoutLines();
    EndsEditing();
    if (!bChartLocked || !lpSched) return;
    bResetToDefault = 0;
    bDefaultStyleMode = 0;
    nPaintRegion = 0;
    MarksModified();
    const HWND chart = chartWindow();
    LoadSelectedStyle(chart);
    SCHED& s = *lpSched;
    const int kind = s.nSelKind;
    if (kind < 0) return;
    MarksModified();
    bRemeasureFreeTexts = 1;
    faceFromBox();
    sizeFromBox();
    if (kind == SEL_LINE || kind == SEL_SYMBOL) {
        EndsEditing();
        applyBarStyle(CMD_FONTSIZE);
        // With several lines or symbols listed, the redraw covers all lines and the legend; a
        // single one needs just its band.
        if (s.nSelLineLast > 0 || s.nSelSymLast > 0) InvalidateLinesAndLegend();
        else if (kind == SEL_LINE) InvalidateLineBandPanes();
        else InvalidateLineBand();
        return;
    }
    StoreSelectedStyle(chart);
    if (kind == SEL_FREETEXT) {
        EndsEditing();
        InvalidateSelectedFreeText();
        return;
    }
    EndsEditing();
    if (isHeadRow(kind)) {
        if (s.bFrozen) LayoutPanes();
        else InvalidateChart();
    } else if (kind == SEL_COLHEADING) {
        InvalidateColumnHeadings();
    } else {
        InvalidateChart();
    }
}

} // namespace

void InvalidateSelectedFreeText() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    const int n = nActiveFreeText;
    // The earlier lock state is remembered so that each exit unlocks just what this function
    // locked.
    const bool was = s.bFreeTextsLocked;
    if (!was) LockFreeTexts();
    // An active number without a record ends the call with the selection still in place and
    // nothing redrawn.
    if (n < 0 || n > LastFreeTextRecord()) {
        if (!was) UnlockFreeTexts();
        return;
    }
    const HWND pane = s.hwndMainPane;
    HDC dc = pane && IsWindow(pane) ? GetDC(pane) : HDC{};
    SIZE z{0, 0};
    // If no device context is available, z stays 0 and so do the width and height below, which
    // leaves the edited rectangle as the base.
    int lines = -1, longest = -1;
    if (dc) {
        // The text's own font is selected so that "Z" measures its characters; the former font
        // goes back before the context is released.
        const HFONT old = SelectChartFont(dc, hwndCurrentChart, FONT_FREETEXT, n, 0);
        const FREETEXTOBJ& t = s.lpFreeTexts[n];
        // A damaged count never reads past the forty line lengths.
        lines = std::min<int>(t.nFTLastTextLine, static_cast<int>(t.aFTLineLen.size()) - 1);
        for (int k = 0; k <= lines; ++k) longest = std::max<int>(longest, t.aFTLineLen[size_t(k)]);
        GetTextExtentPoint(dc, "Z", 1, &z);
        if (old) SelectObject(dc, old);
        ReleaseDC(pane, dc);
    }
    if (!was) UnlockFreeTexts();
    // An estimate from the width of "Z" with three characters to spare. With a longest line of 20,
    // a last line index of 2 and a "Z" of 8 by 16, it gives 23 * 8 = 184 by 3 * 16 = 48.
    const int w = z.cx * (longest + 3);
    const int h = z.cy * (lines + 1);
    RECT r = rcEditedFreeText;
    // The rectangle is only ever enlarged, so the area the text had before the change is repainted
    // too. The margin of 5 on each side comes on top: 184 becomes 194.
    if (r.right - r.left < w) r.right = r.left + w;
    if (r.bottom - r.top < h) r.bottom = r.top + h;
    r.right += 5;
    r.bottom += 5;
    r.left -= 5;
    r.top -= 5;
    s.nSelFreeText = -1;
    s.nSelKind = -1;
    rcTextStyleRedraw = r;
    if (pane && IsWindow(pane)) InvalidateRect(pane, &r, TRUE);
}

void RegisterTextStyleCommands() {
    RegisterCommand(CMD_TEXTSTYLEFONT, onTextStyleFont);
    RegisterCommand(CMD_TEXTSTYLESIZE, onTextStyleSize);
    for (UINT id : {CMD_DEFSTYLECHART, CMD_DEFSTYLECOLUMN, CMD_DEFSTYLELEGEND, CMD_DEFSTYLESYMTEXT, CMD_DEFSTYLESYMMARK,
                    CMD_DEFSTYLEFREETEXT})
        RegisterCommand(id, onDefaultStyle);
    RegisterCommand(CMD_FREETEXTOPTIONS, onFreeTextOptions);
    // Relies on consecutive IDs from CMD_BOLD to CMD_ALIGNRIGHT: a command placed within that
    // range gets onStyleStep unless it is excluded here as CMD_FONTSIZE is.
    for (UINT id = CMD_BOLD; id <= CMD_ALIGNRIGHT; ++id)
        if (id != CMD_FONTSIZE) RegisterCommand(id, onStyleStep);
    RegisterCommand(CMD_FONTSIZE, onSizeStep);
}
