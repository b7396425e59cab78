/*
 * Saves and loads a window's chart through the persistence interface of a temporary chart object,
 * with compound-file bytes as the outside form. Both directions open a root storage, work on a
 * child storage inside it and release the child before the root. The object is attached to the
 * window only while the call runs.
 */
#include "tests/kit/embedded_storage.h"

#include "ole/server.h"
#include "platform/storage.h"
#include "platform/win.h"
#include "shell/figure.h"

namespace kit {

namespace {
constexpr int kFigureLong = 4;
constexpr DWORD kOpenMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
} // namespace

namespace {

// Runs `fn` with a chart object lent to the window.
template <typename Fn> HRESULT withFigure(HWND window, Fn fn) {
    auto* figure = new Figure(nullptr);
    figure->m_hwndChart = window;
    figure->m_pPersistStorage = NewPersistStorage(figure);
    // The window's previous value is put back before the object is deleted, so the window never
    // holds a pointer to a deleted object.
    const LONG_PTR before = GetWindowLongPtr(window, kFigureLong);
    SetWindowLongPtr(window, kFigureLong, reinterpret_cast<LONG_PTR>(figure));
    const HRESULT hr = figure->m_pPersistStorage ? fn(figure->m_pPersistStorage) : E_OUTOFMEMORY;
    SetWindowLongPtr(window, kFigureLong, before);
    delete figure;
    return hr;
}

} // namespace

std::string SaveEmbeddedStorageBytes(HWND window) {
    IStorage* root = nullptr;
    if (StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root) !=
        S_OK)
        return {};
    IStorage* obj = nullptr;
    std::vector<BYTE> bytes;
    if (root->CreateStorage("Obj1", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                            &obj) == S_OK) {
        const HRESULT hr =
            withFigure(window, [&](IPersistStorage* p) { return p->Save(obj, TRUE); });
        obj->Release();
        // The bytes are taken only after a save that returned S_OK and after the child storage is
        // released; otherwise the result stays empty.
        if (hr == S_OK) StgGetBytes(root, &bytes);
    }
    root->Release();
    return std::string(bytes.begin(), bytes.end());
}

HRESULT LoadEmbeddedStorageBytes(const std::string& bytes, HWND window) {
    IStorage* root = nullptr;
    HRESULT hr = StgOpenStorageOnBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(),
                                       kOpenMode, &root);
    if (FAILED(hr)) return hr;
    IStorage* obj = nullptr;
    if (root->OpenStorage("Obj1", nullptr, kOpenMode, nullptr, 0, &obj) != S_OK) {
        // Here both names refer to one storage, so the extra reference balances the two Release
        // calls below.
        obj = root;
        obj->AddRef();
    }
    // The window has no chart object of its own: one is lent to it for the load.
    hr = withFigure(window, [&](IPersistStorage* p) { return p->Load(obj); });
    obj->Release();
    root->Release();
    return hr;
}

} // namespace kit
