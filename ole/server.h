// The OLE server in its least form: the interface sub-objects of a chart object, which
// count themselves and pass QueryInterface, AddRef and Release on to their owner; the
// class factory and the frame's drop target as empty objects; the server's object count
// and the chart moniker registration (recorded).
#pragma once

#include "ole/com.h"

#include <string>
#include <vector>

struct Figure;

// A sub-object of a chart object: its own count; identity and lifetime are the owner's.
template <typename Base> struct ImpISubObject : Base {
    ImpISubObject(Figure* owner, IUnknown* outer) : m_pFigure(owner), m_pUnkOuter(outer) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_pUnkOuter->QueryInterface(riid, ppv); }
    ULONG AddRef() override {
        ++m_cRef;
        return m_pUnkOuter->AddRef();
    }
    ULONG Release() override {
        --m_cRef;
        return m_pUnkOuter->Release();
    }
    Figure* m_pFigure;
    IUnknown* m_pUnkOuter;
    ULONG m_cRef = 0;
};
struct ImpIPersistStorage final : ImpISubObject<IUnknown> {
    using ImpISubObject::ImpISubObject;
};
struct ImpIDataObject final : ImpISubObject<IDataObject> {
    using ImpISubObject::ImpISubObject;
};
struct ImpIOleObject final : ImpISubObject<IUnknown> {
    using ImpISubObject::ImpISubObject;
};
struct ImpIPersistFile final : ImpISubObject<IUnknown> {
    using ImpISubObject::ImpISubObject;
};

// Makes the sub-objects; null when the allocation fails (also when a test made it fail).
ImpIPersistStorage* NewPersistStorage(Figure* owner);
ImpIDataObject* NewDataObject(Figure* owner);
ImpIOleObject* NewOleObject(Figure* owner);
ImpIPersistFile* NewPersistFile(Figure* owner);
// Tests: the Nth sub-object allocation from now fails (1 the next one); 0 none.
void FailSubObjectAllocation(int n);
// Counts one allocation request and tells whether it is to fail.
bool SubObjectAllocationFails();

// The class factory and the drop target: objects with a count and nothing else yet.
struct ImpIClassFactory final : IUnknown {
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override;
    ULONG m_cRef = 0;
};
struct ImpIDropTarget final : IUnknown {
    explicit ImpIDropTarget(HWND hwnd) : m_hwnd(hwnd) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override;
    HWND m_hwnd;
    ULONG m_cRef = 0;
};
// Null when the allocation fails (tests: FailSubObjectAllocation counts these too).
ImpIClassFactory* NewClassFactory();
ImpIDropTarget* NewDropTarget(HWND hwnd);

// The final-release function of every chart object: one object fewer; when none is left,
// no lock is held, the user does not control the program and the frame exists, the frame
// is asked to close.
void DecrementObjectCount();

// Registers the current chart's file name as its moniker (recorded: the paths given).
void SetChartMoniker();
std::vector<std::string>& ChartMonikerRequests();
