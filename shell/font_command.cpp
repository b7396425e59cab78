/*
 * Runs the Windows font dialog over the printer's faces and carries a text style into it and back
 * out. TextStyleFontCommand loads the style into the shared transfer fields, asks FindFontFace for
 * the matching printer entry, builds a LOGFONT from both, and after OK writes the answer into the
 * same fields for StoreSelectedStyle. ChooseFontHookProc adapts the dialog's controls while it
 * opens. The transfer fields and the font tables are global state, so the load, look-up, dialog
 * and store steps depend on their order.
 */
#include "shell/font_command.h"

#include "core/current_chart.h"
#include "core/font_tables.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/sched.h"
#include "exchange/printer_setup.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "render/fonts.h"
#include "render/font_lists.h"
#include "render/free_texts.h"
#include "render/output.h"
#include "render/style_transfer.h"
#include "shell/program_state.h"
#include "shell/selected_style.h"

#include <algorithm>
#include <cmath>
#include <cstring>

LOGFONT lfStyleDialogFont;

namespace {

constexpr UINT kNoPrinterMessage = 98;

// The face lists locked and a printer DC held for one run; both given back on every exit.
class FontRun {
public:
    // Remembers whether the face lists were already locked, so that the destructor leaves an outer
    // lock in place.
    FontRun() : wasLocked_(bFontFacesLocked != 0) { LockFontFaceLists(); }
    ~FontRun() {
        if (dc) DeleteDC(dc);
        if (!wasLocked_) UnlockFontFaceLists();
        // The mode lasts for one run, failed runs included, so it must be set again before the
        // next default-style edit.
        bDefaultStyleMode = 0;
    }
    FontRun(const FontRun&) = delete;
    FontRun& operator=(const FontRun&) = delete;
    HDC dc;

private:
    bool wasLocked_;
};

// Without a size table the count is 0, which makes the last usable index in FindFontFace -1 and
// skips its loop.
int32_t sizeRecords() {
    return lpPrinterFontSizes ? dwBytesPrinterFontSizes / static_cast<int32_t>(sizeof(FONTSIZEENTRY)) : 0;
}

} // namespace

int FindFontFace() {
    if (CurStyleUnderline() < 0 || CurStyleUnderline() > 1) CurStyleUnderline() = 0;
    const int k = FindPrinterFace();
    if (k < 0 || !lpPrinterFontFaces) return -1;
    const bool was = bFontFacesLocked, sizesWere = bFontSizesLocked;
    LockFontFaceLists();
    LockFontSizeTables();
    FONTFACEENTRY& e = lpPrinterFontFaces[k];
    e.lfFace.lfWeight = CurStyleBold() == 1 ? FW_BOLD : FW_NORMAL;
    e.lfFace.lfItalic = CurStyleItalic() ? 1 : 0;
    e.lfFace.lfUnderline = static_cast<BYTE>(CurStyleUnderline());
    bool sized = false;
    // The face's own range is clipped to the table: a lLastSize of 40 with 30 records ends the
    // search at 29.
    const int32_t last = std::min<int32_t>(e.lLastSize, sizeRecords() - 1);
    for (int32_t i = std::max<int32_t>(e.lFirstSize, 0); i <= last; ++i) {
        if (lpPrinterFontSizes[i].nPoints == CurFontSize()) {
            e.lfFace.lfHeight = lpPrinterFontSizes[i].nHeight;
            sized = true;
            break;
        }
    }
    if (!was) UnlockFontFaceLists();
    if (!sizesWere) UnlockFontSizeTables();
    if (!sized && nOutputKind != OUT_SCREEN) return -1;
    return k;
}

UINT ChooseFontHookProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    HWND box = GetDlgItem(dlg, kFontStrikeOut);
    if (bDefaultStyleMode && lpSched && lpSched->nDefaultStyleKind == DEFSTYLE_CHART) {
        SetDlgItemText(dlg, kFontStrikeOut, "Reset Size");
        EnableWindow(box, TRUE);
        ShowWindow(box, SW_SHOW);
    } else {
        EnableWindow(box, FALSE);
        ShowWindow(box, SW_HIDE);
    }
    HWND frame = GetDlgItem(dlg, kFontEffects);
    EnableWindow(frame, FALSE);
    ShowWindow(frame, SW_HIDE);
    return TRUE;
}

BOOL TextStyleFontCommand() {
    FontRun run;
    // Cleared before the first check, so the face name is empty even when the run stops for want
    // of a chart or a printer.
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    if (!bChartLocked || !lpSched) return FALSE;
    const HWND owner = lpSched->hwndChart;
    run.dc = CreatePrinterDCNoDialog();
    if (!run.dc) {
        ShowMessageById(owner, kNoPrinterMessage, kMessagePlain);
        return FALSE;
    }
    CurStyleBold() = 0;
    CurStyleItalic() = 0;
    CurStyleUnderline() = 0;
    LoadSelectedStyle(owner);
    // FindFontFace may reset the underline field to 0, so the loaded flags are kept aside and put
    // back before the dialog is filled from them.
    const int16_t bold = CurStyleBold(), italic = CurStyleItalic(), underline = CurStyleUnderline();
    const int face = FindFontFace();
    CurStyleBold() = bold;
    CurStyleItalic() = italic;
    CurStyleUnderline() = underline;

    // The size at the printer's resolution.
    const int dpi = GetDeviceCaps(run.dc, LOGPIXELSY);
    // A point is 1/72 inch, and adding 0.5 before floor rounds to the nearest unit: 10 points at
    // 300 dpi is 41.67, giving 42.
    const LONG height = static_cast<LONG>(std::floor(CurStyleSize() * static_cast<double>(dpi) / 72.0 + 0.5));
    LOGFONT& lf = lfStyleDialogFont;
    lf = LOGFONT{};
    if (face < 0) {
        lstrcpyn(lf.lfFaceName, "Arial", LF_FACESIZE);
        lf.lfWeight = FW_NORMAL;
    } else {
        const bool was = bFontFacesLocked;
        LockFontFaceLists();
        const LOGFONT& e = lpPrinterFontFaces[face].lfFace;
        lf.lfEscapement = e.lfEscapement;
        lf.lfOrientation = e.lfOrientation;
        lf.lfStrikeOut = e.lfStrikeOut;
        lf.lfCharSet = e.lfCharSet;
        lf.lfOutPrecision = e.lfOutPrecision;
        lf.lfClipPrecision = e.lfClipPrecision;
        lf.lfQuality = e.lfQuality;
        lf.lfPitchAndFamily = e.lfPitchAndFamily;
        // lf was zeroed above, so copying at most LF_FACESIZE - 1 characters leaves the name
        // terminated.
        std::memcpy(lf.lfFaceName, lpPrinterFontFaces[face].szFace,
                    std::min<size_t>(strnlen(lpPrinterFontFaces[face].szFace, 60), LF_FACESIZE - 1));
        if (!was) UnlockFontFaceLists();
        lf.lfHeight = height;
        lf.lfWeight = CurStyleBold() > 0 ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = CurStyleItalic() == 2 ? 1 : 0;
        lf.lfUnderline = static_cast<BYTE>(CurStyleUnderline());
    }
    // White and colours outside the palette are shown as Black.
    int colour = nCurStyleColor;
    if (colour < 0 || colour > 18 || colour == nColorWhite) colour = nColorBlack;

    CHOOSEFONT cf;
    cf.hwndOwner = owner;
    cf.hDC = run.dc;
    cf.lpLogFont = &lf;
    cf.Flags = CF_PRINTERFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    cf.rgbColors = PaletteRGB(colour);
    cf.iPointSize = 10 * CurStyleSize();
    cf.lpfnHook = ChooseFontHookProc;
    cf.hInstance = hInstance;
    if (!ChooseFont(&cf)) return FALSE;
    // The dialog runs its own message loop, so the chart is checked again before its style is
    // touched.
    if (!bChartLocked || !lpSched) return FALSE;

    bRemeasureFreeTexts = 1;
    // A COLORREF holds red in its low byte, then green, then blue: 0x000000FF is passed on as 255,
    // 0, 0.
    nCurStyleColor = static_cast<int16_t>(
        ColourIndexFromRgb(cf.rgbColors & 0xFF, (cf.rgbColors >> 8) & 0xFF, (cf.rgbColors >> 16) & 0xFF));
    // The strike-out box serves as "Reset Size" here, so its tick is read as a request about sizes
    // and not as a text effect.
    bReplaceDefaultSize = lf.lfStrikeOut ? 1 : 0;
    const int points = cf.iPointSize / 10;
    // The dialog answers in tenths of a point and the fraction is dropped: 105 gives 10. A result
    // of 2 or less becomes 14.
    CurStyleSize() = static_cast<int16_t>(points <= 2 ? 14 : points);
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    std::memcpy(szCurStyleFace, lf.lfFaceName, strnlen(lf.lfFaceName, sizeof szCurStyleFace - 1));
    CurStyleBold() = lf.lfWeight > FW_NORMAL ? 1 : 0;
    CurStyleItalic() = lf.lfItalic ? 2 : 0;
    CurStyleUnderline() = lf.lfUnderline ? 1 : 0;
    if (std::strlen(szCurStyleFace) > 4) StoreSelectedStyle(owner);
    return TRUE;
}
