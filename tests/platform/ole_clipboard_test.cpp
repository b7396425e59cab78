// The OLE clipboard over the program's store, and the scripted drag loop over registered
// drop targets.
#include "platform/clip.h"
#include "platform/com.h"
#include "platform/com_flavours.h"
#include "platform/mem.h"
#include "platform/storage.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "tests/platform/gdi_kit.h"

#include <cstring>
#include <random>

using namespace gdikit;

namespace {

// A data object that offers text, an embed-source storage and a descriptor block; a
// format can be made to fail.
struct OfferingData final : IDataObject {
    // The object lives on the test's stack and Release never deletes it, so this is simply the
    // number of references the library holds at the moment.
    ULONG refs = 0;
    // Format 0 is not offered, so by default nothing fails.
    UINT failing = 0;
    // Registering the same name again returns the same number, so tests can look these formats up
    // on their own.
    UINT embed = RegisterClipboardFormat("Embed Source");
    UINT descriptor = RegisterClipboardFormat("Object Descriptor");
    // The order matters: the tests expect the clipboard's flavours in the same sequence.
    std::vector<FORMATETC> offered() const {
        std::vector<FORMATETC> out(3);
        out[0].cfFormat = embed;
        out[0].tymed = TYMED_ISTORAGE;
        out[1].cfFormat = descriptor;
        out[1].tymed = TYMED_HGLOBAL;
        out[2].cfFormat = CF_TEXT;
        out[2].tymed = TYMED_HGLOBAL;
        for (FORMATETC& f : out) f.dwAspect = DVASPECT_CONTENT;
        return out;
    }
    // Unlike the data object this one is created with new, starts with the caller's reference and
    // deletes itself when the last one is released.
    struct Enum final : IEnumFORMATETC {
        std::vector<FORMATETC> items;
        size_t at = 0;
        ULONG refs = 1;
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override {
            if (--refs) return refs;
            delete this;
            return 0;
        }
        // Hands out up to n entries and continues from there at the next call. S_FALSE tells the
        // caller that fewer than n were left; the count pointer may be null.
        HRESULT Next(ULONG n, FORMATETC* out, ULONG* got) override {
            ULONG k = 0;
            while (k < n && at < items.size()) out[k++] = items[at++];
            if (got) *got = k;
            return k == n ? S_OK : S_FALSE;
        }
        HRESULT Skip(ULONG) override { return E_NOTIMPL; }
        HRESULT Reset() override { return E_NOTIMPL; }
        HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }
    };
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Copies exactly n bytes into a new block that the caller owns. No terminator is added, so
    // text has to count its own.
    static HGLOBAL block(const char* bytes, size_t n) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(n));
        std::memcpy(GlobalLock(h), bytes, n);
        GlobalUnlock(h);
        return h;
    }
    // The medium is emptied first, so a refusal leaves nothing to release. On success the receiver
    // gets a new block or storage of its own.
    HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
        *m = STGMEDIUM{};
        if (f->cfFormat == failing) return STG_E_MEDIUMFULL;
        if (f->cfFormat == CF_TEXT) {
            m->tymed = TYMED_HGLOBAL;
            // Seven characters and the terminator. In the Windows Latin code page 0x80 is the euro
            // sign, and 0x81 has no character, which tests the replacement.
            m->hGlobal = block("Caf\xE9 \x80\x81", 8);
            return S_OK;
        }
        if (f->cfFormat == descriptor) {
            m->tymed = TYMED_HGLOBAL;
            m->hGlobal = block("DESC", 4);
            return S_OK;
        }
        if (f->cfFormat == embed) {
            m->tymed = TYMED_ISTORAGE;
            // Without a name a temporary compound file is created.
            StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &m->pstg);
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return S_OK; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        auto* e = new Enum;
        e->items = offered();
        *out = e;
        return S_OK;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

// The flavours' names alone, in the order of the store, for comparing with what was offered.
std::vector<std::string> mimes() {
    std::vector<std::string> out;
    for (const ClipboardFlavour& f : ClipboardDesktopFlavours()) out.push_back(f.mime);
    return out;
}

// Clipboard and COM state are global, so both are reset before and after each test. A test's data
// object is a local that is gone by the time TearDown runs, so a test has to make the clipboard
// let go of it before returning.
class OleClipboard : public GdiTest {
  protected:
    void SetUp() override {
        GdiTest::SetUp();
        ResetComLibrary();
        ResetClipboard();
    }
    void TearDown() override {
        OleSetClipboard(nullptr);
        // The publisher refers to a counter local to the test, so it is removed before the store
        // is reset.
        SetClipboardPublisher(nullptr);
        ResetClipboard();
        ResetComLibrary();
        GdiTest::TearDown();
    }
};

TEST_F(OleClipboard, EveryFormatIsRenderedAtOnceAndTheObjectHeldUntilTheStoreEmpties) {
    OfferingData data;
    int published = 0;
    SetClipboardPublisher([&](const std::vector<ClipboardFlavour>&) { ++published; });
    ASSERT_EQ(S_OK, OleSetClipboard(&data));
    EXPECT_EQ(1, published) << "published once, at the close";
    // The one reference is the clipboard's own; rendering must not leave another behind.
    EXPECT_EQ(1u, data.refs);
    EXPECT_EQ(S_OK, OleIsCurrentClipboard(&data));
    EXPECT_EQ((std::vector<std::string>{"application/x-korbo-embed-source", "application/x-korbo-object-descriptor",
                                        "text/plain"}),
              mimes());
    // In the text, 0xE9 becomes C3 A9, 0x80 becomes E2 82 AC and 0x81 a question mark. The
    // terminator of the block is not part of the flavour.
    for (const ClipboardFlavour& f : ClipboardDesktopFlavours()) {
        if (f.mime == "text/plain")
            EXPECT_EQ("Caf\xC3\xA9 \xE2\x82\xAC?", std::string(f.bytes.begin(), f.bytes.end()))
                << "UTF-8, '?' for a hole of the code page";
        if (f.mime == "application/x-korbo-object-descriptor")
            EXPECT_EQ("DESC", std::string(f.bytes.begin(), f.bytes.end()));
        if (f.mime == "application/x-korbo-embed-source") {
            // Null to begin with, so the release below happens only when the bytes really opened
            // as a storage.
            IStorage* stg = nullptr;
            EXPECT_EQ(S_OK, StgOpenStorageOnBytes(f.bytes.data(), f.bytes.size(), STGM_READ | STGM_SHARE_EXCLUSIVE,
                                                  &stg))
                << "a compound file";
            if (stg) stg->Release();
        }
    }
    IDataObject* got = nullptr;
    ASSERT_EQ(S_OK, OleGetClipboard(&got));
    // While the content is the program's own, the original object comes back rather than a copy,
    // with a reference that the caller has to release.
    EXPECT_EQ(&data, got);
    got->Release();
    // Another program takes the clipboard: the object goes.
    ClipboardTakenByOtherProgram();
    EXPECT_EQ(0u, data.refs);
    EXPECT_EQ(S_FALSE, OleIsCurrentClipboard(&data));
}

TEST_F(OleClipboard, AFailingFormatIsLeftOutAndNullLeavesOthersContentAlone) {
    OfferingData data;
    // This format now answers with an error; setting the clipboard still succeeds with the
    // remaining two.
    data.failing = data.descriptor;
    ASSERT_EQ(S_OK, OleSetClipboard(&data));
    EXPECT_EQ((std::vector<std::string>{"application/x-korbo-embed-source", "text/plain"}), mimes());
    // A second object takes the place of the first.
    OfferingData second;
    ASSERT_EQ(S_OK, OleSetClipboard(&second));
    // Replacing the object releases the first one at once, not just when the clipboard is emptied.
    EXPECT_EQ(0u, data.refs);
    EXPECT_EQ(1u, second.refs);
    // Flushed: the flavours stay, the object goes.
    EXPECT_EQ(S_OK, OleFlushClipboard());
    EXPECT_EQ(0u, second.refs);
    // All three were rendered when the object was set, so they no longer need it.
    EXPECT_EQ(3u, mimes().size());
    // Someone else's content stays when the clipboard is not ours.
    ASSERT_TRUE(OpenClipboard(HWND{}));
    EmptyClipboard();
    // Four zeroed bytes, exactly "abc" and its terminator.
    HGLOBAL h = GlobalAlloc(GHND, 4);
    std::strcpy(static_cast<char*>(GlobalLock(h)), "abc");
    GlobalUnlock(h);
    // The block now belongs to the clipboard and must not be freed here.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    // Null clears only what was set through OLE, and this text was not.
    EXPECT_EQ(S_OK, OleSetClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Read back through a data object over the flavours, as another program's content.
    IDataObject* got = nullptr;
    ASSERT_EQ(S_OK, OleGetClipboard(&got));
    // The object handed out merely wraps the stored flavours and was never set as the clipboard's
    // object.
    EXPECT_EQ(S_FALSE, OleIsCurrentClipboard(got));
    FORMATETC f;
    f.cfFormat = CF_TEXT;
    f.dwAspect = DVASPECT_CONTENT;
    f.tymed = TYMED_HGLOBAL;
    STGMEDIUM m;
    ASSERT_EQ(S_OK, got->GetData(&f, &m));
    EXPECT_STREQ("abc", static_cast<const char*>(GlobalLock(m.hGlobal)));
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    // The wrapper only reads: it takes neither new data nor advise connections.
    EXPECT_EQ(E_NOTIMPL, got->SetData(&f, &m, FALSE));
    DWORD conn = 0;
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, got->DAdvise(&f, 0, nullptr, &conn));
    got->Release();
    ResetClipboard();
    // A deliberately wrong pointer, which shows that the failing call itself stores null.
    got = reinterpret_cast<IDataObject*>(1);
    EXPECT_EQ(E_FAIL, OleGetClipboard(&got)) << "nothing on the clipboard";
    EXPECT_EQ(nullptr, got);
}

TEST_F(OleClipboard, FlavoursFromElsewhereMapBackAndDamagedOnesAreRefused) {
    const UINT embed = RegisterClipboardFormat("Embed Source");
    const UINT descriptor = RegisterClipboardFormat("Object Descriptor");
    // Text: invalid UTF-8 and what the code page lacks become '?'.
    const struct {
        std::string utf8;
        std::string ansi;
    } texts[] = {
        {"Caf\xC3\xA9", "Caf\xE9"}, {"\xE2\x82\xAC" "5", "\x80" "5"}, {"a\xFF" "b", "a?b"},
        {"\xE4\xB8\xAD", "?"},   {"\xC3", "?"},       {"x\xF0\x9F\x98\x80y", "x?y"},
    };
    // An invalid sequence or a character that the code page lacks gives one question mark however
    // many bytes it has: F0 9F 98 80 turns into a single one, and so does a lone C3 at the end.
    for (const auto& t : texts) {
        IDataObject* d = NewFlavourDataObject({{"text/plain", std::vector<uint8_t>(t.utf8.begin(), t.utf8.end()), {}}});
        FORMATETC f;
        f.cfFormat = CF_TEXT;
        f.dwAspect = DVASPECT_CONTENT;
        f.tymed = TYMED_HGLOBAL;
        STGMEDIUM m;
        ASSERT_EQ(S_OK, d->GetData(&f, &m));
        // Reading stops at a zero byte, so the block must be terminated although the flavour's
        // bytes are not.
        EXPECT_EQ(t.ansi, std::string(static_cast<const char*>(GlobalLock(m.hGlobal))));
        GlobalUnlock(m.hGlobal);
        ReleaseStgMedium(&m);
        d->Release();
    }
    // Only our flavours and text are offered; image/wmf is written, never read.
    IDataObject* d = NewFlavourDataObject({{"image/wmf", {1, 2, 3}, {}},
                                           {"application/x-korbo-object-descriptor", {9, 9}, {}},
                                           {"application/x-korbo-embed-source", {1, 2, 3, 4}, {}}});
    IEnumFORMATETC* e = nullptr;
    ASSERT_EQ(S_OK, d->EnumFormatEtc(1, &e));
    // More room than needed, so that an extra format would show up in the count.
    FORMATETC got[4];
    ULONG n = 0;
    e->Next(4, got, &n);
    e->Release();
    ASSERT_EQ(2u, n);
    EXPECT_EQ(descriptor, got[0].cfFormat);
    EXPECT_EQ(embed, got[1].cfFormat);
    EXPECT_EQ(TYMED_ISTORAGE, got[1].tymed);
    STGMEDIUM m;
    // A format is offered by the flavour's name alone; damage in its bytes comes to light only
    // when the data is asked for.
    EXPECT_NE(S_OK, d->GetData(&got[1], &m)) << "not a compound file";
    d->Release();
    // Metafile pictures cut and mutated: a picture only when the metafile reads, and it
    // plays inside its bounds.
    HDC rec = CreateMetaFile(nullptr);
    SetMapMode(rec, MM_ANISOTROPIC);
    SetWindowExt(rec, 300, 200);
    Rectangle(rec, 10, 10, 100, 100);
    const std::vector<uint8_t> bits = MetaFileBytes(CloseMetaFile(rec));
    std::vector<uint8_t> whole = {8, 0, 0, 0, 0x2C, 0x6D, 0, 0, 0x56, 0x54, 0, 0};
    whole.insert(whole.end(), bits.begin(), bits.end());
    // Seeded with a constant, so each run tries the same damage.
    std::mt19937 rng(7);
    for (int i = 0; i < 600; ++i) {
        std::vector<uint8_t> b = whole;
        // The first rounds cut the picture at each length, from empty to one byte short. The
        // remaining ones keep its length and overwrite three random positions.
        if (i < static_cast<int>(whole.size())) {
            b.resize(static_cast<size_t>(i));
        } else {
            for (int k = 0; k < 3; ++k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        }
        IDataObject* p = NewFlavourDataObject({{"application/x-korbo-metafile-picture", b, {}}});
        FORMATETC f;
        f.cfFormat = CF_METAFILEPICT;
        f.dwAspect = DVASPECT_CONTENT;
        f.tymed = TYMED_MFPICT;
        STGMEDIUM pm;
        // A refusal is fine here. Whatever is accepted has to play without trouble and is then
        // released together with its metafile.
        if (p->GetData(&f, &pm) == S_OK) {
            const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(pm.hGlobal));
            HDC dc = CreateCompatibleDC(HDC{});
            PlayMetaFile(dc, pict->hMF);
            DeleteDC(dc);
            GlobalUnlock(pm.hGlobal);
            ReleaseStgMedium(&pm);
        }
        p->Release();
    }
}

// A drop target that records its calls and answers a fixed effect.
struct RecordingTarget final : IDropTarget {
    std::vector<std::string> calls;
    // The effects this target agrees to. Each call masks the offered effects with it, so COPY
    // against NONE leaves none.
    DWORD answer = DROPEFFECT_COPY;
    ULONG refs = 0;
    // Gives itself out only as a drop target or plain IUnknown, and counts the reference it hands
    // over.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!IsEqualIID(riid, IID_IDropTarget) && !IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
        *ppv = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // The target is a local of the test, so the count is only observed and nothing is deleted.
    ULONG Release() override { return --refs; }
    HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* e) override {
        calls.push_back("enter");
        *e &= answer;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* e) override {
        calls.push_back("over");
        *e &= answer;
        return S_OK;
    }
    HRESULT DragLeave() override {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* e) override {
        calls.push_back("drop");
        *e &= answer;
        return S_OK;
    }
};

// A drop source that follows the standard rule and records the feedback.
struct RecordingSource final : IDropSource {
    std::vector<DWORD> feedback;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // Constant counts: the source lives on the stack and its references are not checked.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Cancelling is looked at first and so wins over a drop. Here the button flag in a step means
    // that the drag drops at that step; without it the drag goes on.
    HRESULT QueryContinueDrag(BOOL esc, DWORD keys) override {
        if (esc) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON_KEY) ? DRAGDROP_S_DROP : S_OK;
    }
    HRESULT GiveFeedback(DWORD e) override {
        feedback.push_back(e);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
};

TEST_F(OleClipboard, TheDragLoopHandsTheTargetUnderThePointerItsSteps) {
    HWND top = CreateWindowHeadless("Drag", "", HWND{});
    HWND child = CreateWindowHeadless("Drag", "", top);
    SetWindowPos(top, HWND{}, 0, 0, 400, 300, SWP_SHOWWINDOW);
    // The child covers 10 to 110 of its parent, so the point 20, 20 used below lies inside it.
    SetWindowPos(child, HWND{}, 10, 10, 100, 100, SWP_SHOWWINDOW);
    RecordingTarget target;
    ASSERT_EQ(S_OK, RegisterDragDrop(top, &target));
    EXPECT_EQ(1u, target.refs);
    // The refused second registration must not take a reference either; the count in the loop
    // below would show it.
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(top, &target));
    // Only the parent is registered, so a pointer over the child has to be answered by the
    // parent's target.
    EXPECT_EQ(&target, DropTargetAt(child)) << "found up the parents";
    OfferingData data;
    RecordingSource source;
    POINT inChild{20, 20};
    // The steps of the script are in screen coordinates.
    ClientToScreen(top, &inChild);
    // Far away from both windows, where no target can be found.
    const POINT outside{5000, 5000};
    const struct {
        const char* what;
        std::vector<DragStep> steps;
        DWORD answer;
        HRESULT want;
        DWORD effect;
        std::vector<std::string> calls;
    } cases[] = {
        {"drop", {{inChild, 0}, {inChild, 0}, {inChild, MK_LBUTTON_KEY}}, DROPEFFECT_COPY, DRAGDROP_S_DROP,
         DROPEFFECT_COPY, {"enter", "over", "drop"}},
        {"cancel", {{inChild, 0}, {inChild, 0, true}}, DROPEFFECT_COPY, DRAGDROP_S_CANCEL, DROPEFFECT_NONE,
         {"enter", "leave"}},
        {"out and dropped outside", {{inChild, 0}, {outside, 0}, {outside, MK_LBUTTON_KEY}}, DROPEFFECT_COPY,
         DRAGDROP_S_DROP, DROPEFFECT_NONE, {"enter", "leave"}},
        {"a refusing target", {{inChild, MK_LBUTTON_KEY}}, DROPEFFECT_NONE, DRAGDROP_S_DROP, DROPEFFECT_NONE,
         {"enter", "drop"}},
        {"the script ends", {{inChild, 0}}, DROPEFFECT_COPY, E_UNEXPECTED, DROPEFFECT_NONE, {"enter", "leave"}},
    };
    // The first step over a window enters its target and a further one moves over it. A drop comes
    // directly after the last state, without another move. Leaving for the outside reports
    // "leave", and dropping there still ends as a drop, but with no effect. A script that runs out
    // of steps also makes the target leave.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target.calls.clear();
        // The one target serves all cases, so its answer and its list of calls are set afresh in
        // each.
        target.answer = c.answer;
        SetDragScript(c.steps);
        // A value that is no expected result, so the drag loop must store the effect even when it
        // is none.
        DWORD effect = 99;
        EXPECT_EQ(c.want, DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect));
        EXPECT_EQ(c.effect, effect);
        EXPECT_EQ(c.calls, target.calls);
        EXPECT_EQ(1u, target.refs) << "only the registration holds it";
    }
    // Gives back the registration's reference while the target still exists; a second attempt
    // finds nothing to revoke.
    EXPECT_EQ(S_OK, RevokeDragDrop(top));
    EXPECT_EQ(0u, target.refs);
    EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, RevokeDragDrop(top));
    // Takes the child window with it.
    DestroyWindow(top);
}

} // namespace
