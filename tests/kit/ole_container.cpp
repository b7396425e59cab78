/*
 * Plays the container side of OLE against the chart server and keeps files from it. TestContainer
 * runs a chart's life in order: Create, Embed, Save, ReleaseObject, then Reload from the same
 * document, while RecordingSite and RecordingSink log the calls that come back. Link reaches a
 * chart through its file instead. ComLayerLeftovers reports what a test failed to release,
 * FailingStreamStorage provokes stream errors, and the Record functions write compound files and
 * listings to a folder.
 */
#include "tests/kit/ole_container.h"

#include "platform/mem.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kit {

namespace {

// Shared QueryInterface for classes with one interface. The same pointer answers both ids, which
// is right only while the class has a single interface base. A refused id leaves the caller's
// pointer null, and a granted one carries a reference that the caller must release.
HRESULT answerSelf(IUnknown* self, const IID& own, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, own)) return E_NOINTERFACE;
    *ppv = self;
    self->AddRef();
    return S_OK;
}

constexpr DWORD kDocumentMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kElementMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// STGM_CREATE is absent here because it would replace the contents that are about to be read.
constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Clearing the pointer makes a second call harmless, so Save can release the storages and the
// destructor can run over them again.
template <typename T> void releaseAndClear(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

} // namespace

HRESULT RecordingSite::QueryInterface(REFIID riid, void** ppv) {
    return answerSelf(this, IID_IOleClientSite, riid, ppv);
}
// Logs the request and reports success without saving; the test has to call TestContainer::Save
// itself.
HRESULT RecordingSite::SaveObject() {
    calls.push_back("SaveObject");
    return S_OK;
}
HRESULT RecordingSite::GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) {
    calls.push_back("GetMoniker");
    // The arguments are recorded before the pointer is checked, so even a rejected request can be
    // inspected.
    monikerRequests.emplace_back(dwAssign, dwWhichMoniker);
    if (!ppmk) return E_POINTER;
    *ppmk = nullptr;
    // Without a moniker the site answers with monikerResult, which lets a test choose the reply.
    // Otherwise the caller gets its own reference.
    if (!moniker) return monikerResult;
    moniker->AddRef();
    *ppmk = moniker;
    return S_OK;
}
HRESULT RecordingSite::GetContainer(IOleContainer** ppContainer) {
    calls.push_back("GetContainer");
    if (ppContainer) *ppContainer = nullptr;
    return E_NOINTERFACE;
}
HRESULT RecordingSite::ShowObject() {
    calls.push_back("ShowObject");
    return S_OK;
}
HRESULT RecordingSite::OnShowWindow(BOOL fShow) {
    calls.push_back(fShow ? "OnShowWindow(TRUE)" : "OnShowWindow(FALSE)");
    return S_OK;
}
HRESULT RecordingSite::RequestNewObjectLayout() {
    calls.push_back("RequestNewObjectLayout");
    return E_NOTIMPL;
}

HRESULT RecordingSink::QueryInterface(REFIID riid, void** ppv) {
    return answerSelf(this, IID_IAdviseSink, riid, ppv);
}
void RecordingSink::OnRename(IMoniker* pmk) {
    calls.push_back("OnRename");
    // Cleared first, so that a failed lookup leaves an empty name and not the one from an earlier
    // rename.
    renamedTo.clear();
    IBindCtx* pbc = nullptr;
    if (!pmk || CreateBindCtx(0, &pbc) != S_OK) return;
    char* name = nullptr;
    if (pmk->GetDisplayName(pbc, nullptr, &name) == S_OK && name) {
        renamedTo = name;
        IMalloc* m = nullptr;
        // The display name comes from the task allocator and belongs to the caller. It is copied
        // above and freed here; otherwise it would count as a task block in ComLayerLeftovers.
        if (CoGetMalloc(MEMCTX_TASK, &m) == S_OK) {
            m->Free(name);
            m->Release();
        }
    }
    pbc->Release();
}

// ---- the container -------------------------------------------------------------------------
TestContainer::~TestContainer() {
    // The element is released before the document that contains it.
    releaseAndClear(obj1);
    releaseAndClear(document);
    ReleaseObject();
}

void TestContainer::ReleaseObject() {
    releaseAndClear(persist);
    releaseAndClear(object);
    // The unlock goes through the factory, so it has to come before the factory is released.
    if (factory && locked) factory->LockServer(FALSE);
    locked = false;
    releaseAndClear(factory);
}

// Locks the server before making the object, so that it stays up independently of the object's
// lifetime. After a failure the pointers obtained so far stay in the members, and ReleaseObject or
// the destructor gives them back.
HRESULT TestContainer::Create() {
    HRESULT hr = CoGetClassObject(CLSID_KorboChart, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    if (FAILED(hr = factory->LockServer(TRUE))) return hr;
    locked = true;
    if (FAILED(hr = factory->CreateInstance(nullptr, IID_IOleObject,
                                            reinterpret_cast<void**>(&object))))
        return hr;
    return object->SetClientSite(&site);
}

// Needs a successful Create, since it asks the object for its storage interface. InitNew gives the
// object an empty storage, Obj1, which is the element name that Reload opens.
HRESULT TestContainer::Embed(const std::string& documentPath) {
    HRESULT hr = StgCreateDocfile(documentPath.c_str(), kDocumentMode, 0, &document);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = document->CreateStorage("Obj1", kElementMode, 0, 0, &obj1))) return hr;
    if (FAILED(hr =
                   object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))))
        return hr;
    return persist->InitNew(obj1);
}

HRESULT TestContainer::Save() {
    // TRUE tells the object that this is the storage it was given by InitNew or Load.
    HRESULT hr = persist->Save(obj1, TRUE);
    if (FAILED(hr)) return hr;
    // Ends the state in which the object may not write to its storage after a save; null means
    // that it keeps the same storage.
    if (FAILED(hr = persist->SaveCompleted(nullptr))) return hr;
    // The inner storage is committed first, because its commit reaches just the parent; the
    // document's commit then takes the changes to the file.
    if (FAILED(hr = obj1->Commit(STGC_DEFAULT))) return hr;
    if (FAILED(hr = document->Commit(STGC_DEFAULT))) return hr;
    // Both storages were opened for exclusive use, so they must be let go before Reload can open
    // the file.
    releaseAndClear(obj1);
    releaseAndClear(document);
    if (locked) factory->LockServer(FALSE);
    locked = false;
    return S_OK;
}

// Overwrites document, obj1 and persist without releasing them, so they must be null: Save clears
// the first two and ReleaseObject the third. The new object is asked for its storage interface
// alone, and the object member is not set.
HRESULT TestContainer::Reload(const std::string& documentPath) {
    HRESULT hr = StgOpenStorage(documentPath.c_str(), nullptr, kOpenMode, nullptr, 0, &document);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = document->OpenStorage("Obj1", nullptr, kOpenMode, nullptr, 0, &obj1)))
        return hr;
    // A factory still held from Create is used again; after ReleaseObject a new one is fetched.
    if (!factory &&
        FAILED(hr = CoGetClassObject(CLSID_KorboChart, CLSCTX_LOCAL_SERVER, nullptr,
                                     IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return hr;
    if (FAILED(hr = factory->CreateInstance(nullptr, IID_IPersistStorage,
                                            reinterpret_cast<void**>(&persist))))
        return hr;
    return persist->Load(obj1);
}

// On success the caller owns the reference in file. It may also be set when the final Load fails,
// so the caller releases it whenever it is not null.
HRESULT TestContainer::Link(const std::string& path, IPersistFile** file) {
    *file = nullptr;
    IMoniker* pmk = nullptr;
    HRESULT hr = CreateFileMoniker(path.c_str(), &pmk);
    if (FAILED(hr)) return hr;
    IBindCtx* pbc = nullptr;
    if (FAILED(hr = CreateBindCtx(0, &pbc))) {
        pmk->Release();
        return hr;
    }
    hr = pmk->BindToObject(pbc, nullptr, IID_IPersistFile, reinterpret_cast<void**>(file));
    pbc->Release();
    pmk->Release();
    // Just this result leads to the fallback, which creates a chart object and loads the file into
    // it directly. Success and other errors go back to the caller as they are.
    if (hr != MK_E_UNAVAILABLE) return hr;
    if (FAILED(hr = CoCreateInstance(CLSID_KorboChart, nullptr, CLSCTX_LOCAL_SERVER,
                                     IID_IPersistFile, reinterpret_cast<void**>(file))))
        return hr;
    return (*file)->Load(path.c_str(), STGM_READ);
}

// ---- end-of-test checks --------------------------------------------------------------------
std::string ComLayerLeftovers() {
    // Stays empty when nothing is left, so a test can compare it with an empty string after its
    // last Release. Otherwise the findings are joined, as in "2 live layer objects; 1 task blocks;
    // ".
    std::string out;
    if (ComLiveObjects()) out += std::to_string(ComLiveObjects()) + " live layer objects; ";
    if (ComAllocatorBlocks(MEMCTX_TASK))
        out += std::to_string(ComAllocatorBlocks(MEMCTX_TASK)) + " task blocks; ";
    if (ComAllocatorBlocks(MEMCTX_SHARED))
        out += std::to_string(ComAllocatorBlocks(MEMCTX_SHARED)) + " shared blocks; ";
    if (ComClassTableSize()) out += "class table not empty; ";
    if (ComRunningTableSize()) out += "running-object table not empty; ";
    for (const std::string& f : ComLayerFaults())
        out += f + "; ";
    return out;
}

// ---- a storage whose streams fail ------------------------------------------------------------
namespace {

// Replaces CreateStream and forwards the other storage calls to the inner storage. Storages made
// or opened through it are therefore the inner ones, and streams created inside them do not get
// the fault.
class FailingStreamStorage final : public IStorage {
  public:
    FailingStreamStorage(IStorage* inner, size_t faultAt) : inner_(inner), faultAt_(faultAt) {
        // Holds the inner storage for as long as the wrapper lives; the last Release gives this
        // reference back.
        inner_->AddRef();
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return answerSelf(this, IID_IStorage, riid, ppv);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        if (--refs_) return refs_;
        inner_->Release();
        delete this;
        return 0;
    }
    HRESULT CreateStream(const char*, DWORD, DWORD, DWORD, IStream** ppstm) override {
        // The stream lives in memory, apart from the inner storage, so what is written to it never
        // arrives there. The name and mode are ignored, and the call itself succeeds: the error
        // shows up later, when the stream is used.
        MemoryStream* s = MemoryStream::Create();
        s->SetFault(StreamFault::Error, faultAt_);
        *ppstm = s;
        return S_OK;
    }
    HRESULT OpenStream(const char* n, void* r1, DWORD m, DWORD r2, IStream** pp) override {
        return inner_->OpenStream(n, r1, m, r2, pp);
    }
    HRESULT CreateStorage(const char* n, DWORD m, DWORD r1, DWORD r2, IStorage** pp) override {
        return inner_->CreateStorage(n, m, r1, r2, pp);
    }
    HRESULT OpenStorage(const char* n, IStorage* p, DWORD m, SNB s, DWORD r,
                        IStorage** pp) override {
        return inner_->OpenStorage(n, p, m, s, r, pp);
    }
    HRESULT CopyTo(DWORD c, const IID* i, SNB s, IStorage* d) override {
        return inner_->CopyTo(c, i, s, d);
    }
    HRESULT MoveElementTo(const char* n, IStorage* d, const char* nn, DWORD f) override {
        return inner_->MoveElementTo(n, d, nn, f);
    }
    HRESULT Commit(DWORD f) override { return inner_->Commit(f); }
    HRESULT Revert() override { return inner_->Revert(); }
    HRESULT EnumElements(DWORD a, void* b, DWORD c, IEnumSTATSTG** pp) override {
        return inner_->EnumElements(a, b, c, pp);
    }
    HRESULT DestroyElement(const char* n) override { return inner_->DestroyElement(n); }
    HRESULT RenameElement(const char* a, const char* b) override {
        return inner_->RenameElement(a, b);
    }
    HRESULT SetElementTimes(const char* n, const FILETIME* a, const FILETIME* b,
                            const FILETIME* c) override {
        return inner_->SetElementTimes(n, a, b, c);
    }
    HRESULT SetClass(REFCLSID c) override { return inner_->SetClass(c); }
    HRESULT SetStateBits(DWORD a, DWORD b) override { return inner_->SetStateBits(a, b); }
    HRESULT Stat(STATSTG* p, DWORD f) override { return inner_->Stat(p, f); }

  private:
    // A private destructor leaves Release as the way to destroy the object and rules out instances
    // on the stack.
    ~FailingStreamStorage() override = default;
    IStorage* inner_;
    size_t faultAt_;
    // Starts at 1, the reference that the creator receives.
    ULONG refs_ = 1;
};

// The build tree's folder for written compound files (set by the build).
std::filesystem::path recordFolder() {
#ifdef KORBO_OLE_FILES
    return KORBO_OLE_FILES;
#else
    return std::filesystem::temp_directory_path() / "korbo-ole-files";
#endif
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // With a signed char, bytes from 0x80 up would be negative and be taken for control
    // characters; as unsigned they pass through unchanged.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Writes one JSON object per line: the storage itself first, then its elements, going down into
// each substorage as it is met. The prefix is empty for the root.
void listStorage(IStorage* stg, const std::string& prefix, std::ofstream& out) {
    STATSTG st;
    // Asking for no name means that there is no allocated string to free.
    if (stg->Stat(&st, STATFLAG_NONAME) == S_OK)
        out << "{\"kind\": \"storage\", \"path\": " << jsonString(prefix) << ", \"clsid\": \""
            << ClassIdText(st.clsid) << "\"}\n";
    IEnumSTATSTG* e = nullptr;
    if (stg->EnumElements(0, nullptr, 0, &e) != S_OK) return;
    STATSTG item;
    IMalloc* m = nullptr;
    CoGetMalloc(MEMCTX_TASK, &m);
    while (e->Next(1, &item, nullptr) == S_OK) {
        // Next hands over an allocated name with each element, so it is copied and then freed
        // before the item is reused.
        const std::string name = item.pwcsName ? item.pwcsName : "";
        if (m) m->Free(item.pwcsName);
        // Gives "Obj1" at the root and "Obj1/x" one level down, with no leading slash.
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        if (item.type == STGTY_STREAM) {
            out << "{\"kind\": \"stream\", \"path\": " << jsonString(path)
                << ", \"size\": " << item.cbSize << "}\n";
        } else {
            IStorage* sub = nullptr;
            if (stg->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                 0, &sub) == S_OK) {
                listStorage(sub, path, out);
                sub->Release();
            }
        }
    }
    if (m) m->Release();
    e->Release();
}

void recordFrom(IStorage* stg, const std::vector<BYTE>& bytes, const std::string& name) {
    const std::filesystem::path folder = recordFolder();
    std::error_code ec;
    // The error code overload does not throw, and the writes below are not checked, so a folder
    // that cannot be written does not fail the test.
    std::filesystem::create_directories(folder, ec);
    std::ofstream(folder / (name + ".cfb"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::ofstream listing(folder / (name + ".listing"));
    listStorage(stg, "", listing);
}

} // namespace

// The result carries one reference for the caller and takes its own on inner, so the caller still
// releases both.
IStorage* NewFailingStreamStorage(IStorage* inner, size_t faultAt) {
    return new FailingStreamStorage(inner, faultAt);
}

std::string ClassIdText(const CLSID& id) {
    // The text has 36 characters, 32 digits and 4 dashes, plus the terminator, so it fits in 40.
    char b[40];
    std::snprintf(b, sizeof b, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", id.Data1,
                  id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3],
                  id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return b;
}

void RecordEmbeddedChart(const std::string& name, const std::vector<BYTE>& chartFile, bool atRoot) {
    const std::filesystem::path folder = recordFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream(folder / (name + ".chart"), std::ios::binary)
        .write(reinterpret_cast<const char*>(chartFile.data()),
               static_cast<std::streamsize>(chartFile.size()));
    // The companion file says whether the chart sits in the root storage or in the element that
    // Embed creates.
    std::ofstream(folder / (name + ".where")) << (atRoot ? "root" : "Obj1") << "\n";
}

void RecordCompoundFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    RecordCompoundBytes(bytes, name);
}

void RecordCompoundBytes(const std::vector<BYTE>& bytes, const std::string& name) {
    IStorage* stg = nullptr;
    // Opening the bytes as a storage comes first, so data that is not a compound file leaves no
    // files behind.
    if (StgOpenStorageOnBytes(bytes.data(), bytes.size(), STGM_READ | STGM_SHARE_DENY_WRITE,
                              &stg) != S_OK)
        return;
    recordFrom(stg, bytes, name);
    stg->Release();
}

} // namespace kit
