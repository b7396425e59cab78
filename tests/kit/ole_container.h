// A container inside the test process: it drives a chart object through the interfaces as
// an OLE container would (create, embed in a compound file, save, reload, link), with a
// client site and an advise sink that record every call. Also: the layer's end-of-test
// checks, a storage whose streams fail, and the record of every compound file a test
// writes for the independent reader.
#pragma once

#include "platform/com.h"
#include "platform/storage.h"

#include <string>
#include <vector>

namespace kit {

// A client site on the test's stack: records its calls by name; GetMoniker answers what
// the test set (AddRef'd) or `monikerResult`.
struct RecordingSite final : IOleClientSite {
    std::vector<std::string> calls;
    IMoniker* moniker = nullptr;
    HRESULT monikerResult = E_FAIL;
    std::vector<std::pair<DWORD, DWORD>> monikerRequests;
    ULONG refs = 0;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    HRESULT GetContainer(IOleContainer** ppContainer) override;
    HRESULT ShowObject() override;
    HRESULT OnShowWindow(BOOL fShow) override;
    HRESULT RequestNewObjectLayout() override;
};

// An advise sink on the test's stack: records its notices; OnRename keeps the display
// name of the moniker it was given.
struct RecordingSink final : IAdviseSink {
    std::vector<std::string> calls;
    std::string renamedTo;
    ULONG refs = 0;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    void OnDataChange(FORMATETC*, STGMEDIUM*) override { calls.push_back("OnDataChange"); }
    void OnViewChange(DWORD, LONG) override { calls.push_back("OnViewChange"); }
    void OnRename(IMoniker* pmk) override;
    void OnSave() override { calls.push_back("OnSave"); }
    void OnClose() override { calls.push_back("OnClose"); }
};

// The container's steps, each answering the first failing call's code.
class TestContainer {
  public:
    TestContainer() = default;
    ~TestContainer();
    TestContainer(const TestContainer&) = delete;
    TestContainer& operator=(const TestContainer&) = delete;

    // CoGetClassObject, LockServer (TRUE), CreateInstance (IOleObject), SetClientSite.
    HRESULT Create();
    // A document on the path (StgCreateDocfile), its sub-storage "Obj1", InitNew.
    HRESULT Embed(const std::string& documentPath);
    // Save (Obj1, TRUE), SaveCompleted, Commit, the storages released, LockServer (FALSE).
    HRESULT Save();
    // Opens the document again and loads "Obj1" into a new object (IPersistStorage).
    HRESULT Reload(const std::string& documentPath);
    // Binds a file moniker of the path; when nothing runs under it, a new object loads
    // the file (IPersistFile). The object's IPersistFile goes to `file`.
    HRESULT Link(const std::string& path, IPersistFile** file);
    // Gives up what the container holds of the object (its interfaces, the factory).
    void ReleaseObject();

    IOleObject* object = nullptr;
    IPersistStorage* persist = nullptr;
    IClassFactory* factory = nullptr;
    IStorage* document = nullptr;
    IStorage* obj1 = nullptr;
    RecordingSite site;
    bool locked = false;
};

// What the layer must hold at the end of an OLE test: no live object, no allocator block,
// no fault. Empty when all is well, else what was left.
std::string ComLayerLeftovers();

// A storage that passes every call on, except that the streams it creates fail (with
// an error) after `faultAt` bytes.
IStorage* NewFailingStreamStorage(IStorage* inner, size_t faultAt);

// Copies a compound file, with a listing of its entries, class ids and stream sizes, into
// the build tree's folder of written compound files, under `name`.
void RecordCompoundFile(const std::string& path, const std::string& name);
// The same for compound-file bytes.
void RecordCompoundBytes(const std::vector<BYTE>& bytes, const std::string& name);
// Marks a recorded file as holding an embedded chart under "Obj1" (or at its root): its
// CONTENTS must equal `chartFile`, the chart file the writer gave.
void RecordEmbeddedChart(const std::string& name, const std::vector<BYTE>& chartFile, bool atRoot);
// The text form of a class id: XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX.
std::string ClassIdText(const CLSID& id);

} // namespace kit
