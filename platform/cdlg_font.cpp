// The Font dialog: the record checked, then answered by the handler or run as a dialog of
// the window layer (FONTDLG, or the caller's template): the device's faces, the styles,
// the sizes of the chosen face, the effects and the colour, and a sample in the font.
#include "platform/cdlg_font.h"

#include "platform/cdlg.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Turns a caller's font record into a finished choice. ChooseFont clears the extended error,
// rejects a bad record, logs a good one, then asks the installed handler or calls runFontDialog.
// That function collects the device's faces in a FontRun on its stack and passes its address to
// FontDialogProc, which keeps it in the window's DWL_USER slot for later messages. initControls
// fills the controls; chosenFont and chosenColour read them back, both for the sample and for
// accept, which writes the record on OK. The handler and the log are one state for the whole
// process.
struct FontDialogState {
    FontDialogHandler handler;
    std::vector<CHOOSEFONT> log;
};

// A function-local static is built on first use, so a handler set during another file's static
// initialisation still finds it constructed.
FontDialogState& st() {
    static FontDialogState s;
    return s;
}

constexpr DWORD kFindRes = 0x0006; // CDERR_FINDRESFAILURE

// The standard point sizes a scalable face lists.
constexpr int kStandardSizes[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 60, 72};

// The sixteen colours of the colour list, in its order.
struct NamedColour {
    const char* name;
    COLORREF rgb;
};
// Item n of the colour list is kColours[n], so this order and the 16 in initControls and
// chosenColour must change together. Item 16, when present, is the caller's own colour.
constexpr NamedColour kColours[16] = {
    {"Black", RGB(0, 0, 0)},       {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},   {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},    {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},       {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},      {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

// The index holds the style as two bits, 1 for italic and 2 for bold, so 3 is Bold Italic.
// initControls adds the bits to select an item and chosenFont tests the index, so reordering the
// names would break both.
const char* const kStyles[4] = {"Regular", "Italic", "Bold", "Bold Italic"};

// A face as the device reported it: fillSizes looks at the type to decide where the sizes come
// from, and chosenFont takes the character set and pitch from the LOGFONT.
struct FaceOffer {
    LOGFONT lf;
    int type = 0;
};

// The working data of one open dialog. It can live on the stack of runFontDialog because
// DialogBoxParam does not return until the dialog has ended.
struct FontRun {
    CHOOSEFONT* cf = nullptr;
    HDC dc;             // the device whose faces are listed
    bool ownDc = false; // made here (the screen's), deleted after the dialog
    // Stays 96 unless the device reports a positive value, so the size calculations cannot divide
    // by zero.
    int logPixelsY = 96;
    // In the order of the face list's items: an item's index there is used as an index here, so
    // the list must not be sorted.
    std::vector<FaceOffer> faces;
    std::vector<int> sizes; // of the face shown
    COLORREF custom = 0;    // the caller's colour when it is none of the sixteen
    bool hasCustom = false;
};

// Keeps the first report of a face and drops later ones whose name is the same apart from case.
// Returning 1 either way keeps the enumeration going; 0 would stop it.
int enumFace(const LOGFONT* lf, const TEXTMETRIC*, int type, LPARAM lParam) {
    auto* run = reinterpret_cast<FontRun*>(lParam);
    for (const FaceOffer& f : run->faces)
        if (lstrcmpi(f.lf.lfFaceName, lf->lfFaceName) == 0) return 1;
    run->faces.push_back(FaceOffer{*lf, type});
    return 1;
}

int enumRasterSize(const LOGFONT*, const TEXTMETRIC* tm, int, LPARAM lParam) {
    auto* run = reinterpret_cast<FontRun*>(lParam);
    // Height less internal leading is the em height in pixels. Height 16 and leading 3 at 96
    // pixels per inch give 13 * 72 / 96 = 9.75; adding 0.5 and truncating makes 10 points.
    const int points = static_cast<int>((tm->tmHeight - tm->tmInternalLeading) * 72.0 / run->logPixelsY + 0.5);
    // Different pixel heights can round to one size: at 120 pixels per inch, 16 and 17 pixels are
    // 9.6 and 10.2 points, both listed as a single 10.
    if (points > 0 && std::find(run->sizes.begin(), run->sizes.end(), points) == run->sizes.end())
        run->sizes.push_back(points);
    return 1;
}

// Null until WM_INITDIALOG has stored the pointer; FontDialogProc tests for that.
FontRun* runOf(HWND dlg) { return reinterpret_cast<FontRun*>(GetWindowLongPtr(dlg, DWL_USER)); }

LRESULT item(HWND dlg, int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendDlgItemMessage(dlg, id, msg, wp, lp); }
LPARAM str(const char* s) { return reinterpret_cast<LPARAM>(s); }

int findFace(const FontRun& run, const char* name) {
    for (size_t k = 0; k < run.faces.size(); ++k)
        if (lstrcmpi(run.faces[k].lf.lfFaceName, name) == 0) return static_cast<int>(k);
    return -1;
}

// With nothing selected the list answers CB_ERR, which is negative and becomes -1. Callers must
// test for it before indexing faces.
int currentFace(HWND dlg, const FontRun& run) {
    const LRESULT sel = item(dlg, kFontFaceList, CB_GETCURSEL);
    return sel >= 0 && static_cast<size_t>(sel) < run.faces.size() ? static_cast<int>(sel) : -1;
}

// The size field's text as a whole number 1..999, or 0.
int sizeInField(HWND dlg) {
    char text[32] = {};
    GetDlgItemText(dlg, kFontSizeList, text, sizeof text);
    const char* b = text;
    while (*b == ' ') ++b;
    const char* e = b + std::strlen(b);
    while (e > b && e[-1] == ' ') --e;
    int v = 0;
    // from_chars accepts no plus sign, reports overflow in ec and stops at the first character
    // that is not part of the number. So " 12 " gives 12, while "12.5" stops at the point, short
    // of e, and gives 0.
    auto r = std::from_chars(b, e, v);
    if (b == e || r.ec != std::errc() || r.ptr != e || v < 1 || v > 999) return 0;
    return v;
}

// The sizes of face k: a raster face's own, the standard sizes for any other.
void fillSizes(HWND dlg, FontRun& run, int k) {
    // Emptying the list also loses the text of its edit field, so the text is saved here and put
    // back last. A typed size thus survives a change of face even when the new face does not list
    // it.
    char keep[32] = {};
    GetDlgItemText(dlg, kFontSizeList, keep, sizeof keep);
    run.sizes.clear();
    // With k at -1 neither branch runs and the list stays empty.
    if (k >= 0 && (run.faces[size_t(k)].type & RASTER_FONTTYPE))
        EnumFonts(run.dc, run.faces[size_t(k)].lf.lfFaceName, enumRasterSize, LPARAM(&run));
    else if (k >= 0)
        run.sizes.assign(std::begin(kStandardSizes), std::end(kStandardSizes));
    item(dlg, kFontSizeList, CB_RESETCONTENT);
    for (int s : run.sizes) {
        char t[16];
        wsprintf(t, "%d", s);
        item(dlg, kFontSizeList, CB_ADDSTRING, 0, str(t));
    }
    // The search starts at the top (-1) and compares whole strings, so "1" does not select "10".
    const LRESULT at = item(dlg, kFontSizeList, CB_FINDSTRINGEXACT, WPARAM(-1), str(keep));
    if (at >= 0) item(dlg, kFontSizeList, CB_SETCURSEL, WPARAM(at));
    SetDlgItemText(dlg, kFontSizeList, keep);
}

// A size the list lacks is allowed: 13 is not a standard size, so nothing is selected and the edit
// text alone carries it. That is enough, because sizeInField reads the text and not the selection.
void setSize(HWND dlg, int points) {
    char t[16];
    wsprintf(t, "%d", points);
    const LRESULT at = item(dlg, kFontSizeList, CB_FINDSTRINGEXACT, WPARAM(-1), str(t));
    if (at >= 0) item(dlg, kFontSizeList, CB_SETCURSEL, WPARAM(at));
    SetDlgItemText(dlg, kFontSizeList, t);
}

void redrawSample(HWND dlg) {
    // A caller's template may have no sample control. The test matters because InvalidateRect with
    // a null window repaints every window.
    if (HWND s = GetDlgItem(dlg, kFontSample)) InvalidateRect(s, nullptr, TRUE);
}

bool effects(const FontRun& run) { return (run.cf->Flags & CF_EFFECTS) != 0; }

// The font the controls describe, at `points` on a device of `dpi`.
LOGFONT chosenFont(HWND dlg, const FontRun& run, int points, int dpi) {
    // Starts from the caller's font, so fields with no control here, such as the escapement, pass
    // through unchanged.
    LOGFONT lf = run.cf->lpLogFont ? *run.cf->lpLogFont : LOGFONT{};
    const int k = currentFace(dlg, run);
    if (k >= 0) {
        const LOGFONT& f = run.faces[size_t(k)].lf;
        // Cleared first so that no bytes of a longer old name remain after the new name's
        // terminator.
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        lstrcpyn(lf.lfFaceName, f.lfFaceName, LF_FACESIZE);
        lf.lfCharSet = f.lfCharSet;
        lf.lfPitchAndFamily = f.lfPitchAndFamily;
    }
    // A negative height asks for the character height without internal leading, matching how sizes
    // are computed elsewhere. 10 points at 96 dpi: 13.33 + 0.5 floors to 13, stored as -13.
    lf.lfHeight = -static_cast<LONG>(std::floor(points * static_cast<double>(dpi) / 72.0 + 0.5));
    lf.lfWidth = 0;
    const LRESULT style = item(dlg, kFontStyleList, CB_GETCURSEL);
    lf.lfWeight = (style == 2 || style == 3) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style == 1 || style == 3) ? 1 : 0;
    // Without CF_EFFECTS the two boxes are hidden, so the caller's underline and strikeout stay as
    // given.
    if (effects(run)) {
        lf.lfUnderline = IsDlgButtonChecked(dlg, kFontUnderline) == BST_CHECKED ? 1 : 0;
        lf.lfStrikeOut = IsDlgButtonChecked(dlg, kFontStrikeOut) == BST_CHECKED ? 1 : 0;
    }
    return lf;
}

COLORREF chosenColour(HWND dlg, const FontRun& run) {
    const LRESULT sel = item(dlg, kFontColourList, CB_GETCURSEL);
    if (sel >= 0 && sel < 16) return kColours[sel].rgb;
    if (sel == 16 && run.hasCustom) return run.custom;
    // With no usable selection the record's colour is left as it is.
    return run.cf->rgbColors;
}

void drawSample(HWND dlg, FontRun& run, const DRAWITEMSTRUCT& dis) {
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dis.hDC, &dis.rcItem, back);
    DeleteObject(back);
    int points = sizeInField(dlg);
    // While a size is being typed the field can be empty or malformed; the sample then falls back
    // to 10 points.
    if (points <= 0) points = 10;
    // Shown at screen size, no taller than the sample's box.
    const int boxHeight = dis.rcItem.bottom - dis.rcItem.top;
    int dpi = 96;
    // 72 points at 96 dpi need 96 pixels; in a box 40 pixels high they are cut to 40 * 72 / 96 =
    // 30 points. This affects the sample only, since accept reads the field again.
    if (points * dpi / 72 > boxHeight && boxHeight > 0) points = std::max(1, boxHeight * 72 / dpi);
    LOGFONT lf = chosenFont(dlg, run, points, dpi);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = font ? SelectObject(dis.hDC, font) : HGDIOBJ{};
    SetBkMode(dis.hDC, TRANSPARENT);
    SetTextColor(dis.hDC, effects(run) ? chosenColour(dlg, run) : RGB(0, 0, 0));
    RECT r = dis.rcItem;
    DrawText(dis.hDC, "AaBbYyZz", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (font) {
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(dis.hDC, old);
        DeleteObject(font);
    }
}

void initControls(HWND dlg, FontRun& run) {
    CHOOSEFONT& cf = *run.cf;
    const LOGFONT& given = *cf.lpLogFont;
    const bool init = (cf.Flags & CF_INITTOLOGFONTSTRUCT) != 0;
    for (const FaceOffer& f : run.faces) item(dlg, kFontFaceList, CB_ADDSTRING, 0, str(f.lf.lfFaceName));
    // The caller's face counts only with CF_INITTOLOGFONTSTRUCT. If it is not asked for or not
    // found, Arial is tried, then the first face.
    int k = init ? findFace(run, given.lfFaceName) : -1;
    if (k < 0) k = findFace(run, "Arial");
    if (k < 0 && !run.faces.empty()) k = 0;
    if (k >= 0) item(dlg, kFontFaceList, CB_SETCURSEL, WPARAM(k));
    for (const char* s : kStyles) item(dlg, kFontStyleList, CB_ADDSTRING, 0, str(s));
    const bool bold = init && given.lfWeight >= FW_BOLD;
    const bool italic = init && given.lfItalic;
    item(dlg, kFontStyleList, CB_SETCURSEL, WPARAM((bold ? 2 : 0) + (italic ? 1 : 0)));
    // The sizes must be listed before setSize runs, or it would find no item to select.
    fillSizes(dlg, run, k);
    int points = 10;
    // Tenths are rounded to whole points: 105 becomes 11. Without a point size the height is
    // converted back, so -13 at 96 dpi gives 9.75, rounded to 10.
    if (init && cf.iPointSize > 0) points = (cf.iPointSize + 5) / 10;
    else if (init && given.lfHeight != 0)
        points = static_cast<int>(std::floor(std::abs(given.lfHeight) * 72.0 / run.logPixelsY + 0.5));
    setSize(dlg, std::clamp(points, 1, 999));

    CheckDlgButton(dlg, kFontUnderline, init && given.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, kFontStrikeOut, init && given.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    int pick = -1;
    for (int c = 0; c < 16; ++c) {
        item(dlg, kFontColourList, CB_ADDSTRING, 0, str(kColours[c].name));
        // The top byte is masked off, so only red, green and blue decide the match.
        if (kColours[c].rgb == (cf.rgbColors & 0xFFFFFF)) pick = c;
    }
    if (pick < 0) {
        // A colour of the caller's that the list lacks is kept as its own item.
        run.hasCustom = true;
        run.custom = cf.rgbColors;
        item(dlg, kFontColourList, CB_ADDSTRING, 0, str("Custom"));
        pick = 16;
    }
    item(dlg, kFontColourList, CB_SETCURSEL, WPARAM(pick));
    if (!effects(run)) {
        for (int id : {kFontStrikeOut, kFontUnderline, kFontColourList, kFontColourLabel, kFontEffects}) {
            if (HWND w = GetDlgItem(dlg, id)) {
                ShowWindow(w, SW_HIDE);
                // Hiding alone would leave the control enabled and open to keyboard input.
                EnableWindow(w, FALSE);
            }
        }
    }
}

bool accept(HWND dlg, FontRun& run) {
    // Checked before the record is touched, so a refused size leaves it unchanged and the dialog
    // open.
    const int points = sizeInField(dlg);
    if (points == 0) {
        MessageBox(dlg, "Size must be a whole number from 1 to 999.", "Font", MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, kFontSizeList));
        return false;
    }
    CHOOSEFONT& cf = *run.cf;
    // Uses the resolution of the listed device, not the sample's 96, so the height suits the
    // printer when its faces are shown.
    const LOGFONT lf = chosenFont(dlg, run, points, run.logPixelsY);
    *cf.lpLogFont = lf;
    cf.iPointSize = points * 10;
    if (effects(run)) cf.rgbColors = chosenColour(dlg, run);
    WORD type = (cf.Flags & CF_PRINTERFONTS) ? PRINTER_FONTTYPE : SCREEN_FONTTYPE;
    if (lf.lfWeight >= FW_BOLD) type |= BOLD_FONTTYPE;
    if (lf.lfItalic) type |= ITALIC_FONTTYPE;
    // Regular is set only when neither other style is: a bold italic screen font gives 0x2300, a
    // plain one 0x2400.
    if (!(type & (BOLD_FONTTYPE | ITALIC_FONTTYPE))) type |= REGULAR_FONTTYPE;
    cf.nFontType = type;
    return true;
}

BOOL FontDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* run = reinterpret_cast<FontRun*>(lParam);
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        initControls(dlg, *run);
        CHOOSEFONT& cf = *run->cf;
        // The hook's result is ignored for this message, and lParam carries the record instead of
        // the FontRun.
        if ((cf.Flags & CF_ENABLEHOOK) && cf.lpfnHook) cf.lpfnHook(dlg, msg, wParam, LPARAM(&cf));
        return TRUE;
    }
    FontRun* run = runOf(dlg);
    if (!run) return FALSE;
    CHOOSEFONT& cf = *run->cf;
    // A nonzero result from the hook ends the message here, even for OK and Cancel.
    if ((cf.Flags & CF_ENABLEHOOK) && cf.lpfnHook && cf.lpfnHook(dlg, msg, wParam, lParam)) return TRUE;
    if (msg == WM_DRAWITEM) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!dis || dis->CtlID != UINT(kFontSample)) return FALSE;
        drawSample(dlg, *run, *dis);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(static_cast<DWORD>(wParam));
    // The notification code travels in the high half of lParam, and wParam holds the control's id.
    const UINT code = HIHALF(lParam);
    switch (id) {
    case IDOK:
        if (accept(dlg, *run)) EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case kFontFaceList:
        if (code == CBN_SELCHANGE) {
            fillSizes(dlg, *run, currentFace(dlg, *run));
            redrawSample(dlg);
        }
        return TRUE;
    case kFontStyleList:
    case kFontSizeList:
    case kFontColourList:
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) redrawSample(dlg);
        return TRUE;
    case kFontStrikeOut:
    case kFontUnderline: redrawSample(dlg); return TRUE;
    default: return FALSE;
    }
}

BOOL runFontDialog(CHOOSEFONT* cf) {
    FontRun run;
    run.cf = cf;
    if ((cf->Flags & CF_PRINTERFONTS) && cf->hDC) {
        run.dc = cf->hDC;
    } else {
        run.dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        // Remembered because a context made here must be deleted below, while the caller's must
        // not.
        run.ownDc = true;
    }
    if (run.dc) {
        const int py = GetDeviceCaps(run.dc, LOGPIXELSY);
        if (py > 0) run.logPixelsY = py;
        EnumFonts(run.dc, nullptr, enumFace, LPARAM(&run));
    }
    BOOL result = FALSE;
    // Also reached when no device context could be made, as nothing was enumerated then.
    if (run.faces.empty()) {
        SetCommDlgExtendedError(CFERR_NOFONTS);
    } else {
        const char* templ = (cf->Flags & CF_ENABLETEMPLATE) && cf->lpTemplateName ? cf->lpTemplateName : "FONTDLG";
        const int r = DialogBoxParam(cf->hInstance, templ, cf->hwndOwner, FontDialogProc, LPARAM(&run));
        // -1 means the dialog could not be created. Cancel sets no error, which is how a caller
        // tells the two apart.
        if (r == -1) SetCommDlgExtendedError(kFindRes);
        result = r == IDOK ? TRUE : FALSE;
    }
    if (run.ownDc && run.dc) DeleteDC(run.dc);
    return result;
}

} // namespace

BOOL ChooseFont(CHOOSEFONT* cf) {
    SetCommDlgExtendedError(0);
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONT)) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!cf->lpLogFont) {
        SetCommDlgExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((cf->Flags & CF_ENABLEHOOK) && !cf->lpfnHook) {
        SetCommDlgExtendedError(CDERR_NOHOOK);
        return FALSE;
    }
    // Equal limits pass: 12 to 12 is accepted, a minimum of 12 with a maximum of 8 is refused.
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
        SetCommDlgExtendedError(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    FontDialogState& s = st();
    // Logged after the checks and before any answer, so refused records do not appear. The copy is
    // shallow: its lpLogFont still points at the caller's font.
    s.log.push_back(*cf);
    // The caller's hook or layout needs the real dialog; so does a call nobody answers.
    if (!s.handler || (cf->Flags & (CF_ENABLEHOOK | CF_ENABLETEMPLATE))) return runFontDialog(cf);
    // Called through a copy, so a handler may replace itself with SetFontDialogHandler while it is
    // running.
    FontDialogHandler h = s.handler;
    std::optional<FontDialogAnswer> a = h(*cf);
    if (!a) return FALSE;
    *cf->lpLogFont = a->font;
    cf->iPointSize = a->pointSize;
    if (cf->Flags & CF_EFFECTS) cf->rgbColors = a->color;
    cf->nFontType = a->fontType;
    return TRUE;
}

// An empty handler sends later calls to the real dialog.
void SetFontDialogHandler(FontDialogHandler handler) { st().handler = std::move(handler); }
// A reference to the live log: a later ChooseFont call can move its elements, so don't hold on to
// pointers into it.
const std::vector<CHOOSEFONT>& FontDialogLog() { return st().log; }
void ClearFontDialogLog() { st().log.clear(); }
