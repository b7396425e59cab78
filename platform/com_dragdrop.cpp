// The OLE drag: the loop that asks the source whether to go on and hands the registered
// target under the pointer its enter, over, leave and drop. Without a desktop backend the
// pointer's steps come from a script.
#include "platform/com.h"

#include "platform/win.h"

#include <deque>

namespace {

// Runs a drag from start to finish and reports the effect the target chose. DoDragDrop checks its
// arguments, publishes the data object for CurrentDragData and passes control to the installed
// runner, or to scriptedDrag if there is none. That loop takes one step at a time from the queue,
// asks the source first, and then keeps one referenced current target in line with the window
// under the pointer. SetDragScript must therefore fill the queue before an unscripted runner-less
// drag begins.
std::deque<DragStep>& script() {
    static std::deque<DragStep> steps;
    return steps;
}
DragRunner runner = nullptr;
IDataObject* dragging = nullptr;

POINTL pointOf(POINT p) {
    POINTL out;
    out.x = p.x;
    out.y = p.y;
    return out;
}

IDropTarget* targetUnder(POINT screen) {
    const HWND window = WindowFromPoint(screen);
    return window ? DropTargetAt(window) : nullptr;
}

HRESULT scriptedDrag(IDataObject* data, IDropSource* source, DWORD ok, DWORD* pdwEffect) {
    IDropTarget* current = nullptr;
    DWORD effect = DROPEFFECT_NONE;
    // Safe to call with no current target. It pairs the DragLeave with the Release of the
    // reference taken on entry, and clears the pointer so that neither happens twice.
    auto leave = [&] {
        if (current) {
            current->DragLeave();
            current->Release();
            current = nullptr;
        }
    };
    while (!script().empty()) {
        const DragStep step = script().front();
        script().pop_front();
        const HRESULT go = source->QueryContinueDrag(step.escape ? TRUE : FALSE, step.keyState);
        if (go == DRAGDROP_S_CANCEL) {
            leave();
            *pdwEffect = DROPEFFECT_NONE;
            return DRAGDROP_S_CANCEL;
        }
        // An escape step doesn't look up its point, so the target stays the same if the source
        // chooses not to cancel.
        IDropTarget* under = step.escape ? current : targetUnder(step.pt);
        if (go == DRAGDROP_S_DROP) {
            // If the button is released over a target not yet entered, the old one is left and the
            // new one entered first, so a target gets its DragEnter before its Drop.
            if (under != current) {
                leave();
                if (under) {
                    current = under;
                    current->AddRef();
                    effect = ok;
                    current->DragEnter(data, step.keyState, pointOf(step.pt), &effect);
                }
            }
            if (!current) {
                *pdwEffect = DROPEFFECT_NONE;
                return DRAGDROP_S_DROP;
            }
            DWORD dropped = ok;
            current->Drop(data, step.keyState, pointOf(step.pt), &dropped);
            // A drop ends the visit by itself, so the reference is given back directly and no
            // DragLeave is sent.
            current->Release();
            current = nullptr;
            *pdwEffect = dropped & ok;
            return DRAGDROP_S_DROP;
        }
        if (under != current) {
            leave();
            if (under) {
                current = under;
                current->AddRef();
                effect = ok;
                current->DragEnter(data, step.keyState, pointOf(step.pt), &effect);
            } else {
                effect = DROPEFFECT_NONE;
            }
        } else if (current) {
            // Each call starts from the full permitted set, not from the target's last answer.
            // With no target before or now, neither branch runs and effect stays DROPEFFECT_NONE.
            effect = ok;
            current->DragOver(step.keyState, pointOf(step.pt), &effect);
        }
        // Limits the answer to what the source permits: a target answering copy and move (3) when
        // only copy (1) is allowed yields 1.
        effect &= ok;
        source->GiveFeedback(effect);
    }
    // The script ended before a drop or a cancel: the test that wrote it is wrong.
    leave();
    *pdwEffect = DROPEFFECT_NONE;
    return E_UNEXPECTED;
}

} // namespace

void SetDragScript(std::vector<DragStep> steps) {
    // Replaces the whole queue, including steps left over from a drag that ended before using them
    // all.
    script().assign(steps.begin(), steps.end());
}

void SetDragRunner(DragRunner r) { runner = r; }

// Null outside a drag. No reference is added, so a caller that keeps the pointer beyond the drag
// needs its own.
IDataObject* CurrentDragData() { return dragging; }

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect) {
    if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
    *pdwEffect = DROPEFFECT_NONE;
    // The previous value is saved and put back, so a drag started from inside another leaves the
    // outer one's data visible again when it ends.
    IDataObject* outer = dragging;
    dragging = pDataObj;
    const HRESULT hr = runner ? runner(pDataObj, pDropSource, dwOKEffects, pdwEffect)
                              : scriptedDrag(pDataObj, pDropSource, dwOKEffects, pdwEffect);
    dragging = outer;
    return hr;
}
