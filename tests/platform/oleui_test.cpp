// The OLE helper library: temporary storages, running registration, the link-source
// stream and the object descriptor blocks, made and read back, also from damaged input.
#include "platform/mem.h"
#include "platform/oleui.h"
#include "tests/kit/ole_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Checks the OLE helpers by making an object through them and reading its raw bytes or interfaces
// back. The layout tests pin byte offsets, which the damage tests then rely on to hit length
// fields. Those tests cut or alter a good stream or block with a seeded generator, so a failing
// round comes back on the next run. The fixture resets the COM layer, notes the number of live
// memory blocks and compares it after the test, so a test must release every interface and free
// every block it obtains.
class Oleui : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetComLibrary();
        blocks_ = MemLiveBlocks();
    }
    void TearDown() override {
        // Checked before the reset below, which would otherwise clear away the state being
        // examined.
        EXPECT_EQ("", kit::ComLayerLeftovers());
        EXPECT_EQ(blocks_, MemLiveBlocks());
        ResetComLibrary();
    }
    int blocks_ = 0;
};

// Copies the whole block while it is locked, so the bytes stay usable after the caller frees the
// handle.
std::vector<BYTE> blockBytes(HGLOBAL h) {
    const DWORD n = GlobalSize(h);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    std::vector<BYTE> out(p, p + n);
    GlobalUnlock(h);
    return out;
}

uint32_t le32(const std::vector<BYTE>& b, size_t at) {
    // The lower bytes are promoted to int and still fit after their shifts. The top byte is cast
    // first, because a value such as 0xA4 shifted by 24 would not fit in a signed int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST_F(Oleui, ATemporaryStorageIsAMemoryRoot) {
    IStorage* stg = OleuiCreateTempStorage(TRUE, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    ASSERT_NE(nullptr, stg);
    IStream* s = nullptr;
    EXPECT_EQ(S_OK, stg->CreateStream("CONTENTS", 0x1011, 0, 0, &s));
    s->Release();
    stg->Release();
    // With FALSE in place of TRUE the helper gives no storage, although the mode is the same as
    // above.
    EXPECT_EQ(nullptr, OleuiCreateTempStorage(FALSE, STGM_READWRITE | STGM_SHARE_EXCLUSIVE));
    // Arms one storage failure, so the next creation has to return null rather than a half-made
    // object.
    ComFailNext(ComFault::Storage, 1);
    EXPECT_EQ(nullptr, OleuiCreateTempStorage(TRUE, STGM_READWRITE | STGM_SHARE_EXCLUSIVE));
}

TEST_F(Oleui, RegisteringKeepsTheCookieAndRevokingClearsIt) {
    IMoniker* pmk = nullptr;
    ASSERT_EQ(S_OK, CreateFileMoniker("c:\\plans\\move.kq4", &pmk));
    MemoryStream* obj = MemoryStream::Create();
    DWORD reg = 0;
    EXPECT_EQ(S_OK, OleuiRegisterAsRunning(obj, pmk, &reg));
    EXPECT_NE(0u, reg);
    EXPECT_EQ(1, ComRunningTableSize());
    // Takes the address of the cookie, because the helper sets it to zero after removing the
    // entry.
    OleuiRevokeAsRunning(&reg);
    EXPECT_EQ(0u, reg);
    EXPECT_EQ(0, ComRunningTableSize());
    // A cookie of zero means nothing is registered, so a second revoke must be harmless.
    OleuiRevokeAsRunning(&reg);
    obj->Release();
    pmk->Release();
}

TEST_F(Oleui, TheLinkSourceIsTheMonikerThenTheClass) {
    IMoniker* pmk = nullptr;
    ASSERT_EQ(S_OK, CreateFileMoniker("c:\\plans\\move.kq4", &pmk));
    STGMEDIUM medium;
    FORMATETC fmt;
    ASSERT_EQ(S_OK, OleuiGetLinkSourceData(pmk, &CLSID_KorboChart, &fmt, &medium));
    EXPECT_EQ(TYMED_ISTREAM, medium.tymed);
    // With no release object in the medium, ReleaseStgMedium below releases the stream itself.
    EXPECT_EQ(nullptr, medium.pUnkForRelease);
    STATSTG st;
    medium.pstm->Stat(&st, STATFLAG_NONAME);
    // The 84 bytes are the saved moniker, 68, followed by a class ID of 16.
    EXPECT_EQ(84u, st.cbSize);
    std::vector<BYTE> b(84);
    ULONG n = 0;
    medium.pstm->Read(b.data(), 84, &n);
    ASSERT_EQ(84u, n) << "rewound to its start";
    EXPECT_EQ(0x03, b[0]);
    // The path length counts the terminator: 17 characters and a zero byte make 18. The path
    // itself then fills bytes 22 to 39.
    EXPECT_EQ(18u, le32(b, 18));
    EXPECT_EQ(0, std::memcmp(&b[22], "c:\\plans\\move.kq4", 18));
    // First and last byte of the class ID, which fills bytes 68 to 83.
    EXPECT_EQ(0xA4, b[68]);
    EXPECT_EQ(0x17, b[83]);
    // The raw read left the position at the end, so the stream is rewound before it is loaded as a
    // moniker.
    medium.pstm->Seek(0, STREAM_SEEK_SET, nullptr);
    IMoniker* back = nullptr;
    ASSERT_EQ(S_OK, OleLoadFromStream(medium.pstm, IID_IMoniker, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(S_OK, back->IsEqual(pmk));
    CLSID cls;
    // Reads on from where the moniker load stopped. It succeeds only if that load used exactly its
    // own 68 bytes, so the order of the two loads matters.
    EXPECT_EQ(S_OK, ReadClassStm(medium.pstm, &cls));
    EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, cls));
    back->Release();
    ReleaseStgMedium(&medium);
    pmk->Release();
}

TEST_F(Oleui, TheObjectDescriptorLayout) {
    const SIZEL size{27940, 21590};
    struct Case {
        const char* source;
        DWORD cb;
        DWORD sourceAt;
    };
    // The fixed part takes 52 bytes and "Korbo Schedule" with its terminator 15, which gives 67. A
    // source of 18 bytes then starts at 67 and ends the block at 85. Without a source its offset
    // is 0.
    for (const Case& c : {Case{nullptr, 67, 0}, Case{"c:\\plans\\move.kq4", 85, 67}}) {
        HGLOBAL h = OleuiGetObjectDescriptorData(CLSID_KorboChart, DVASPECT_CONTENT, size, POINTL{},
                                                 0x220, "Korbo Schedule", c.source);
        ASSERT_TRUE(h);
        const std::vector<BYTE> b = blockBytes(h);
        EXPECT_EQ(c.cb, le32(b, 0));
        EXPECT_EQ(0xA4, b[4]);
        EXPECT_EQ(1u, le32(b, 20));
        EXPECT_EQ(27940u, le32(b, 24));
        EXPECT_EQ(21590u, le32(b, 28));
        // Joining the two coordinates with OR lets one check prove that both are zero.
        EXPECT_EQ(0u, le32(b, 32) | le32(b, 36));
        EXPECT_EQ(0x220u, le32(b, 40));
        EXPECT_EQ(52u, le32(b, 44));
        EXPECT_EQ(c.sourceAt, le32(b, 48));
        EXPECT_STREQ("Korbo Schedule", reinterpret_cast<const char*>(&b[52]));
        ObjectDescriptorFields f;
        ASSERT_TRUE(ReadObjectDescriptor(b.data(), b.size(), &f));
        // A missing source reads back as an empty string, so the reader does not tell the two
        // apart.
        EXPECT_EQ(c.source ? c.source : "", f.srcOfCopy);
        GlobalFree(h);
    }
}

// A data object that offers a descriptor block, only a stream, or nothing.
struct Offer final : IDataObject {
    enum Kind { Block, StreamOnly, Nothing } kind;
    // The last request received, kept so that a test can see which format the helper asked for.
    FORMATETC asked;
    explicit Offer(Kind k) : kind(k) {}
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed because the tests keep these objects on the stack; a Release must not
    // delete them.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
        // Stored before the kind is looked at, so a refused request is recorded too.
        asked = *f;
        if (kind == Nothing) return DV_E_FORMATETC;
        // Reports success with a medium other than the one requested, which makes the helper check
        // the returned type and not just the status.
        if (kind == StreamOnly) {
            m->tymed = TYMED_ISTREAM;
            m->pstm = MemoryStream::Create();
            return S_OK;
        }
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = OleuiGetObjectDescriptorData(CLSID_KorboChart, 1, SIZEL{}, POINTL{}, 0,
                                                  "Korbo Schedule", nullptr);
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

TEST_F(Oleui, TheDescriptorIsReadFromAnHGlobalOnly) {
    const UINT cf = RegisterClipboardFormat("Object Descriptor");
    Offer block(Offer::Block), stream(Offer::StreamOnly), nothing(Offer::Nothing);
    STGMEDIUM m;
    HGLOBAL h = OleuiGetObjectDescriptorFromData(&block, &m, &cf);
    ASSERT_TRUE(h);
    EXPECT_EQ(cf, block.asked.cfFormat);
    EXPECT_EQ(TYMED_HGLOBAL, block.asked.tymed);
    EXPECT_EQ(-1, block.asked.lindex);
    EXPECT_EQ(DVASPECT_CONTENT, block.asked.dwAspect);
    EXPECT_EQ(nullptr, block.asked.ptd);
    EXPECT_EQ(0xA4, blockBytes(h)[4]);
    // The helper hands the block over to its caller, so the test frees it.
    GlobalFree(h);
    EXPECT_FALSE(OleuiGetObjectDescriptorFromData(&stream, &m, &cf));
    EXPECT_EQ(TYMED_NULL, m.tymed) << "no medium left";
    EXPECT_FALSE(OleuiGetObjectDescriptorFromData(&nothing, &m, &cf));
}

TEST_F(Oleui, DamagedDescriptorBlocksAreRefused) {
    HGLOBAL h = OleuiGetObjectDescriptorData(CLSID_KorboChart, 1, SIZEL{1, 2}, POINTL{}, 0x220,
                                             "Korbo Schedule", "c:\\plans\\move.kq4");
    const std::vector<BYTE> good = blockBytes(h);
    GlobalFree(h);
    ObjectDescriptorFields f;
    // Every shorter prefix, the empty one included, must be refused, since the block states its
    // full size and has offsets into its tail.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(ReadObjectDescriptor(good.data(), n, &f)) << n;
    // A fixed seed gives the same damage on each run.
    std::mt19937 rng(40);
    for (int i = 0; i < 2000; ++i) {
        std::vector<BYTE> b = good;
        b[rng() % b.size()] = static_cast<BYTE>(rng());
        if (rng() % 2) b[rng() % b.size()] = 0xFF;
        // A changed byte may land in a field that stays acceptable, such as the size or the point,
        // so success is allowed here. What counts is that the strings read cannot be longer than
        // the block.
        if (ReadObjectDescriptor(b.data(), b.size(), &f)) {
            EXPECT_LE(f.fullUserType.size() + f.srcOfCopy.size(), b.size());
        }
    }
}

// Moniker streams and CompObj records, damaged: a status code, never a crash or a large
// allocation.
TEST_F(Oleui, DamagedMonikerStreamsAndCompObjRecordsGiveAStatusCode) {
    IMoniker* pmk = nullptr;
    CreateFileMoniker("c:\\plans\\move.kq4", &pmk);
    MemoryStream saved;
    OleSaveToStream(pmk, &saved);
    pmk->Release();
    const std::vector<BYTE> good = saved.Bytes();
    std::mt19937 rng(41);
    // The first rounds cut the stream to i bytes, starting from nothing; the 2000 after them keep
    // the length and change the content.
    for (int i = 0; i < 2000 + static_cast<int>(good.size()); ++i) {
        std::vector<BYTE> b = good;
        if (i < static_cast<int>(good.size())) {
            b.resize(static_cast<size_t>(i));
        } else {
            b[rng() % b.size()] = static_cast<BYTE>(rng());
            // Lengths up to the largest.
            if (rng() % 3 == 0) std::memset(&b[18], 0xFF, 4);
        }
        MemoryStream s(b);
        IMoniker* back = nullptr;
        const HRESULT hr = OleLoadFromStream(&s, IID_IMoniker, reinterpret_cast<void**>(&back));
        // The status itself is free to vary, but a moniker that did load must be released or the
        // check in TearDown would find it.
        if (SUCCEEDED(hr)) back->Release();
    }

    IStorage* root = OleuiCreateTempStorage(TRUE, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    WriteClassStg(root, CLSID_KorboChart);
    WriteFmtUserTypeStg(root, RegisterClipboardFormat("Embed Source"), "Korbo Schedule");
    IStream* st = nullptr;
    // The control character is written in octal because a hexadecimal escape would also swallow
    // the C that follows it.
    root->OpenStream("\001CompObj", nullptr, 0x10, 0, &st);
    // The record is 28 bytes of header, 4 + 15 for the type name, 4 + 13 for "Embed Source" and a
    // last 4, together 68.
    std::vector<BYTE> rec(68);
    st->Read(rec.data(), 68, nullptr);
    st->Release();
    IMalloc* m = nullptr;
    CoGetMalloc(MEMCTX_TASK, &m);
    for (int i = 0; i < 2000 + 68; ++i) {
        std::vector<BYTE> b = rec;
        if (i < 68) {
            b.resize(static_cast<size_t>(i));
        } else {
            b[rng() % b.size()] = static_cast<BYTE>(rng());
            // Offsets 28 and 47 are the four bytes in front of the type name and of the format
            // name: 28 + 4 + 15 = 47.
            if (rng() % 3 == 0) std::memset(&b[rng() % 2 ? 28 : 47], 0xFF, 4);
        }
        // Creating the stream again replaces the record of the round before, so no old bytes
        // remain behind a shorter one.
        root->CreateStream("\001CompObj", 0x1011, 0, 0, &st);
        if (!b.empty()) st->Write(b.data(), static_cast<ULONG>(b.size()), nullptr);
        st->Release();
        UINT cf = 0;
        char* type = nullptr;
        if (SUCCEEDED(ReadFmtUserTypeStg(root, &cf, &type))) {
            ASSERT_NE(nullptr, type);
            EXPECT_LE(std::strlen(type), b.size());
            // The type name comes from the task allocator and has to go back to it.
            m->Free(type);
        }
    }
    m->Release();
    root->Release();
}

} // namespace
