/*
 * Paints dialog list items and places single lines of text. DrawAttributeListItem chooses by
 * control ID between a colour swatch with its name and a sample line of some thickness or pattern.
 * Colour names pass through the shared szFieldBuf, so a returned name lasts only until that buffer
 * is next written. The two text functions rely on the caller having measured the text.
 */
#include "render/list_items.h"

#include "core/palette.h"
#include "files/codec.h"
#include "platform/font.h"
#include "render/pens.h"

#include <cstring>

namespace {

// The swatch and the name rectangles of a colour item.
void itemRects(const RECT& item, RECT* swatch, RECT* name) {
    *swatch = {item.left, item.top + 3, item.left + (item.right - item.left) / 4, item.bottom - 3};
    *name = {swatch->right + 5, item.top - 2, item.right, item.bottom};
}

void drawName(HDC hdc, const char* text, RECT* r) {
    SetBkColor(hdc, RGB(255, 255, 255));
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, text, -1, r, DT_LEFT | DT_TOP);
}

void middleLine(HDC hdc, const RECT& r) {
    const int y = (r.top + r.bottom) / 2;
    MoveTo(hdc, r.left + 2, y);
    LineTo(hdc, r.right - 2, y);
}

} // namespace

char* GetColourName(int nColor) {
    // Clearing 200 bytes and copying at most 199 guarantees the terminating zero, which strncpy
    // alone does not.
    std::memset(szFieldBuf, 0, 200);
    const char* name = nColor >= 0 && nColor <= 18 ? PALETTE.names[nColor] : PALETTE.names[18];
    std::strncpy(szFieldBuf, name ? name : "Black", 199);
    return szFieldBuf;
}

void DrawColourSwatchItem(HDC hdc, int nColor, const RECT* rcItem) {
    RECT swatch, name;
    itemRects(*rcItem, &swatch, &name);
    SelectChartBrush(hdc, 10, nColor);
    PatBlt(hdc, swatch.left, swatch.top, swatch.right - swatch.left, swatch.bottom - swatch.top,
           PATCOPY);
    drawName(hdc, GetColourName(nColor), &name);
}

void DrawNullColourItem(HDC hdc, const RECT* rcItem) {
    RECT swatch, name;
    itemRects(*rcItem, &swatch, &name);
    drawName(hdc, "Null", &name);
}

void DrawAttributeListItem(HWND /*hdlg*/, const DRAWITEMSTRUCT* lpDrawItem, int nInflate) {
    if (!lpDrawItem) return;
    HDC hdc = lpDrawItem->hDC;
    RECT r = lpDrawItem->rcItem;
    InflateRect(&r, nInflate, nInflate);
    SelectChartBrush(hdc, 10, 0);
    // The selection fill goes down first, so that the item's content is painted over it.
    if (lpDrawItem->itemState & ODS_SELECTED)
        PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    const int item = static_cast<int>(lpDrawItem->itemID);
    switch (lpDrawItem->CtlID) {
    case 104:
    case 108:
    case 113:
    case 2108: {
        // The colour comes from the item's data, not its row, so the list may be in any order;
        // values outside 0..18 show colour 0.
        const LONG_PTR data = lpDrawItem->itemData;
        DrawColourSwatchItem(hdc, data >= 0 && data <= 18 ? static_cast<int>(data) : 0, &r);
        break;
    }
    case 105: {
        // Rows 0 to 3 give pens 1 to 4 pixels wide; an itemID of -1, as sent for an empty list,
        // counts as row 0.
        const int thickness = item >= 0 && item <= 3 ? item : 0;
        HPEN pen = CreatePen(PS_SOLID, thickness + 1, RGB(0, 0, 0));
        if (!pen) break;
        HPEN old = SelectObject(hdc, pen);
        middleLine(hdc, r);
        // The pen must be out of the DC before it can be deleted.
        SelectObject(hdc, old);
        DeleteObject(pen);
        break;
    }
    case 107:
    case 2118: {
        const int kind = item >= 0 && item <= 3 ? item : 0;
        SelectChartPen(hdc, kind, 18);
        // In transparent mode the gaps of a broken line show the item's background instead of
        // being filled.
        if (kind == 1 || kind == 2) SetBkMode(hdc, TRANSPARENT);
        middleLine(hdc, r);
        break;
    }
    default:
        break;
    }
}

int DrawTextAligned(HDC hdc, const char* text, int x, int y, DWORD dwExtent, int nAlign) {
    if (!hdc) return 0;
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    // The low word of the extent is the text width; with x 100 and width 30 the text starts at
    // 100, 85 or 70 for alignments 0, 1 and 2.
    const int w = LOWORD(dwExtent);
    int left;
    switch (nAlign) {
    case 0:
        left = x;
        break;
    case 1:
        left = x - w / 2;
        break;
    case 2:
        left = x - w;
        break;
    default:
        return 1;
    }
    MoveTo(hdc, left, y);
    TextOut(hdc, left, y, text, static_cast<int>(std::strlen(text)));
    return 1;
}

int DrawTextInSpan(HDC hdc, const char* text, int xLeft, int y, int xRight, int /*nUnused*/,
                   DWORD dwExtent, int nAlign) {
    if (!hdc) return 0;
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    // Negative when the text is wider than the span; centred text then overhangs both ends and
    // right-aligned text overhangs the left.
    const int room = xRight - xLeft - LOWORD(dwExtent);
    int left = xLeft;
    if (nAlign == 1)
        left = xLeft + room / 2;
    else if (nAlign == 2)
        left = xLeft + room;
    TextOut(hdc, left, y, text, static_cast<int>(std::strlen(text)));
    return 1;
}
