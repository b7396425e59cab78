// The font lists of the screen and of the chosen printer, built by enumerating the
// device's faces and, for raster faces, their sizes; scalable faces get the standard
// sizes. The button bar's face and size boxes are filled from the printer's lists.
#include "render/font_lists.h"

#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "exchange/printer_setup.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "platform/win.h"
#include "render/fonts.h"
#include "render/output.h"
#include "render/style_transfer.h"
#include "shell/button_bar_state.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

int16_t nScreenLastFace = -1;
int16_t nPrinterLastFace = -1;
int16_t bFontLimitHit;

namespace {

// The 24 sizes given to every face that is not raster. IsStandardPointSize accepts the same set,
// and the 24 in the first size growth of BuildFontLists matches its length, so the three must
// change together.
constexpr int kStandardSizes[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 60, 72};

// The state of one build.
struct Builder {
    bool screen = true;
    double px = 96, py = 96;
    int32_t lastSize = -1;
    int16_t lastFace = -1;
    std::vector<int> types; // the font type of each face, by face
    int32_t faceFirst = 0;  // first size entry of the face being built

    // These read the global pointer at each use, since a growth can move the table and leave a
    // kept pointer stale.
    FONTFACEENTRY* faces() const { return screen ? lpScreenFontFaces : lpPrinterFontFaces; }
    FONTSIZEENTRY* sizes() const { return screen ? lpScreenFontSizes : lpPrinterFontSizes; }
    BOOL growFaces() const { return screen ? GrowScreenFontList() : GrowPrinterFontList(); }
    // Room for entries 0..last (the tables are unlocked by a growth, so locked again).
    bool growSizes(int32_t last) {
        // The growth calls take no argument; the wanted last index reaches them through this
        // global.
        lFontLastSize = last;
        BOOL ok = screen ? GrowScreenFontSizes() : GrowPrinterFontSizes();
        LockFontSizeTables();
        return ok;
    }
    // Searches from faceFirst only, so 10 points in an earlier face does not hide 10 points in
    // this one.
    bool HasFontSize(int points) const {
        const FONTSIZEENTRY* t = sizes();
        for (int32_t k = faceFirst; t && k <= lastSize; ++k)
            if (t[k].nPoints == points) return true;
        return false;
    }
    // lastSize moves only after the growth succeeds, so a failed call leaves it on the last filled
    // entry and the face's range stays valid.
    bool AddFontSize(int points, int height, int width, int charHeight) {
        if (!growSizes(lastSize + 1)) return false;
        ++lastSize;
        FONTSIZEENTRY& e = sizes()[lastSize];
        e.nPoints = static_cast<int16_t>(points);
        e.nHeight = static_cast<int16_t>(height);
        e.nWidth = static_cast<int16_t>(width);
        e.nCharHeight = static_cast<int16_t>(charHeight);
        return true;
    }
};

// The enumeration callbacks find their build here. It is set only while BuildFontLists enumerates,
// so builds cannot nest and neither callback may run outside one.
Builder* building = nullptr;

void freeList(HGLOBAL& h, int32_t& bytes, FONTFACEENTRY*& p) {
    if (h) GlobalFree(h);
    h = HGLOBAL{};
    bytes = 0;
    p = nullptr;
}

void freeSizes(HGLOBAL& h, int32_t& bytes, FONTSIZEENTRY*& p) {
    if (h) GlobalFree(h);
    h = HGLOBAL{};
    bytes = 0;
    p = nullptr;
}

// Adds one entry per face name; returning 1 asks GDI for the next face and 0 ends the enumeration.
// A repeated name is passed over, which keeps b.types in step with the face table.
int EnumFontFacesProc(const LOGFONT* lf, const TEXTMETRIC* tm, int type, LPARAM) {
    Builder& b = *building;
    const char* name = lf->lfFaceName;
    for (int k = 0; k <= b.lastFace; ++k)
        if (std::strncmp(b.faces()[k].szFace, name, sizeof b.faces()[k].szFace) == 0 &&
            std::strlen(name) <= sizeof b.faces()[k].szFace)
            return 1;
    if (!b.growFaces()) {
        // The face list cannot grow: the lists stop here.
        bFontLimitHit = 1;
        return 0;
    }
    ++b.lastFace;
    FONTFACEENTRY& e = b.faces()[b.lastFace];
    size_t len = std::strlen(name);
    if (len >= sizeof e.szFace) ReportError("Error #FO-01", "Program Error");
    std::memset(e.szFace, 0, sizeof e.szFace);
    // A name that fills the field leaves no closing zero, which is why readers copy it with a
    // length limit.
    std::memcpy(e.szFace, name, std::min(len, sizeof e.szFace));
    e.lfFace = *lf;
    e.tmFace = *tm;
    // No sizes until its own are added: a build that stops early leaves the later faces
    // without sizes rather than with another face's first entry.
    e.lFirstSize = 0;
    e.lLastSize = -1;
    b.types.push_back(type);
    return 1;
}

int EnumFontSizesProc(const LOGFONT* lf, const TEXTMETRIC* tm, int, LPARAM) {
    Builder& b = *building;
    // Point size without internal leading, rounded to nearest: height 16 with leading 3 at 96 dots
    // per inch gives 13 * 72 / 96 = 9.75, so 10 points.
    int points = static_cast<int>((tm->tmHeight - tm->tmInternalLeading) * 72.0 / b.py + 0.5);
    if (b.HasFontSize(points)) return 1;
    // The last value is negative, 3 - 16 = -13 in that example, because GDI reads a negative font
    // height as character height and a positive one as cell height.
    if (!b.AddFontSize(points, lf->lfHeight, lf->lfWidth, tm->tmInternalLeading - tm->tmHeight)) {
        ShowMessageById(CurrentChartWindow(), b.screen ? 55 : 56, kMessagePlain);
        bFontLimitHit = 1;
        return 0;
    }
    return 1;
}

// Computes the sizes from the resolution instead of asking the device. 11 points at 96 dots per
// inch is 14.67: nHeight is cut to 14, while nCharHeight rounds to -15.
void AddStandardFontSizes(Builder& b, const LOGFONT& lf) {
    for (int s : kStandardSizes) {
        double h = b.py * s / 72.0;
        // A face whose logical font has no height gets no width.
        int width = lf.lfHeight ? static_cast<int>(static_cast<int>(b.px * s / 72.0) * static_cast<int64_t>(lf.lfWidth) /
                                                   lf.lfHeight)
                                : 0;
        if (!b.AddFontSize(s, static_cast<int>(h), width, static_cast<int>(-(h + 0.5)))) {
            bFontLimitHit = 1;
            return;
        }
    }
}

HDC CreatePrinterIC() {
    DEVMODE dm;
    bool have = hPrinterDevMode && ReadDevModeBlock(hPrinterDevMode, &dm);
    return CreateIC(szPrinterDriver.c_str(), szPrinterDevice.c_str(), szPrinterPort.c_str(), have ? &dm : nullptr);
}

HWND faceBox() { return GetDlgItem(hwndButtonBar, kFaceComboId); }
HWND sizeBox() { return GetDlgItem(hwndButtonBar, kSizeComboId); }

// A missing box answers CB_ERR, the same as a failed search, so the fill functions need no test
// for an absent button bar.
LRESULT box(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return w ? SendMessage(w, msg, wp, lp) : CB_ERR; }

LPARAM text(const char* s) { return reinterpret_cast<LPARAM>(s); }

// The printer's face entry of szCurStyleFace, or -1.
int printerFace() { return FindPrinterFace(); }

void fillSizes(int face) {
    box(sizeBox(), CB_RESETCONTENT);
    if (face < 0) return;
    bool faces = bFontFacesLocked, sizes = bFontSizesLocked;
    LockFontFaceLists();
    LockFontSizeTables();
    const FONTFACEENTRY& e = lpPrinterFontFaces[face];
    for (int32_t k = e.lFirstSize; lpPrinterFontSizes && k <= e.lLastSize; ++k) {
        char buf[16];
        wsprintf(buf, "%d", lpPrinterFontSizes[k].nPoints);
        box(sizeBox(), CB_ADDSTRING, 0, text(buf));
    }
    if (!faces) UnlockFontFaceLists();
    if (!sizes) UnlockFontSizeTables();
}

void setFace(const char* f) {
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    std::memcpy(szCurStyleFace, f, strnlen(f, sizeof szCurStyleFace - 1));
}

// szCurStyleFace as a zero-ended text (the field may use all 60 bytes).
std::string currentFace() { return std::string(szCurStyleFace, strnlen(szCurStyleFace, sizeof szCurStyleFace)); }

} // namespace

// Lists all faces first, then the sizes of each face in turn, so that one face's sizes lie side by
// side and lFirstSize to lLastSize describes them. A failed growth ends the build but keeps the
// entries made so far.
BOOL BuildFontLists() {
    Builder b;
    b.screen = nOutputKind != OUT_PRINTER;
    bFontLimitHit = 0;
    if (b.screen) {
        freeList(hScreenFontFaces, dwBytesScreenFontFaces, lpScreenFontFaces);
        freeSizes(hScreenFontSizes, dwBytesScreenFontSizes, lpScreenFontSizes);
        nScreenLastFace = -1;
    } else {
        freeList(hPrinterFontFaces, dwBytesPrinterFontFaces, lpPrinterFontFaces);
        freeSizes(hPrinterFontSizes, dwBytesPrinterFontSizes, lpPrinterFontSizes);
        nPrinterLastFace = -1;
    }
    lFontLastSize = -1;
    bool facesWere = bFontFacesLocked, sizesWere = bFontSizesLocked;
    LockFontFaceLists();
    LockFontSizeTables();

    HDC ic = b.screen ? HDC{} : CreatePrinterIC();
    // With no printer context the display stands in, and after that the chart window's own DC, so
    // metrics can still be read.
    if (!ic) ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    // Remembers a DC taken with GetDC, which must go back through ReleaseDC instead of DeleteDC.
    HWND windowDC = HWND{};
    if (!ic) {
        windowDC = CurrentChartWindow();
        ic = GetDC(windowDC);
    }
    b.px = GetDeviceCaps(ic, LOGPIXELSX);
    b.py = GetDeviceCaps(ic, LOGPIXELSY);
    if (b.py <= 0) b.py = 96;
    building = &b;
    EnumFonts(ic, nullptr, EnumFontFacesProc, 0);
    bool ok = !bFontLimitHit;
    // Makes room in one step for roughly 24 sizes per face: 10 faces ask for index 216. The result
    // is not needed, as AddFontSize grows again and checks for itself.
    if (ok && b.lastFace >= 0) b.growSizes(int32_t{b.lastFace} * 24);
    for (int k = 0; ok && k <= b.lastFace; ++k) {
        b.faceFirst = b.lastSize + 1;
        b.faces()[k].lFirstSize = b.lastSize + 1;
        if (b.types[static_cast<size_t>(k)] & RASTER_FONTTYPE) {
            char face[LF_FACESIZE] = {};
            std::memcpy(face, b.faces()[k].szFace, std::min(sizeof face - 1, sizeof b.faces()[k].szFace));
            EnumFonts(ic, face, EnumFontSizesProc, 0);
        } else {
            AddStandardFontSizes(b, b.faces()[k].lfFace);
        }
        // When no size was added this is lFirstSize - 1, so loops over the range run zero times.
        b.faces()[k].lLastSize = b.lastSize;
        if (bFontLimitHit) ok = false;
    }
    building = nullptr;
    if (windowDC)
        ReleaseDC(windowDC, ic);
    else
        DeleteDC(ic);
    (b.screen ? nScreenLastFace : nPrinterLastFace) = b.lastFace;
    lFontLastSize = -1;
    if (!facesWere) UnlockFontFaceLists();
    if (!sizesWere) UnlockFontSizeTables();
    return ok ? TRUE : FALSE;
}

// The sizes are filled last because they depend on szCurStyleFace, which the fallback to Arial may
// have changed.
void FillFontCombosFromCurrent() {
    HWND faces = faceBox();
    box(faces, CB_RESETCONTENT);
    bool was = bFontFacesLocked;
    LockFontFaceLists();
    for (int k = 0; lpPrinterFontFaces && k <= nPrinterLastFace; ++k) {
        char name[61] = {};
        std::memcpy(name, lpPrinterFontFaces[k].szFace, 60);
        box(faces, CB_ADDSTRING, 0, text(name));
    }
    if (!was) UnlockFontFaceLists();
    std::string face = currentFace();
    // CB_FINDSTRING with -1 searches from the top, ignoring case, and takes the first entry that
    // begins with the text.
    LRESULT found = box(faces, CB_FINDSTRING, static_cast<WPARAM>(-1), text(face.c_str()));
    if (found == CB_ERR) {
        setFace("Arial");
        found = box(faces, CB_FINDSTRING, static_cast<WPARAM>(-1), text("Arial"));
    }
    if (found != box(faces, CB_GETCURSEL)) box(faces, CB_SETCURSEL, static_cast<WPARAM>(found));
    fillSizes(printerFace());
    LRESULT size = box(sizeBox(), CB_FINDSTRING, static_cast<WPARAM>(-1), text("14"));
    if (size != CB_ERR && size != box(sizeBox(), CB_GETCURSEL)) box(sizeBox(), CB_SETCURSEL, static_cast<WPARAM>(size));
}

// Works on a face box that is already filled. The size box is refilled only when the selected face
// changes; otherwise its list still fits.
void FillFontCombosFromChart() {
    HWND faces = faceBox();
    LRESULT before = box(faces, CB_GETCURSEL);
    std::string face = currentFace();
    LRESULT found = box(faces, CB_FINDSTRING, static_cast<WPARAM>(-1), text(face.c_str()));
    std::string chartFace = lpSched ? std::string(lpSched->szChartFont, strnlen(lpSched->szChartFont, 60)) : "";
    // Each fallback is also written to szCurStyleFace, so the current style follows the box; when
    // none is found it is left as the last one, Roman.
    for (const std::string& next : {chartFace, std::string("Arial"), std::string("Plotter"), std::string("Roman")}) {
        if (found != CB_ERR) break;
        setFace(next.c_str());
        found = box(faces, CB_FINDSTRING, static_cast<WPARAM>(-1), text(next.c_str()));
    }
    if (found != CB_ERR && found != before) box(faces, CB_SETCURSEL, static_cast<WPARAM>(found));
    if (found != before) fillSizes(printerFace());
    char size[16];
    wsprintf(size, "%d", CurStyleSize());
    LRESULT s = box(sizeBox(), CB_FINDSTRING, static_cast<WPARAM>(-1), text(size));
    if (s == CB_ERR) {
        // The chart's size replaces the current style's size itself, not just the box entry.
        CurStyleSize() = lpSched ? lpSched->nChartFontSize : 0;
        wsprintf(size, "%d", CurStyleSize());
        s = box(sizeBox(), CB_FINDSTRING, static_cast<WPARAM>(-1), text(size));
    }
    if (s != CB_ERR && s != box(sizeBox(), CB_GETCURSEL)) box(sizeBox(), CB_SETCURSEL, static_cast<WPARAM>(s));
}

int16_t GetSizeEntryPoints(const FONTSIZEENTRY* t, int32_t i) { return t ? t[i].nPoints : 0; }
int16_t GetSizeEntryHeight(const FONTSIZEENTRY* t, int32_t i) { return t ? t[i].nHeight : 0; }
int16_t GetSizeEntryCharHeight(const FONTSIZEENTRY* t, int32_t i) { return t ? t[i].nCharHeight : 0; }
int16_t GetSizeEntryWidth(const FONTSIZEENTRY*, int32_t) { return 0; }
