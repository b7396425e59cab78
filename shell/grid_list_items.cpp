/*
 * Paints one colour item of an owner-drawn list, background first when selected, then the swatch.
 */
#include "shell/grid_list_items.h"

#include "platform/gdi.h"
#include "render/list_items.h"
#include "render/pens.h"

void DrawColourListItem(HWND, const DRAWITEMSTRUCT* lpDrawItem, int nInflate) {
    if (!lpDrawItem || !lpDrawItem->hDC) return;
    HDC hdc = lpDrawItem->hDC;
    RECT r = lpDrawItem->rcItem;
    InflateRect(&r, nInflate, nInflate);
    if (lpDrawItem->itemState & ODS_SELECTED) {
        SelectChartBrush(hdc, 10, 0);
        PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    }
    // Read as signed: a low word of 0xFFFF is -1, and everything outside 0 to 18 is drawn as 18.
    const int colour = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lpDrawItem->itemData)));
    DrawColourSwatchItem(hdc, colour >= 0 && colour <= 18 ? colour : 18, &r);
}
