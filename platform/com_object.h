// The layer's own COM objects share this: a reference count that frees the object at
// zero, and the live count every test checks at its end.
#pragma once

#include "platform/com.h"

#include <initializer_list>

// Records a library call in the test log; false when a test made it fail.
bool ComRecordCall(const char* name, uint64_t arg);
// A file moniker with no path yet, for OleLoadFromStream; null when made to fail.
IPersistStream* NewFileMonikerForLoad();
// Revokes every running registration (a fault when asFault), or forgets them all.
void ReleaseRunningTable(bool asFault);
void ForgetRunningTable();

template <typename Iface> class LayerObject : public Iface {
  public:
    LayerObject() { ComObjectMade(); }
    LayerObject(const LayerObject&) = delete;
    LayerObject& operator=(const LayerObject&) = delete;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        if (refs_ == 0) return 0;
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

  protected:
    ~LayerObject() override { ComObjectGone(); }
    // Answers IUnknown and the ids given with this object.
    HRESULT answer(REFIID riid, void** ppv, std::initializer_list<const IID*> ids) {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        bool match = IsEqualIID(riid, IID_IUnknown);
        for (const IID* id : ids)
            match = match || IsEqualIID(riid, *id);
        if (!match) return E_NOINTERFACE;
        *ppv = static_cast<Iface*>(this);
        AddRef();
        return S_OK;
    }

  private:
    ULONG refs_ = 1;
};

// Forgets the OLE clipboard's object without releasing it (the library's reset).
void ForgetOleClipboard();
