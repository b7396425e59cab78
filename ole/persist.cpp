// An embedded chart in its container's storage, a linked chart in its own file.
#include "ole/server.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "files/chart_v400.h"
#include "files/codec.h"
#include "files/file_commands.h"
#include "files/load_dispatcher.h"
#include "platform/fs.h"
#include "platform/storage.h"
#include "render/invalidate.h"
#include "render/page_layout.h"
#include "render/redo_flags.h"
#include "shell/figure.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"

#include <cstring>

namespace {

constexpr const char* kContentsStream = "CONTENTS";
// Structured storage requires exclusive sharing for a stream opened inside a storage. STGM_CREATE
// lets a repeated save replace the stream that an earlier save left.
constexpr DWORD kContentsWriteMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr DWORD kContentsReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr const char* kFullUserType = "Korbo Schedule";
constexpr const char* kNoFileName = "*.kq4";
// The file-name field holds 255 characters and its NUL.
constexpr size_t kFileNameField = 256;

HRESULT giveClass(CLSID* pClassID) {
    if (!pClassID) return E_POINTER;
    *pClassID = CLSID_KorboChart;
    return S_OK;
}

} // namespace

// ---- IPersistStorage ------------------------------------------------------------------------
HRESULT ImpIPersistStorage::GetClassID(CLSID* pClassID) {
    return giveClass(pClassID);
}

HRESULT ImpIPersistStorage::IsDirty() {
    ChartSelection selection(m_pFigure);
    // For this interface S_OK means changed. The answer does not depend on bModified, unlike the
    // IPersistFile version, so a container that asks is told to save.
    return S_OK;
}

HRESULT ImpIPersistStorage::InitNew(IStorage*) {
    return S_OK;
}

HRESULT ImpIPersistStorage::Load(IStorage* pStg) {
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    // The selected chart is null when the window is gone or cannot be locked; the method then
    // fails before any global is touched.
    if (!s || !pStg) return STG_E_READFAULT;
    IStream* stream = nullptr;
    if (pStg->OpenStream(kContentsStream, nullptr, kContentsReadMode, 0, &stream) != S_OK ||
        !stream)
        return STG_E_READFAULT;
    // The stream reaches the loader through globals, not arguments: LoadFileIntoChart gets a null
    // OFSTRUCT and a display name. Both globals must be reset after the call and before the stream
    // is released, or a later load would find a dead stream.
    lpChartStream = stream;
    bReadFromStream = 1;
    nOpenMode = OPEN_CHART;
    char name[kFileNameField] = "Embedded Schedule";
    const BOOL loaded = LoadFileIntoChart(s->hwndChart, nullptr, name);
    bReadFromStream = 0;
    lpChartStream = nullptr;
    stream->Release();
    // A stream whose tag is not the current version's was not read at all.
    if (!loaded || !bChartLocked || lpSched != s || s->nFileVersion == 0) return STG_E_READFAULT;
    // Reached only after a successful read, with this chart still locked and current, which
    // RefreshChart relies on.
    RefreshChart();
    return S_OK;
}

HRESULT ImpIPersistStorage::Save(IStorage* pStgSave, BOOL) {
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s || !pStgSave) return STG_E_WRITEFAULT;
    // The class, then the format and user type, go into the storage before the contents, so that
    // the container can find the server for the object. A failure at either step leaves CONTENTS
    // unwritten.
    if (FAILED(WriteClassStg(pStgSave, CLSID_KorboChart))) return STG_E_WRITEFAULT;
    if (FAILED(
            WriteFmtUserTypeStg(pStgSave, RegisterClipboardFormat("Embed Source"), kFullUserType)))
        return STG_E_WRITEFAULT;
    IStream* stream = nullptr;
    if (pStgSave->CreateStream(kContentsStream, kContentsWriteMode, 0, 0, &stream) != S_OK ||
        !stream)
        return STG_E_WRITEFAULT;
    lpChartStream = stream;
    bWriteToStream = 1;
    // The result is kept, not returned at once, because the globals must be reset and the stream
    // released on failure too. A negative value becomes STG_E_WRITEFAULT; zero or more counts as
    // success.
    const int16_t written = WriteChartV400(0);
    // The line count is normalized again after writing, with the chart blocks locked around the
    // call, and the line layout is marked for recomputing.
    bRedoLineLayout = 1;
    LockChartBlocks();
    NormalizeLineCount(1);
    UnlockChartBlocks();
    bWriteToStream = 0;
    lpChartStream = nullptr;
    stream->Release();
    return written < 0 ? STG_E_WRITEFAULT : S_OK;
}

HRESULT ImpIPersistStorage::SaveCompleted(IStorage*) {
    m_pFigure->NotifyContainer(0);
    return S_OK;
}

HRESULT ImpIPersistStorage::HandsOffStorage() {
    return S_OK;
}

// ---- IPersistFile ---------------------------------------------------------------------------
HRESULT ImpIPersistFile::GetClassID(CLSID* pClassID) {
    return giveClass(pClassID);
}

HRESULT ImpIPersistFile::IsDirty() {
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return S_FALSE;
    return s->bModified ? S_OK : S_FALSE;
}

HRESULT ImpIPersistFile::Load(const char* pszFileName, DWORD) {
    // A null name is accepted as nothing to do: the chart stays as it is.
    if (!pszFileName) return S_OK;
    // A name the field cannot hold whole is not cut: a cut name could name another file.
    if (std::strlen(pszFileName) >= kFileNameField) return S_FALSE;
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return S_FALSE;
    nOpenMode = OPEN_CHART;
    bAskFileName = 0;
    // The field is zeroed first because the copy leaves out the NUL. A name of 255 characters
    // fills all but the last byte, which stays zero; one of 256 was refused above.
    std::memset(s->szFileName, 0, sizeof s->szFileName);
    std::memcpy(s->szFileName, pszFileName, std::strlen(pszFileName));
    OFSTRUCT of;
    char name[kFileNameField] = {};
    // Success alone is not enough: the chart must still be locked and still be the one selected
    // above, since the code below writes through s and the render calls work on the current chart.
    if (!LoadFileIntoChart(s->hwndChart, &of, name) || !bChartLocked || lpSched != s)
        return S_FALSE;
    s->bEmbedded = 0;
    s->bLinkOpened = 1;
    // The chart now has a file of its own, and its title names it.
    s->bUntitled = 0;
    s->bHasFileName = 1;
    // The same recompute steps as RefreshChart, but the whole chart is invalidated only after the
    // title and the moniker are set.
    bRedoHeadings = bRedoLineLayout = bRedoGridLines = 1;
    LockChartBlocks();
    NormalizeLineCount(1);
    LayoutTaskLines(s->nPageFirstLine, s->nPageLastLine);
    UnlockChartBlocks();
    SetChartWindowTitle(s->hwndChart);
    SetChartMoniker(s->szFileName);
    // The lock and the chart are tested again after the title and moniker calls, before s is
    // written to once more.
    if (bChartLocked && lpSched == s) {
        InvalidateChart();
        // Cleared last, so that a chart just read from its file answers S_FALSE to IsDirty.
        s->bModified = 0;
    }
    return S_OK;
}

HRESULT ImpIPersistFile::Save(const char*, BOOL) {
    return E_NOTIMPL;
}

HRESULT ImpIPersistFile::SaveCompleted(const char*) {
    return S_OK;
}

HRESULT ImpIPersistFile::GetCurFile(char** ppszFileName) {
    if (!ppszFileName) return E_POINTER;
    *ppszFileName = nullptr;
    ChartSelection selection(m_pFigure);
    SCHED* s = selection.chart();
    if (!s) return E_FAIL;
    IMalloc* shared = nullptr;
    if (CoGetMalloc(MEMCTX_SHARED, &shared) != S_OK || !shared) return E_FAIL;
    // The block passes to the caller, who must free it. The allocator itself is released at once,
    // and the block outlives that reference.
    char* block = static_cast<char*>(shared->Alloc(kFileNameField));
    shared->Release();
    if (!block) return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    // The bounded length equals the field size when no NUL is found; such a name is treated like a
    // missing one instead of being read past its end.
    const size_t len = strnlen(s->szFileName, sizeof s->szFileName);
    if (len < kFileNameField && !s->bUntitled) {
        std::memcpy(block, s->szFileName, len);
        block[len] = '\0';
    } else {
        // COM's convention for a file object without a file: S_FALSE together with a default save
        // prompt, here the pattern *.kq4.
        std::strcpy(block, kNoFileName);
        hr = S_FALSE;
    }
    *ppszFileName = block;
    return hr;
}
