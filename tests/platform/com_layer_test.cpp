// The layer's component object model: start-up nesting, the class table, external locks,
// the allocators, file monikers and their persistent form, the running-object table, the
// advise holders, media, and the seam's failure injection.
#include "platform/com.h"
#include "platform/mem.h"
#include "platform/storage.h"
#include "tests/kit/ole_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test has to end with the layer as it found it. TearDown asks for leftovers and compares the
// block count before it resets the library, because the reset would wipe out the evidence. A test
// that provokes a fault on purpose therefore calls ResetComLibrary itself.
class ComLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes before the count, so blocks that an earlier test left in the library do
        // not enter the baseline.
        ResetComLibrary();
        blocks_ = MemLiveBlocks();
    }
    void TearDown() override {
        EXPECT_EQ("", kit::ComLayerLeftovers());
        EXPECT_EQ(blocks_, MemLiveBlocks());
        ResetComLibrary();
    }
    int blocks_ = 0;
};

// An object that counts its references and connections, as a server's object would.
struct Counted final : IExternalConnection {
    // The count starts at 1 for the test's own reference. Release does not delete, so objects can
    // live on the stack and their count can be read after the layer has let go.
    ULONG refs = 1;
    int added = 0, released = 0;
    BOOL lastFlag = FALSE;
    // When false, QueryInterface refuses IExternalConnection, and the same type stands for an
    // object without connection counting.
    bool connections = true;
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) ||
            (connections && IsEqualIID(riid, IID_IExternalConnection))) {
            *ppv = static_cast<IExternalConnection*>(this);
            // The pointer handed out carries its own reference, which the caller must release.
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    DWORD AddConnection(DWORD, DWORD) override { return ++added; }
    DWORD ReleaseConnection(DWORD, DWORD, BOOL flag) override {
        lastFlag = flag;
        return ++released;
    }
};

struct Factory final : IClassFactory {
    ULONG refs = 1;
    int made = 0;
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory))
            return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Counts the attempt and then refuses with a null result. A test can see that the call reached
    // the factory without having an object to clean up.
    HRESULT CreateInstance(IUnknown*, REFIID, void** ppv) override {
        ++made;
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// The moniker comes back with one reference, which the caller releases.
IMoniker* fileMoniker(const char* path) {
    IMoniker* pmk = nullptr;
    EXPECT_EQ(S_OK, CreateFileMoniker(path, &pmk));
    return pmk;
}

std::string displayName(IMoniker* pmk) {
    IBindCtx* pbc = nullptr;
    EXPECT_EQ(S_OK, CreateBindCtx(0, &pbc));
    char* name = nullptr;
    EXPECT_EQ(S_OK, pmk->GetDisplayName(pbc, nullptr, &name));
    pbc->Release();
    // The name is copied before it is freed. It came from the layer, so it goes back through the
    // task allocator and not through delete or free.
    std::string out = name ? name : "";
    IMalloc* m = nullptr;
    CoGetMalloc(MEMCTX_TASK, &m);
    m->Free(name);
    m->Release();
    return out;
}

TEST_F(ComLayer, InitialisationNestsAndTheLastOneEmptiesTheTables) {
    EXPECT_EQ(23, HIWORD(OleBuildVersion()));
    EXPECT_EQ(S_OK, OleInitialize(nullptr));
    // S_FALSE still counts as a start: it says the library was already running, and it needs an
    // OleUninitialize of its own.
    EXPECT_EQ(S_FALSE, OleInitialize(nullptr));
    Counted obj;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_KorboChart, &obj, CLSCTX_LOCAL_SERVER,
                                          REGCLS_MULTIPLEUSE, &cookie));
    // Takes the nesting from 2 to 1, so the registration must survive. The second call reaches 0
    // and empties the table.
    OleUninitialize();
    EXPECT_EQ(1, ComClassTableSize()) << "the inner uninitialise keeps the tables";
    OleUninitialize();
    EXPECT_EQ(0, ComClassTableSize());
    EXPECT_EQ(1u, obj.refs) << "the table's reference was given back";
    ASSERT_EQ(1u, ComLayerFaults().size()) << "a table left full is a fault";
    // Clears the fault this test caused on purpose, which TearDown would otherwise report as a
    // leftover.
    ResetComLibrary();
}

TEST_F(ComLayer, TheClassTableTakesAReferenceAndNeverReusesACookie) {
    Factory f;
    DWORD a = 0, b = 0;
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_KorboChart, &f, CLSCTX_LOCAL_SERVER,
                                          REGCLS_MULTIPLEUSE, &a));
    // One reference is the test's own and one belongs to the table. The revoke gives the second
    // back.
    EXPECT_EQ(2u, f.refs);
    EXPECT_EQ(S_OK, CoRevokeClassObject(a));
    EXPECT_EQ(1u, f.refs);
    // A cookie that has been revoked is refused, and the reference count is not touched a second
    // time.
    EXPECT_EQ(E_INVALIDARG, CoRevokeClassObject(a));
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_KorboChart, &f, CLSCTX_LOCAL_SERVER,
                                          REGCLS_MULTIPLEUSE, &b));
    // The same class and object get a larger cookie than before, so a stale cookie cannot revoke
    // the newer registration.
    EXPECT_GT(b, a);
    IClassFactory* got = nullptr;
    EXPECT_EQ(S_OK, CoGetClassObject(CLSID_KorboChart, CLSCTX_LOCAL_SERVER, nullptr,
                                     IID_IClassFactory, reinterpret_cast<void**>(&got)));
    EXPECT_EQ(&f, got);
    got->Release();
    // The pointer starts as a non-null value, so the null check below proves that the failing call
    // cleared it.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE,
              CoCreateInstance(CLSID_KorboChart, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, &p));
    EXPECT_EQ(nullptr, p);
    // The factory was asked once, so E_NOINTERFACE came from its CreateInstance and not from a
    // failed class lookup.
    EXPECT_EQ(1, f.made);
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
              CoGetClassObject(CLSID_FileMoniker, CLSCTX_ALL, nullptr, IID_IClassFactory, &p));
    EXPECT_EQ(S_OK, CoRevokeClassObject(b));
    EXPECT_EQ(1u, f.refs);
}

TEST_F(ComLayer, AnExternalLockHoldsAReferenceAndAStrongConnection) {
    Counted obj;
    EXPECT_EQ(S_OK, CoLockObjectExternal(&obj, TRUE, FALSE));
    // The lock adds a reference and also reports one connection through IExternalConnection.
    EXPECT_EQ(2u, obj.refs);
    EXPECT_EQ(1, obj.added);
    // The last argument travels through to ReleaseConnection, where Counted keeps it in lastFlag.
    EXPECT_EQ(S_OK, CoLockObjectExternal(&obj, FALSE, TRUE));
    EXPECT_EQ(1u, obj.refs);
    EXPECT_EQ(1, obj.released);
    EXPECT_EQ(TRUE, obj.lastFlag);
    Counted plain;
    plain.connections = false;
    EXPECT_EQ(S_OK, CoLockObjectExternal(&plain, TRUE, FALSE));
    EXPECT_EQ(S_OK, CoLockObjectExternal(&plain, FALSE, FALSE));
    // Without IExternalConnection the lock still succeeds on the reference alone, and no
    // connection is counted.
    EXPECT_EQ(0, plain.added);
    // An unlock with no lock to match is refused. It must not call Release, or the count would
    // fall to 0 while the test still holds the object.
    EXPECT_EQ(E_UNEXPECTED, CoLockObjectExternal(&plain, FALSE, FALSE));
    EXPECT_EQ(1u, plain.refs);
}

TEST_F(ComLayer, TheAllocatorsCountTheirBlocksAndSeeMisuse) {
    IMalloc* task = nullptr;
    IMalloc* shared = nullptr;
    ASSERT_EQ(S_OK, CoGetMalloc(MEMCTX_TASK, &task));
    ASSERT_EQ(S_OK, CoGetMalloc(MEMCTX_SHARED, &shared));
    // The two contexts have allocators of their own, and each one knows its own blocks: DidAlloc
    // answers 1 for a and 0 for b when the task allocator is asked.
    EXPECT_NE(task, shared);
    void* a = task->Alloc(10);
    void* b = shared->Alloc(20);
    EXPECT_EQ(1, ComAllocatorBlocks(MEMCTX_TASK));
    EXPECT_EQ(20u, shared->GetSize(b));
    EXPECT_EQ(1, task->DidAlloc(a));
    EXPECT_EQ(0, task->DidAlloc(b));
    // Arms one failure for the next allocation. It hits Alloc(4), and the frees that follow work
    // as usual.
    ComFailNext(ComFault::Allocator, 1);
    EXPECT_EQ(nullptr, task->Alloc(4));
    task->Free(a);
    shared->Free(b);
    EXPECT_TRUE(ComLayerFaults().empty());
    // The block is already gone, so the layer records a fault that the test can count.
    shared->Free(b);
    EXPECT_EQ(1u, ComLayerFaults().size()) << "a double free";
    task->Release();
    shared->Release();
    // The text names a call together with its argument. The shared context then fails, while the
    // task context asked for right after it succeeds.
    ComFailCall("CoGetMalloc 2");
    IMalloc* none = nullptr;
    EXPECT_EQ(E_FAIL, CoGetMalloc(MEMCTX_SHARED, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(S_OK, CoGetMalloc(MEMCTX_TASK, &none));
    none->Release();
    // Drops the recorded double free, so TearDown finds a layer without faults.
    ResetComLibrary();
}

TEST_F(ComLayer, FileMonikersNameTheirPathAsGivenAndCompareItByteForByte) {
    // A non-null start value shows that a refused path clears the out pointer.
    IMoniker* none = reinterpret_cast<IMoniker*>(1);
    EXPECT_EQ(MK_E_SYNTAX, CreateFileMoniker("", &none));
    EXPECT_EQ(nullptr, none);
    IMoniker* a = fileMoniker("c:\\plans\\move.kq4");
    IMoniker* same = fileMoniker("c:\\plans\\move.kq4");
    IMoniker* upper = fileMoniker("C:\\PLANS\\MOVE.KQ4");
    EXPECT_EQ("c:\\plans\\move.kq4", displayName(a));
    // Equality goes by the path and not by the object: a and same are two monikers.
    EXPECT_EQ(S_OK, a->IsEqual(same));
    EXPECT_EQ(S_FALSE, a->IsEqual(upper)) << "names that differ in case are different files";
    CLSID cls;
    EXPECT_EQ(S_OK, a->GetClassID(&cls));
    EXPECT_TRUE(IsEqualCLSID(CLSID_FileMoniker, cls));
    EXPECT_EQ(0x303u, cls.Data1);
    IMoniker* reduced = nullptr;
    EXPECT_EQ(E_NOTIMPL, a->Reduce(nullptr, 0, nullptr, &reduced));
    IPersistStream* ps = nullptr;
    // The moniker itself answers for its persistent form, which is what OleSaveToStream relies on
    // in the next test.
    EXPECT_EQ(S_OK, a->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ps)));
    ps->Release();
    ComFailNext(ComFault::Moniker, 1);
    EXPECT_EQ(E_OUTOFMEMORY, CreateFileMoniker("x", &none));
    for (IMoniker* m : {a, same, upper})
        m->Release();
}

TEST_F(ComLayer, AMonikerStreamIsThePublishedFileMonikerForm) {
    IMoniker* pmk = fileMoniker("c:\\plans\\move.kq4");
    MemoryStream s;
    ASSERT_EQ(S_OK, OleSaveToStream(pmk, &s));
    const std::vector<BYTE>& b = s.Bytes();
    // The parts add up to 68: class id 16, cAnti 2, length 4, path with NUL 18, then 4 marker
    // bytes and 24 zero bytes. The path therefore starts at 22 and the marker at 40.
    ASSERT_EQ(68u, b.size());
    EXPECT_EQ(0x03, b[0]);
    EXPECT_EQ(0x46, b[15]);
    EXPECT_EQ(0, b[16] | b[17]) << "cAnti";
    EXPECT_EQ(18, b[18]) << "ansiLength with the NUL";
    // Comparing 18 bytes covers the 17 characters of the path and its NUL.
    EXPECT_EQ(0, std::memcmp(&b[22], "c:\\plans\\move.kq4", 18));
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0xFF, 0xAD, 0xDE}),
              std::vector<BYTE>(b.begin() + 40, b.begin() + 44));
    for (size_t i = 44; i < 68; ++i)
        EXPECT_EQ(0, b[i]) << i;
    // Writing left the position at the end, so without the rewind the load would find nothing to
    // read.
    s.Rewind();
    IMoniker* back = nullptr;
    // The class id at the front of the stream decides what to create, so the load needs no moniker
    // to begin with.
    ASSERT_EQ(S_OK, OleLoadFromStream(&s, IID_IMoniker, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(S_OK, back->IsEqual(pmk));
    back->Release();
    pmk->Release();
}

TEST_F(ComLayer, TheRunningTableHoldsWhatItRegistersUntilTheRevoke) {
    IRunningObjectTable* rot = nullptr;
    ASSERT_EQ(S_OK, GetRunningObjectTable(0, &rot));
    Counted obj;
    IMoniker* a = fileMoniker("c:\\plans\\a.kq4");
    IMoniker* a2 = fileMoniker("c:\\plans\\a.kq4");
    DWORD r1 = 0, r2 = 0;
    EXPECT_EQ(S_OK, rot->Register(0, &obj, a, &r1));
    EXPECT_EQ(2u, obj.refs);
    // This is a success code, not an error: the second registration stands beside the first with
    // its own cookie and its own reference, and both must be revoked.
    EXPECT_EQ(MK_S_MONIKERALREADYREGISTERED, rot->Register(0, &obj, a2, &r2));
    EXPECT_GT(r2, r1);
    // The table finds entries by comparing monikers, so a2 is found although another object was
    // registered under the first cookie.
    EXPECT_EQ(S_OK, rot->IsRunning(a2));
    EXPECT_EQ(S_OK, a2->IsRunning(nullptr, nullptr, nullptr));
    IUnknown* got = nullptr;
    EXPECT_EQ(S_OK, rot->GetObject(a2, &got));
    EXPECT_EQ(static_cast<IUnknown*>(&obj), got);
    got->Release();
    void* bound = nullptr;
    EXPECT_EQ(S_OK, a->BindToObject(nullptr, nullptr, IID_IExternalConnection, &bound));
    static_cast<IUnknown*>(bound)->Release();
    EXPECT_EQ(S_OK, rot->Revoke(r1));
    EXPECT_EQ(E_INVALIDARG, rot->Revoke(r1));
    EXPECT_EQ(S_OK, rot->Revoke(r2));
    // Two registrations, GetObject and BindToObject each took a reference, and all of them have
    // been given back.
    EXPECT_EQ(1u, obj.refs);
    EXPECT_EQ(S_FALSE, a->IsRunning(nullptr, nullptr, nullptr));
    EXPECT_EQ(MK_E_UNAVAILABLE, a->BindToObject(nullptr, nullptr, IID_IUnknown, &bound));
    EXPECT_EQ(MK_E_UNAVAILABLE, rot->GetObject(a, &got));
    IEnumMoniker* e = nullptr;
    EXPECT_EQ(E_NOTIMPL, rot->EnumRunning(&e));
    ComFailNext(ComFault::RunningTable, 1);
    EXPECT_EQ(E_OUTOFMEMORY, rot->Register(0, &obj, a, &r1));
    // r1 still held an old cookie. A failed registration sets it to 0, so the caller cannot revoke
    // something by mistake.
    EXPECT_EQ(0u, r1);
    a->Release();
    a2->Release();
    rot->Release();
}

// Writes each notification to a shared log with its own tag in front. Two sinks on one log
// therefore show the order between them as well as the events.
struct Sink final : IAdviseSink {
    std::vector<std::string>* log;
    std::string tag;
    ULONG refs = 1;
    Sink(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    void OnDataChange(FORMATETC*, STGMEDIUM* m) override {
        // TYMED_NULL means the holder sent the notice without data, which is how the effect of
        // ADVF_NODATA becomes visible.
        log->push_back(tag + (m->tymed == TYMED_NULL ? ":nodata" : ":data"));
    }
    void OnViewChange(DWORD, LONG) override {}
    void OnRename(IMoniker*) override { log->push_back(tag + ":rename"); }
    void OnSave() override { log->push_back(tag + ":save"); }
    void OnClose() override { log->push_back(tag + ":close"); }
};

// A data object with one block to give.
struct Data final : IDataObject {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Makes a new 8-byte block for each call and sets no release object, so the receiver has to
    // free it. If the holder forgot, the block count in TearDown would show it.
    HRESULT GetData(FORMATETC*, STGMEDIUM* m) override {
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
        m->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return S_OK; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

TEST_F(ComLayer, TheOleAdviseHolderTellsItsSinksInOrder) {
    IOleAdviseHolder* h = nullptr;
    ASSERT_EQ(S_OK, CreateOleAdviseHolder(&h));
    std::vector<std::string> log;
    Sink one(&log, "1"), two(&log, "2");
    DWORD c1 = 0, c2 = 0;
    EXPECT_EQ(S_OK, h->Advise(&one, &c1));
    EXPECT_EQ(S_OK, h->Advise(&two, &c2));
    // Cookies start at 1, which leaves 0 free to mean no connection.
    EXPECT_EQ(1u, c1);
    EXPECT_EQ(2u, c2);
    EXPECT_EQ(2u, one.refs);
    h->SendOnSave();
    // A null moniker is enough here, since Sink does not look at it.
    h->SendOnRename(nullptr);
    EXPECT_EQ(S_OK, h->Unadvise(c1));
    EXPECT_EQ(OLE_E_NOCONNECTION, h->Unadvise(c1));
    h->SendOnClose();
    // Each event goes to the sinks in the order they were advised. Sink 1 is missing from the
    // close because it was unadvised just before.
    EXPECT_EQ((std::vector<std::string>{"1:save", "2:save", "1:rename", "2:rename", "2:close"}),
              log);
    // Sink 2 is still advised at this point, so the holder has to release it as it goes away.
    h->Release();
    EXPECT_EQ(1u, two.refs) << "the holder gave its sinks back";
    ComFailNext(ComFault::Holder, 1);
    EXPECT_EQ(E_OUTOFMEMORY, CreateOleAdviseHolder(&h));
    EXPECT_EQ(nullptr, h);
}

TEST_F(ComLayer, TheDataAdviseHolderKeepsTheAdviseFlags) {
    IDataAdviseHolder* h = nullptr;
    ASSERT_EQ(S_OK, CreateDataAdviseHolder(&h));
    std::vector<std::string> log;
    Sink plain(&log, "plain"), nodata(&log, "nodata"), once(&log, "once"), prime(&log, "prime");
    Data data;
    FORMATETC f;
    f.cfFormat = CF_TEXT;
    f.dwAspect = DVASPECT_CONTENT;
    f.tymed = TYMED_HGLOBAL;
    DWORD c = 0;
    // The cookie is overwritten by each call because no sink is unadvised by hand. They stay with
    // the holder until it drops them.
    h->Advise(&data, &f, 0, &plain, &c);
    h->Advise(&data, &f, ADVF_NODATA, &nodata, &c);
    h->Advise(&data, &f, ADVF_ONLYONCE, &once, &c);
    h->Advise(&data, &f, ADVF_PRIMEFIRST, &prime, &c);
    // ADVF_PRIMEFIRST sends the data during Advise itself, before any change is announced. The
    // other three stay silent until then.
    EXPECT_EQ((std::vector<std::string>{"prime:data"}), log);
    log.clear();
    h->SendOnDataChange(&data, 0, 0);
    h->SendOnDataChange(&data, 0, 0);
    // The first change reaches four sinks and the second three: ADVF_ONLYONCE ends its connection
    // after one call. The primed sink keeps getting changes.
    EXPECT_EQ((std::vector<std::string>{"plain:data", "nodata:nodata", "once:data", "prime:data",
                                        "plain:data", "nodata:nodata", "prime:data"}),
              log);
    // The holder gave up its reference right after that one call, while the holder itself is still
    // alive.
    EXPECT_EQ(1u, once.refs);
    EXPECT_EQ(OLE_E_NOCONNECTION, h->Unadvise(99));
    h->Release();
}

TEST_F(ComLayer, AMediumIsFreedByItsTypeOrByItsReleaseObject) {
    STGMEDIUM m;
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
    ReleaseStgMedium(&m);
    // The type is set back to null, so releasing the same medium again would find nothing to free.
    EXPECT_EQ(TYMED_NULL, m.tymed);
    m.tymed = TYMED_ISTREAM;
    m.pstm = MemoryStream::Create();
    ReleaseStgMedium(&m);
    Counted owner;
    m.tymed = TYMED_HGLOBAL;
    HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, 16);
    m.hGlobal = kept;
    m.pUnkForRelease = &owner;
    // This reference is handed over with the medium, and ReleaseStgMedium gives it back in place
    // of freeing the block.
    owner.AddRef();
    ReleaseStgMedium(&m);
    EXPECT_EQ(1u, owner.refs);
    EXPECT_EQ(16u, GlobalSize(kept)) << "the owner frees its own block";
    GlobalFree(kept);
}

TEST_F(ComLayer, ClassIdsTravelInStreamsInThePublishedByteOrder) {
    MemoryStream s;
    ASSERT_EQ(S_OK, WriteClassStm(&s, CLSID_KorboChart));
    // The bytes are spelled out rather than taken from the CLSID's memory, so a field written in
    // the wrong byte order fails here.
    EXPECT_EQ((std::vector<BYTE>{0xA4, 0x51, 0x2E, 0x6B, 0xD0, 0x93, 0x7E, 0x4C, 0xA1, 0x5B, 0x2F,
                                 0x08, 0xC9, 0xE3, 0xD4, 0x17}),
              s.Bytes());
    s.Rewind();
    CLSID back;
    EXPECT_EQ(S_OK, ReadClassStm(&s, &back));
    EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, back));
    // The first read used up all 16 bytes, so a second one meets the end of the stream.
    EXPECT_EQ(STG_E_READFAULT, ReadClassStm(&s, &back));
}

} // namespace
