/*
 * Paints the imported pictures of the current chart onto hdcOut for one background or foreground
 * pass. The record array is locked for the duration of the walk; each record's logical rectangle
 * becomes a device rectangle, its image is opened, and it is drawn only if pass, page and, on the
 * screen, the update rectangle agree. The image handle lives for one turn of the loop, and the
 * array is unlocked at the end only if this code locked it.
 */
#include "render/pictures.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/page_count.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "exchange/print_setup.h"
#include "platform/dospath.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/mem.h"
#include "platform/win.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/output.h"
#include "render/pens.h"
#include "shell/file_state.h"

#include <algorithm>
#include <cstring>

namespace {

// A folder and a file name as one path, DOS-style folders through the drive mapping.
std::string inFolder(const char* folder, const std::string& name) {
    const std::string dir(folder, strnlen(folder, kPathBufferSize));
    // An empty folder setting gives an empty path, which openPicture skips.
    if (dir.empty()) return {};
    if (IsDosStylePath(dir.c_str())) return MapDosPath((dir + "\\" + name).c_str());
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The caller owns the returned handle and must pass it to ImageClose; a null handle means that the
// stored path and both folders failed.
HIMAGE openPicture(const GRAPHICOBJ& g) {
    const std::string path(g.szPicPath, strnlen(g.szPicPath, sizeof g.szPicPath));
    if (HIMAGE h = ImageOpen(path.c_str())) return h;
    const std::string name = PictureFallbackName(path.c_str());
    if (name.empty()) return HIMAGE{};
    for (const char* folder : {static_cast<const char*>(szGraphicsDir), static_cast<const char*>(szChartsDir)}) {
        const std::string candidate = inFolder(folder, name);
        if (candidate.empty()) continue;
        if (HIMAGE h = ImageOpen(candidate.c_str())) return h;
    }
    return HIMAGE{};
}

} // namespace

std::string PictureFallbackName(const char* path) {
    const std::string p(path, strnlen(path, 256));
    if (p.size() <= 2) return {};
    const size_t sep = p.find_last_of("\\/");
    // A separator at index 0 does not count: "C:\ART\LOGO.BMP" gives "LOGO.BMP", but "\LOGO.BMP"
    // gives nothing.
    if (sep == std::string::npos || sep < 1) return {};
    std::string name = p.substr(sep + 1);
    if (name.size() > 29) return {};
    if (name.size() > 13) name.resize(13);
    return name;
}

void DrawImportedGraphics(HWND pane) {
    LogPainterCall("DrawImportedGraphics", {bBackgroundPass});
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    const bool screen = nOutputKind == OUT_SCREEN;
    if (screen && pane != s.hwndMainPane) return;
    if (s.nPictureLast < 0) return;
    const int pages = ChartPageCount(s);
    // Remembers whether the array was already locked, so that a caller's own lock survives this
    // call.
    const bool locked = s.bPicturesLocked != 0;
    LockPictures();
    if (!s.lpPictures) {
        if (!locked) UnlockPictures();
        return;
    }
    // The stored last index is capped by what the memory block can hold: an index of 9 with room
    // for 4 records stops at 3, and a block of size 0 gives -1, so the loop does not run.
    const int last = std::min<int>(s.nPictureLast, int(GlobalSize(s.hPictures) / sizeof(GRAPHICOBJ)) - 1);
    for (int i = 0; i <= last; ++i) {
        const GRAPHICOBJ& g = s.lpPictures[i];
        RECT r{LogicalToDeviceX(g.nPicLeft), LogicalToDeviceY(g.nPicTop), LogicalToDeviceX(g.nPicRight),
               LogicalToDeviceY(g.nPicBottom)};
        // When both print scales differ from 1, the width goes through the vertical conversion, so
        // width and height are scaled alike.
        if (nOutputKind == OUT_PRINTER && fPrintScaleX != 1.0f && fPrintScaleY != 1.0f)
            r.right = LogicalToDeviceX(g.nPicLeft) + LogicalToDeviceY(int16_t(g.nPicRight - g.nPicLeft));

        if (s.bOutlineGraphics && screen) {
            SelectChartPen(hdcOut, 0, nColorBlack);
            SelectChartBrush(hdcOut, 0, s.nBackColor);
            Rectangle(hdcOut, r.left, r.top, r.right, r.bottom);
            continue;
        }

        HIMAGE image = openPicture(g);
        if (!image) continue;
        if (HGLOBAL info = ImageInfo(image)) GlobalFree(info);
        // A picture whose page number lies beyond the last page counts for every page: page 5 in a
        // chart of 3 pages is shown on all of them.
        const bool page = g.bPicAllPages || g.nPicPage == s.nCurPage || g.nPicPage > pages;
        if ((g.bPicBackground != 0) == (bBackgroundPass != 0) && page) {
            if (!screen) {
                ImageDraw(image, hdcOut, &r);
            } else {
                RECT moved = r;
                // The scrolled copy serves only the test against rcUpdate; ImageDraw still gets
                // the unscrolled r. The copy is put in order first because IntersectRect treats a
                // rectangle with swapped edges as empty.
                OffsetRect(&moved, -s.nScrollX * nScrollStepX, -s.nScrollY * nScrollStepY);
                RECT norm{std::min(moved.left, moved.right), std::min(moved.top, moved.bottom),
                          std::max(moved.left, moved.right), std::max(moved.top, moved.bottom)};
                RECT meet;
                if (IntersectRect(&meet, &norm, &rcUpdate)) ImageDraw(image, hdcOut, &r);
            }
        }
        ImageClose(image);
    }
    if (!locked) UnlockPictures();
}
