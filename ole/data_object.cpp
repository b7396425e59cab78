// The chart object's data: the offered formats and how each is rendered, a chart loaded
// from an embed-source storage, and the data-advise connections.
#include "ole/data_transfer.h"
#include "ole/server.h"
#include "ole/task_report.h"

#include "chartwin/chart_stubs.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "files/load_dispatcher.h"
#include "files/codec.h"
#include "files/file_commands.h"
#include "platform/clip.h"
#include "platform/mem.h"
#include "platform/oleui.h"
#include "platform/storage.h"
#include "platform/wmf.h"
#include "render/chart_painter.h"
#include "render/chart_units.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "shell/cursors.h"
#include "shell/figure.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"

namespace {

constexpr UINT kMsgNoMemory = 45; // "Problem allocating memory"
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr DWORD kTempStorageMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;
// Compound storage requires its streams to be opened with exclusive sharing, even for reading.
constexpr DWORD kContentsReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kStatusBits = 0x220;
constexpr const char* kFullUserType = "Korbo Schedule";

int failPictureAt = 0;

// Counts down once for each picture that reaches the allocation. After
// FailPictureBlockAllocation(2) the first call leaves 1 and passes, the second reaches 0 and
// fails, and later calls pass because the counter stays at 0.
bool pictureBlockFails() {
    if (failPictureAt <= 0) return false;
    return --failPictureAt == 0;
}

// How many entries of the table the chart offers: all six with a file moniker.
ULONG countedFormats(const SCHED& s) {
    // Only a leading part of rgOfferedFormats is used, so the formats that need a file moniker
    // have to stand at its end.
    return s.m_pMoniker ? cOfferedFormats : kFormatsWithoutFile;
}

// A window that is gone still answers for the four formats every chart has.
ULONG countedFormats(const SCHED* s) {
    return s ? countedFormats(*s) : kFormatsWithoutFile;
}

// OLE extents are in hundredths of a millimetre, 2540 to the inch: a width of 11 gives 27940 and a
// height of 8.5 gives 21590.
SIZEL chartSize(const SCHED& s) {
    SIZEL size;
    size.cx = TruncToLong(s.dChartWidth * 2540);
    size.cy = TruncToLong(s.dChartHeight * 2540);
    return size;
}

FORMATETC linkSourceFormat() {
    FORMATETC f;
    f.cfFormat = cfLinkSource;
    f.ptd = nullptr;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = TYMED_ISTREAM;
    return f;
}

// Paints the chart into a metafile through the program's ordinary painter, steered by globals, and
// wraps the result in a global block. Success and failure share the tail, which must put the
// cursor and output kind back in both cases.
HRESULT renderPicture(SCHED& s, STGMEDIUM* pmedium) {
    pmedium->tymed = TYMED_MFPICT;
    bRedoHeadings = bRedoLineLayout = bRedoGridLines = 1;
    EndInPlaceEdit();
    const HCURSOR before = ShowChartCursor(hcurWait);
    // The old handle and failure flag are cleared first, so that the test after painting sees only
    // what this run produced.
    hMetafileClip = HMETAFILE{};
    bOutputFailed = 0;
    nOutputKind = OUT_CLIPMETA;
    PaintChart(s.hwndMainPane);
    HRESULT hr = S_OK;
    HGLOBAL block{};
    METAFILEPICT* pict = nullptr;
    if (hMetafileClip && !bOutputFailed && !pictureBlockFails()) {
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
        pict = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
    }
    // A null pict covers each way to fail: no metafile, failed output, no block, or a block that
    // could not be locked. Whatever did come into being is freed here, since the caller receives
    // nothing.
    if (!pict) {
        if (block) GlobalFree(block);
        block = HGLOBAL{};
        if (hMetafileClip) DeleteMetaFile(hMetafileClip);
        hMetafileClip = HMETAFILE{};
        ShowMessageById(s.hwndChart, kMsgNoMemory, kMessagePlain);
        hr = STG_E_MEDIUMFULL;
    } else {
        pict->mm = MM_ANISOTROPIC;
        const SIZEL size = chartSize(s);
        pict->xExt = size.cx;
        pict->yExt = size.cy;
        pict->hMF = hMetafileClip;
        GlobalUnlock(block);
        // The picture is the caller's now.
        hMetafileClip = HMETAFILE{};
    }
    ShowChartCursor(before ? before : hcurArrow);
    // Has to come before RefreshChart, which would otherwise run with the output still set to the
    // clipboard metafile.
    nOutputKind = OUT_SCREEN;
    RefreshChart();
    pmedium->hGlobal = block;
    pmedium->pUnkForRelease = nullptr;
    // TYMED_NULL marks the medium as empty, so releasing it frees nothing.
    if (FAILED(hr)) pmedium->tymed = TYMED_NULL;
    return hr;
}

// Collects the text report in a block held by globals. It starts with 4 zeroed bytes, and
// cbReportAlloc must agree with that size while cbReportText says that none are used yet.
HRESULT renderText(STGMEDIUM* pmedium) {
    cbReportAlloc = 4;
    cbReportText = 0;
    lpReportText = nullptr;
    hReportText = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 4);
    pmedium->tymed = TYMED_HGLOBAL;
    pmedium->pUnkForRelease = nullptr;
    if (!hReportText) {
        pmedium->tymed = TYMED_NULL;
        return STG_E_MEDIUMFULL;
    }
    const BOOL written = RenderTaskReportText();
    RefreshChart();
    // The report unlocks the block after each piece.
    lpReportText = nullptr;
    if (!written) {
        // Nobody owns a block the caller was not given.
        FreeReportBlock();
        pmedium->tymed = TYMED_NULL;
        return STG_E_MEDIUMFULL;
    }
    // The handle is read from the global only now, so a block replaced during the report is the
    // one passed on. Clearing the global hands over ownership; a later FreeReportBlock would
    // otherwise free the caller's data.
    pmedium->hGlobal = hReportText;
    hReportText = HGLOBAL{};
    return S_OK;
}

// The chart into the storage as an embedded chart, as the persistence writes it.
bool writeEmbedded(Figure* figure, IStorage* stg) {
    if (!figure->m_pPersistStorage) return false;
    // FALSE tells Save that this is not the storage the object was loaded from.
    const HRESULT hr = figure->m_pPersistStorage->Save(stg, FALSE);
    // This runs after a failed save too, so the chart's layout flags and line count are put in
    // order before the result is looked at.
    bRedoHeadings = bRedoLineLayout = bRedoGridLines = 1;
    LockChartBlocks();
    NormalizeLineCount(1);
    UnlockChartBlocks();
    // Only S_OK counts, so a success code such as S_FALSE is reported as a failure.
    return hr == S_OK;
}

HRESULT renderEmbedSource(Figure* figure, STGMEDIUM* pmedium) {
    IStorage* stg = OleuiCreateTempStorage(TRUE, kTempStorageMode);
    pmedium->tymed = TYMED_ISTORAGE;
    pmedium->pUnkForRelease = nullptr;
    if (!stg) {
        pmedium->tymed = TYMED_NULL;
        return STG_E_MEDIUMFULL;
    }
    // The temporary storage is released here on failure. On success its one reference travels in
    // pstg, and with a null pUnkForRelease the receiver's ReleaseStgMedium releases it.
    if (!writeEmbedded(figure, stg)) {
        stg->Release();
        pmedium->tymed = TYMED_NULL;
        return STG_E_MEDIUMFULL;
    }
    pmedium->pstg = stg;
    return S_OK;
}

// Serves both descriptor formats, the embedded object's and the link source's, with the same
// content.
HRESULT renderDescriptor(const SCHED& s, STGMEDIUM* pmedium) {
    POINTL at;
    at.x = 0;
    at.y = 0;
    const HGLOBAL h = OleuiGetObjectDescriptorData(CLSID_KorboChart, DVASPECT_CONTENT, chartSize(s), at,
                                                   kStatusBits, kFullUserType,
                                                   static_cast<const char*>(s.m_pMonikerDisplayName));
    pmedium->tymed = TYMED_HGLOBAL;
    pmedium->pUnkForRelease = nullptr;
    pmedium->hGlobal = h;
    if (!h) {
        pmedium->tymed = TYMED_NULL;
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT renderLinkSource(const SCHED& s, STGMEDIUM* pmedium) {
    // Set first so that the medium counts as empty if the call below fails before filling it. The
    // moniker must not be null; both callers test it.
    pmedium->tymed = TYMED_NULL;
    const FORMATETC f = linkSourceFormat();
    return OleuiGetLinkSourceData(static_cast<IMoniker*>(s.m_pMoniker), &CLSID_KorboChart, &f, pmedium);
}

// The medium field is a set of bits, and one common bit is enough: a request for 9, storage or
// global memory, meets TYMED_ISTORAGE, which is 8.
bool asks(const FORMATETC* f, UINT format, DWORD medium) {
    return f->cfFormat == format && (f->tymed & medium) != 0;
}

} // namespace

void FailPictureBlockAllocation(int n) { failPictureAt = n; }

// ---- IDataObject ----------------------------------------------------------------------------
HRESULT ImpIDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
    if (!pformatetcIn || !pmedium) return E_INVALIDARG;
    // Checks format, medium and aspect in one place, so the choice below needs to look at cfFormat
    // alone. It makes and ends its own chart selection before the one here begins.
    if (QueryGetData(pformatetcIn) != S_OK) return DV_E_FORMATETC;
    // Must live until the renderer returns, because the renderers also work through globals;
    // renderText is not even given the chart.
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return DV_E_FORMATETC;
    *pmedium = STGMEDIUM{};
    const UINT cf = pformatetcIn->cfFormat;
    if (cf == CF_METAFILEPICT) return renderPicture(*s, pmedium);
    if (cf == CF_TEXT) return renderText(pmedium);
    if (cf == cfEmbedSource) return renderEmbedSource(m_pFigure, pmedium);
    if (cf == cfObjectDescriptor || cf == cfLinkSrcDescriptor) return renderDescriptor(*s, pmedium);
    if (cf == cfLinkSource && s->m_pMoniker) return renderLinkSource(*s, pmedium);
    return DV_E_FORMATETC;
}

// Fills a medium the caller supplies, which is why only the storage and stream formats are
// accepted and a missing storage is an error.
HRESULT ImpIDataObject::GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) {
    if (!pformatetc || !pmedium) return DV_E_FORMATETC;
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return DV_E_FORMATETC;
    if (asks(pformatetc, cfEmbedSource, TYMED_ISTORAGE)) {
        pmedium->tymed = TYMED_ISTORAGE;
        pmedium->pUnkForRelease = nullptr;
        if (!pmedium->pstg) return STG_E_WRITEFAULT;
        return writeEmbedded(m_pFigure, pmedium->pstg) ? S_OK : STG_E_WRITEFAULT;
    }
    if (asks(pformatetc, cfLinkSource, TYMED_ISTREAM) && s->m_pMoniker) return renderLinkSource(*s, pmedium);
    return DV_E_FORMATETC;
}

HRESULT ImpIDataObject::QueryGetData(FORMATETC* pformatetc) {
    // S_FALSE passes the SUCCEEDED test, so callers have to compare the result with S_OK, as
    // GetData does.
    if (!pformatetc || !(pformatetc->dwAspect & DVASPECT_CONTENT)) return S_FALSE;
    ULONG count = kFormatsWithoutFile;
    {
        ChartSelection selection(m_pFigure);
        count = countedFormats(selection.chart());
    }
    for (ULONG i = 0; i < count; ++i) {
        const FORMATETC& f = rgOfferedFormats[i];
        if (f.cfFormat == pformatetc->cfFormat && (f.tymed & pformatetc->tymed)) return S_OK;
    }
    return S_FALSE;
}

HRESULT ImpIDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) {
    return DATA_S_SAMEFORMATETC;
}

HRESULT ImpIDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) {
    // Returning here leaves the medium with the caller even when fRelease is set, since nothing
    // has been taken over yet.
    if (!pformatetc || !pmedium || pformatetc->cfFormat != cfEmbedSource ||
        !(pformatetc->dwAspect & DVASPECT_CONTENT) || pmedium->tymed != TYMED_ISTORAGE)
        return DV_E_FORMATETC;
    HRESULT hr = DV_E_FORMATETC;
    {
        ChartSelection selection(m_pFigure);
        SCHED* s = selection.chart();
        IStream* stream = nullptr;
        if (s && pmedium->pstg &&
            pmedium->pstg->OpenStream("CONTENTS", nullptr, kContentsReadMode, 0, &stream) == S_OK && stream) {
            // These globals make the ordinary file loader read from the stream. They are reset
            // before the stream is released, so that no later read can follow a dangling pointer.
            lpChartStream = stream;
            bReadFromStream = 1;
            nOpenMode = OPEN_CHART;
            char name[256] = "Embedded Schedule";
            const BOOL loaded = LoadFileIntoChart(s->hwndChart, nullptr, name);
            bReadFromStream = 0;
            lpChartStream = nullptr;
            stream->Release();
            // A stream whose tag is not the current version's was not read at all.
            if (loaded && bChartLocked && lpSched == s && s->nFileVersion != 0) {
                RefreshChart();
                hr = S_OK;
            }
        }
    }
    // Comes after the inner scope, when the stream opened from the medium's storage has already
    // been released.
    if (fRelease) ReleaseStgMedium(pmedium);
    return hr;
}

HRESULT ImpIDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** ppenumFormatEtc) {
    if (!ppenumFormatEtc) return E_INVALIDARG;
    *ppenumFormatEtc = nullptr;
    ULONG count = kFormatsWithoutFile;
    {
        ChartSelection selection(m_pFigure);
        count = countedFormats(selection.chart());
    }
    ImpIEnumFORMATETC* e = NewFormatEnumerator(m_pFigure, rgOfferedFormats.data(), count);
    if (!e) return E_FAIL;
    // This reference belongs to the caller, who gives it up with Release.
    e->AddRef();
    *ppenumFormatEtc = e;
    return S_OK;
}

HRESULT ImpIDataObject::DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) {
    // The holder is created on the first request and kept in the figure, so later connections
    // share it. After a failed creation the pointer is null again and the next request can retry.
    if (!m_pFigure->m_pDataAdviseHolder &&
        (CreateDataAdviseHolder(&m_pFigure->m_pDataAdviseHolder) != S_OK || !m_pFigure->m_pDataAdviseHolder)) {
        m_pFigure->m_pDataAdviseHolder = nullptr;
        return E_OUTOFMEMORY;
    }
    return m_pFigure->m_pDataAdviseHolder->Advise(this, pformatetc, advf, pAdvSink, pdwConnection);
}

HRESULT ImpIDataObject::DUnadvise(DWORD dwConnection) {
    // Without a holder no connection was made through DAdvise, so there is nothing to end.
    if (!m_pFigure->m_pDataAdviseHolder) return E_FAIL;
    return m_pFigure->m_pDataAdviseHolder->Unadvise(dwConnection);
}

HRESULT ImpIDataObject::EnumDAdvise(IEnumSTATDATA** ppenumAdvise) {
    if (!m_pFigure->m_pDataAdviseHolder) {
        if (ppenumAdvise) *ppenumAdvise = nullptr;
        return E_FAIL;
    }
    return m_pFigure->m_pDataAdviseHolder->EnumAdvise(ppenumAdvise);
}
