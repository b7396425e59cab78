#include "exchange/metafile_clipboard.h"

#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "exchange/metafile_dc.h"
#include "platform/clip.h"
#include "platform/mem.h"
#include "platform/wmf.h"
#include "render/chart_painter.h"
#include "render/chart_units.h"
#include "render/output.h"

namespace {

constexpr UINT kMsgNoMemory = 45;    // "Problem allocating memory"
constexpr UINT kMsgClipboard = 48;   // "Problem accessing clipboard"
constexpr UINT kMsgNoPrinter = 63;   // "Can not initialize printer/plotter"

void dropPicture(HGLOBAL block) {
    if (hMetafileClip) DeleteMetaFile(hMetafileClip);
    hMetafileClip = HMETAFILE{};
    if (block) GlobalFree(block);
}

} // namespace

BOOL CopyMetafileToClipboard() {
    if (!lpSched) return FALSE;
    SCHED& s = *lpSched;
    const HWND chart = s.hwndChart;
    // The last copy's metafile belongs to the clipboard now: the pass must not leave its
    // handle here to be put on a second time.
    hMetafileClip = HMETAFILE{};
    bOutputFailed = 0;
    bMetafileNoPrinter = 0;
    nOutputKind = OUT_CLIPMETA;
    PaintChart(s.hwndMainPane);
    if (bOutputFailed || !hMetafileClip) {
        dropPicture(HGLOBAL{});
        ShowMessageById(chart, bMetafileNoPrinter ? kMsgNoPrinter : kMsgNoMemory, kMessagePlain);
        return FALSE;
    }
    HGLOBAL block = GlobalAlloc(GHND, sizeof(METAFILEPICT));
    auto* pict = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
    if (!pict) {
        dropPicture(block);
        ShowMessageById(chart, kMsgNoMemory, kMessagePlain);
        return FALSE;
    }
    // The physical size in 0.01 mm; the record holds it in 32 bits.
    pict->mm = MM_ANISOTROPIC;
    pict->xExt = TruncToLong(MetafileChartWidth(s.dChartWidth) * 2540);
    pict->yExt = TruncToLong(MetafileChartHeight(s.dChartHeight) * 2540);
    pict->hMF = hMetafileClip;
    GlobalUnlock(block);
    if (!OpenClipboard(chart)) ShowMessageById(chart, kMsgClipboard, kMessagePlain);
    if (!EmptyClipboard()) ShowMessageById(chart, kMsgClipboard, kMessagePlain);
    const bool taken = static_cast<bool>(SetClipboardData(CF_METAFILEPICT, block));
    if (!CloseClipboard()) ShowMessageById(chart, kMsgClipboard, kMessagePlain);
    // Nobody owns a picture the clipboard refused.
    if (!taken) dropPicture(block);
    return taken ? TRUE : FALSE;
}
