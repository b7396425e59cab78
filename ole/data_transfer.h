// The chart's data transfer: the offered formats, their enumerator, the snapshot copy of a
// chart that the clipboard, a drag and a container get, and the drag's source and the
// frame's drop side.
#pragma once

#include "platform/com.h"
#include "shell/program_state.h"

#include <cstdint>

// The seven registered format words, in registration order.
inline UINT& cfEmbeddedObject = theProgram.aClipFormats[0];
inline UINT& cfLinkSource = theProgram.aClipFormats[1];
inline UINT& cfLinkSrcDescriptor = theProgram.aClipFormats[2];
inline UINT& cfFileName = theProgram.aClipFormats[3];
inline UINT& cfOwnerLink = theProgram.aClipFormats[4];
inline UINT& cfEmbedSource = theProgram.aClipFormats[5];
inline UINT& cfObjectDescriptor = theProgram.aClipFormats[6];

// Entries of the offered-format table; a chart without a file moniker counts the first
// four.
constexpr int cOfferedFormats = 6;
constexpr int kFormatsWithoutFile = 4;
// Fills the offered-format table: embed source, object descriptor, metafile picture,
// text, link source descriptor, link source (the picture with lpTargetDevice).
void UpdateOfferedFormats();
// Registers the seven format words in their order (OLE start-up).
void RegisterOleFormats();

// The enumerator over a copy of some offered formats; it holds its owner alive.
struct ImpIEnumFORMATETC final : IEnumFORMATETC {
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumFORMATETC** ppenum) override;
    ~ImpIEnumFORMATETC() override;

    ULONG m_cRef = 0;
    IUnknown* m_pUnkRef = nullptr;
    ULONG m_iCur = 0;
    ULONG m_cFormats = 0;
    FORMATETC* m_lpFormats = nullptr;
};
// A new enumerator (no reference yet) over a copy of the entries, its owner AddRef'd with
// it; null without memory (tests: FailEnumeratorAllocation).
ImpIEnumFORMATETC* NewFormatEnumerator(IUnknown* owner, const FORMATETC* formats, ULONG count);
// Tests: the Nth enumerator allocation from now fails (1 the next one); 0 none.
void FailEnumeratorAllocation(int n);

// Tests: the Nth METAFILEPICT block allocation of a rendering from now fails.
void FailPictureBlockAllocation(int n);

// The copy-source record: the copied chart's file path (its moniker and display name are
// in program_state).
inline char szCopySourcePath[256] = {};

// A snapshot of the current chart (selected and locked by the caller): a hidden chart
// window with its own document object holding a copy. Its data object with one reference
// for the caller, or null. The copied chart is current and focused again afterwards.
IDataObject* CreateChartSnapshot();

// True for a data object that offers one of our charts: our class in its object
// descriptor (a block too small or with a size that is not its own is not ours) and an
// embed-source storage.
BOOL IsOwnChartData(IDataObject* pDataObject);
// Opens the embed source of the data object in a new chart window. FALSE when nothing
// could be read or no window made.
BOOL OpenDroppedChart(IDataObject* pDataObject);

// The drop source of a chart drag: its own count, deleted at the last Release.
class ImpIDropSource final : public IDropSource {
  public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override;
    HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
    HRESULT GiveFeedback(DWORD dwEffect) override;
    static inline int live = 0;

  private:
    ImpIDropSource() { ++live; }
    ~ImpIDropSource() override { --live; }
    ULONG m_cRef = 0;
    friend ImpIDropSource* NewDropSource();
};
// A new drop source (no reference yet), null when bFailDropSource is set.
ImpIDropSource* NewDropSource();
inline bool bFailDropSource = false;
