/*
 * Fills, reads and draws the combo boxes of the palette dialogs, which hold either plain values or
 * colours. Both kinds keep their items in value order, so an item's index equals its value; colour
 * items carry kColourItemBase plus the index as data, which is how isColourList knows them. For
 * drawing, PrepareItem comes first and supplies the box that DrawColourItem or DrawPenKindItem
 * then uses, and nothing should be drawn when it returns false.
 */
#include "shell/palette_dialog_items.h"

#include "core/palette.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "render/list_items.h"
#include "render/output.h"
#include "render/pens.h"

namespace {
// A value list of 19 items is still told apart, because its first item holds 0 and not
// kColourItemBase.
bool isColourList(HWND list) {
    return SendMessage(list, CB_GETCOUNT, 0, 0) == 19 &&
           SendMessage(list, CB_GETITEMDATA, 0, 0) == kColourItemBase;
}
} // namespace

void FillValueList(HWND dlg, int id, int last) {
    SendDlgItemMessage(dlg, id, CB_RESETCONTENT, 0, 0);
    // An owner-drawn combo box without CBS_HASSTRINGS keeps the lParam of CB_ADDSTRING as item
    // data, so the number itself is passed in place of a text.
    for (int v = 0; v <= last; ++v) SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, static_cast<LPARAM>(v));
}

void FillColourList(HWND dlg, int id) {
    SendDlgItemMessage(dlg, id, CB_RESETCONTENT, 0, 0);
    for (int c = 0; c <= 18; ++c)
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, static_cast<LPARAM>(kColourItemBase + c));
}

void SelectValue(HWND dlg, int id, int value) {
    HWND list = GetDlgItem(dlg, id);
    // The count bounds the value; anything outside it is sent as -1, which clears the selection.
    const int count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
    // Values and colours are both in item order.
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(value >= 0 && value < count ? value : -1), 0);
}

int SelectedValue(HWND dlg, int id) {
    HWND list = GetDlgItem(dlg, id);
    const LRESULT sel = SendMessage(list, CB_GETCURSEL, 0, 0);
    if (sel < 0) return -1;
    return isColourList(list) ? static_cast<int>(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) -
                                    kColourItemBase
                              : static_cast<int>(sel);
}

bool PrepareItem(const DRAWITEMSTRUCT* d, RECT* box) {
    if (!d || !d->hDC || d->itemID == UINT(-1) || d->itemAction != ODA_DRAWENTIRE) return false;
    // Left at 1 on return, so the drawing the caller does next runs with it set.
    bUnscaledDrawing = 1;
    *box = d->rcItem;
    InflateRect(box, -4, -4);
    if (d->itemState & ODS_SELECTED) {
        // PATCOPY paints with the brush in the device context, so the brush must be selected
        // before PatBlt.
        SelectChartBrush(d->hDC, 10, 0);
        PatBlt(d->hDC, box->left, box->top, box->right - box->left, box->bottom - box->top, PATCOPY);
    }
    return true;
}

void DrawColourItem(const DRAWITEMSTRUCT* d, const RECT& box) {
    const int colour = static_cast<int>(d->itemData) - kColourItemBase;
    // Data 105 draws colour 5; data outside 100..118 draws colour 18.
    DrawColourSwatchItem(d->hDC, colour >= 0 && colour <= 18 ? colour : 18, &box);
}

void DrawPenKindItem(HDC hdc, const RECT& box, int kind) {
    if (kind < 0 || kind > 3) return;
    // TRANSPARENT leaves the gaps of a broken pen line unpainted.
    if (kind == 1 || kind == 2) SetBkMode(hdc, TRANSPARENT);
    SelectChartPen(hdc, kind, nColorBlack);
    const int y = (box.top + box.bottom) / 2;
    MoveTo(hdc, box.left + 2, y);
    LineTo(hdc, box.right - 2, y);
}

void RedrawSample(HWND dlg, int id) {
    HWND button = GetDlgItem(dlg, id);
    SendMessage(button, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    InvalidateRect(button, nullptr, TRUE);
}
