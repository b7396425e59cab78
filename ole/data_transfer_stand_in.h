// The chart's OLE data transfer as Copy Schedule (Object) and the drag button call it,
// kept in its least form until the data transfer is built: the snapshot answers what a
// test sets (null unless told), the OLE clipboard call and the drag loop are recorded,
// and the drop source only counts its references.
#pragma once

#include "platform/com.h"

#include <vector>

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;

// The drop source of a chart drag: its own reference count, deleted at the last Release.
class ImpIDropSource final : public IDropSource {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT QueryContinueDrag(BOOL, DWORD) override { return S_OK; }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    static inline int live = 0;

private:
    ImpIDropSource() { ++live; }
    ~ImpIDropSource() override { --live; }
    ULONG refs_ = 0;
    friend ImpIDropSource* NewDropSource();
};
// A new drop source (no reference yet), null when bFailDropSource is set.
ImpIDropSource* NewDropSource();
inline bool bFailDropSource = false;

// The copy-source record lent to the snapshot: the copied chart's file path.
inline char szCopySourcePath[256] = {};

// Answers lpSnapshotAnswer (AddRef'd for the caller) and counts the call.
IDataObject* CreateChartSnapshot();
inline IDataObject* lpSnapshotAnswer = nullptr;
inline int nSnapshotCalls = 0;

// Recorded: the data object given (null empties the clipboard). S_OK.
HRESULT OleSetClipboard(IDataObject* pDataObject);
std::vector<IDataObject*>& OleClipboardCalls();

// Recorded with its arguments; sets *pdwEffect to DROPEFFECT_COPY and answers
// DRAGDROP_S_DROP.
struct DragLoopCall {
    IDataObject* data;
    IDropSource* source;
    DWORD okEffects;
};
HRESULT DoDragDrop(IDataObject* pDataObject, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect);
std::vector<DragLoopCall>& DragLoopCalls();
