// Drag and drop of charts: the drag's source, the frame's target, which takes only our own
// charts, and the dropped chart opened from another process's bytes, however damaged.
#include "tests/ole/ole_fixture.h"

#include "core/chart_blocks.h"
#include "core/text_store.h"
#include "ole/data_transfer.h"
#include "platform/com_flavours.h"
#include "platform/oleui.h"
#include "shell/commands.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"

#include <cstring>
#include <functional>
#include <random>

namespace {

using kit::OleTest;

// A data object from somewhere else: a descriptor block of the bytes given, an embed
// source from compound-file bytes, text; each only when set.
struct ForeignData final : IDataObject {
    std::vector<BYTE> descriptor;
    bool hasDescriptor = false;
    std::vector<BYTE> embed;
    bool hasEmbed = false;
    // The count starts at zero and Release deletes nothing, because these objects live on the
    // stack. The tests read it to see whether the target holds a reference.
    ULONG refs = 0;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
        *m = STGMEDIUM{};
        if (f->cfFormat == cfObjectDescriptor && hasDescriptor) {
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(descriptor.size()));
            if (!h) return E_OUTOFMEMORY;
            // A descriptor of length 0 skips the copy, and the receiver gets a block without any
            // bytes from here.
            if (!descriptor.empty()) {
                std::memcpy(GlobalLock(h), descriptor.data(), descriptor.size());
                GlobalUnlock(h);
            }
            m->tymed = TYMED_HGLOBAL;
            m->hGlobal = h;
            return S_OK;
        }
        if (f->cfFormat == cfEmbedSource && hasEmbed) {
            IStorage* stg = nullptr;
            // Each call opens a new storage on the bytes. When damaged bytes cannot be opened at
            // all, the error goes back to the target as a failed GetData.
            const HRESULT hr = StgOpenStorageOnBytes(embed.data(), embed.size(),
                                                     STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &stg);
            if (hr != S_OK) return hr;
            m->tymed = TYMED_ISTORAGE;
            m->pstg = stg;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* f) override {
        if (f->cfFormat == cfObjectDescriptor && hasDescriptor) return S_OK;
        if (f->cfFormat == cfEmbedSource && hasEmbed) return S_OK;
        // Text is announced in every case, so the "text only" row shows that it does not make the
        // target accept.
        if (f->cfFormat == CF_TEXT) return S_OK;
        return S_FALSE;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

std::vector<BYTE> descriptorOf(const CLSID& clsid) {
    SIZEL size;
    // The extent is in hundredths of a millimetre: 11 by 8.5 inches at 2540 to the inch.
    size.cx = 27940;
    size.cy = 21590;
    POINTL at;
    at.x = at.y = 0;
    HGLOBAL h = OleuiGetObjectDescriptorData(clsid, DVASPECT_CONTENT, size, at, 0x220, "Korbo Schedule", "c:\\a.kq4");
    std::vector<BYTE> out(GlobalSize(h));
    std::memcpy(out.data(), GlobalLock(h), out.size());
    GlobalUnlock(h);
    GlobalFree(h);
    return out;
}

// Overwrites four bytes, low byte first: 4000 is 0xFA0 and becomes A0 0F 00 00. There is no range
// check, so the vector must reach at least to at + 4.
void put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
}

class DragDrop : public OleTest {
  protected:
    void Open() {
        ASSERT_TRUE(Start());
        chart = Charts()[0];
        target = theProgram.lpFrameDropTarget;
        ASSERT_NE(nullptr, target);
    }
    // The embed-source bytes of the first chart, as the clipboard carries them.
    std::vector<BYTE> EmbedBytes() {
        // This changes the first chart as well as reading it: the cell text stays there after the
        // bytes are returned.
        Chart(chart);
        LockChartBlocks();
        kit::ChartBuilder().Cell(0, 0, 0, "Crate the files");
        UnlockChartBlocks();
        UnlockCurrentChart();
        FORMATETC f;
        f.cfFormat = cfEmbedSource;
        f.dwAspect = DVASPECT_CONTENT;
        f.tymed = TYMED_ISTORAGE;
        STGMEDIUM m;
        EXPECT_EQ(S_OK, GetChartFigure(chart)->m_pDataObject->GetData(&f, &m));
        std::vector<BYTE> bytes;
        // The bytes are copied out before the medium, and the storage with it, is released.
        StgGetBytes(m.pstg, &bytes);
        ReleaseStgMedium(&m);
        return bytes;
    }
    HWND chart;
    ImpIDropTarget* target = nullptr;
};

TEST_F(DragDrop, TheSourceGoesOnUntilEscapeOrTheLeftButton) {
    Open();
    ImpIDropSource* source = NewDropSource();
    ASSERT_NE(nullptr, source);
    // The source is created with a count of zero; this reference makes the single Release below
    // the one that frees it.
    source->AddRef();
    const struct {
        BOOL escape;
        DWORD keys;
        HRESULT want;
    } cases[] = {
        {TRUE, 0, DRAGDROP_S_CANCEL},       {TRUE, MK_LBUTTON_KEY, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON_KEY, DRAGDROP_S_DROP}, {FALSE, 0, S_OK},
        {FALSE, MK_RBUTTON_KEY, S_OK},      {FALSE, MK_SHIFT_KEY | MK_CONTROL_KEY, S_OK},
    };
    // Escape outranks the button, so both together cancel. A left button that is down drops the
    // chart, and with no button down the drag goes on.
    for (const auto& c : cases) EXPECT_EQ(c.want, source->QueryContinueDrag(c.escape, c.keys)) << c.keys;
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(DROPEFFECT_COPY));
    EXPECT_EQ(1, ImpIDropSource::live);
    source->Release();
    EXPECT_EQ(0, ImpIDropSource::live);
}

TEST_F(DragDrop, TheTargetTakesOnlyOurChartWithAnEmbedSource) {
    Open();
    std::vector<BYTE> shortSize = descriptorOf(CLSID_KorboChart);
    // The first four bytes hold the descriptor's own size. Here they claim less than the header
    // needs, and in the next block more than there is.
    put32(shortSize, 0, 4);
    std::vector<BYTE> hugeSize = descriptorOf(CLSID_KorboChart);
    put32(hugeSize, 0, 4000);
    std::vector<BYTE> twelve = descriptorOf(CLSID_KorboChart);
    // Cut to 12 bytes with a size field that agrees, so the refusal comes from the missing end of
    // the class id, which takes up bytes 4 to 19.
    twelve.resize(12);
    put32(twelve, 0, 12);
    CLSID other = CLSID_KorboChart;
    // Flips the lowest bit, so the class differs from ours in a single bit.
    other.Data1 ^= 1;
    const struct {
        const char* what;
        bool hasDescriptor;
        std::vector<BYTE> descriptor;
        bool embed;
        DWORD want;
    } cases[] = {
        {"our chart", true, descriptorOf(CLSID_KorboChart), true, DROPEFFECT_COPY},
        {"text only", false, {}, false, DROPEFFECT_NONE},
        {"our class without an embed source", true, descriptorOf(CLSID_KorboChart), false, DROPEFFECT_NONE},
        {"a descriptor of 12 bytes", true, twelve, true, DROPEFFECT_NONE},
        {"a size field below the header", true, shortSize, true, DROPEFFECT_NONE},
        {"a size field of 4000", true, hugeSize, true, DROPEFFECT_NONE},
        {"another class", true, descriptorOf(other), true, DROPEFFECT_NONE},
    };
    const std::vector<BYTE> embed = EmbedBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForeignData data;
        data.hasDescriptor = c.hasDescriptor;
        data.descriptor = c.descriptor;
        data.hasEmbed = c.embed;
        data.embed = embed;
        // A value that no row expects, so a call that left the effect unwritten would be noticed.
        DWORD effect = 99;
        EXPECT_EQ(S_OK, target->DragEnter(&data, 0, POINTL{}, &effect));
        EXPECT_EQ(c.want, effect);
        EXPECT_EQ(c.want == DROPEFFECT_COPY ? 1u : 0u, data.refs) << "held while over the frame";
        effect = 99;
        // DragOver is not given the data object, so it can only repeat what DragEnter decided.
        EXPECT_EQ(S_OK, target->DragOver(0, POINTL{}, &effect));
        EXPECT_EQ(c.want, effect);
        EXPECT_EQ(S_OK, target->DragLeave());
        EXPECT_EQ(0u, data.refs);
        effect = 99;
        // DragLeave made the target forget the data, so Drop fails even for our own chart: a drop
        // needs a DragEnter before it.
        EXPECT_EQ(E_FAIL, target->Drop(&data, 0, POINTL{}, &effect)) << "nothing held";
        EXPECT_EQ(DROPEFFECT_NONE, effect);
    }
}

TEST_F(DragDrop, ADroppedChartOpensAsANewChartWindow) {
    Open();
    const std::vector<BYTE> embed = EmbedBytes();
    ForeignData data;
    data.hasDescriptor = true;
    data.descriptor = descriptorOf(CLSID_KorboChart);
    data.hasEmbed = true;
    data.embed = embed;
    // Both numbers are taken before the drag, so the checks measure just what the drop adds.
    const size_t charts = Charts().size();
    const LONG objects = cObjects;
    DWORD effect = 0;
    ASSERT_EQ(S_OK, target->DragEnter(&data, 0, POINTL{}, &effect));
    ASSERT_EQ(S_OK, target->Drop(&data, MK_LBUTTON_KEY, POINTL{}, &effect));
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    EXPECT_EQ(0u, data.refs);
    Pump();
    ASSERT_EQ(charts + 1, Charts().size());
    EXPECT_EQ(objects + 1, cObjects);
    const HWND opened = ActiveChart();
    EXPECT_NE(chart, opened);
    char text[400] = {};
    Chart(opened);
    GetCellText(0, 0, text, 0);
    EXPECT_STREQ("Crate the files", text);
    UnlockCurrentChart();

    // A window that cannot be made opens nothing and leaves the count.
    FailFigureAllocation(1);
    // DragEnter still accepts the chart; the failure comes when Drop tries to open it. The counts
    // stay at one above the start, which is the chart of the first drop.
    ASSERT_EQ(S_OK, target->DragEnter(&data, 0, POINTL{}, &effect));
    EXPECT_EQ(E_FAIL, target->Drop(&data, MK_LBUTTON_KEY, POINTL{}, &effect));
    EXPECT_EQ(objects + 1, cObjects);
    EXPECT_EQ(charts + 1, Charts().size());
}

TEST_F(DragDrop, FlavoursFromAnotherProcessAreOurChartAndOpenAnEqualOne) {
    Open();
    // Called for what it does to the chart; the returned bytes are not needed. It puts in the cell
    // text that is looked for at the end.
    EmbedBytes();
    Chart(chart);
    IDataObject* snapshot = CreateChartSnapshot();
    UnlockCurrentChart();
    ASSERT_NE(nullptr, snapshot);
    // What another Korbo process reads from the desktop: the flavours only.
    IDataObject* foreign = NewFlavourDataObject(DataObjectFlavours(snapshot));
    // The flavours have been taken by now, so the foreign object must do without the snapshot, as
    // data from another process would.
    snapshot->Release();
    Pump();
    ASSERT_NE(nullptr, foreign);
    IEnumFORMATETC* e = nullptr;
    ASSERT_EQ(S_OK, foreign->EnumFormatEtc(1, &e));
    FORMATETC got[8];
    ULONG n = 0;
    e->Next(8, got, &n);
    e->Release();
    EXPECT_EQ(4u, n) << "embed source, descriptor, picture and text of an unsaved chart";
    EXPECT_TRUE(IsOwnChartData(foreign));
    const size_t charts = Charts().size();
    DWORD effect = 0;
    ASSERT_EQ(S_OK, target->DragEnter(foreign, 0, POINTL{}, &effect));
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    ASSERT_EQ(S_OK, target->Drop(foreign, MK_LBUTTON_KEY, POINTL{}, &effect));
    foreign->Release();
    Pump();
    ASSERT_EQ(charts + 1, Charts().size());
    char text[400] = {};
    Chart(ActiveChart());
    GetCellText(0, 0, text, 0);
    EXPECT_STREQ("Crate the files", text);
    UnlockCurrentChart();
}

TEST_F(DragDrop, DescriptorsOfEveryLengthAndMutatedFieldsAreReadInsideTheBlock) {
    Open();
    const std::vector<BYTE> whole = descriptorOf(CLSID_KorboChart);
    // Lengths beyond the real descriptor are filled with zeros, so the run covers blocks that are
    // cut short as well as ones that are too long.
    for (size_t n = 0; n <= 80; ++n) {
        SCOPED_TRACE(n);
        ForeignData data;
        data.hasDescriptor = true;
        data.descriptor.assign(n, 0);
        if (n) std::memcpy(data.descriptor.data(), whole.data(), std::min(n, whole.size()));
        // The block claims exactly its own size: our class once the id is whole.
        if (n >= 4) put32(data.descriptor, 0, static_cast<uint32_t>(n));
        data.hasEmbed = true;
        // Twenty bytes are the size field and the 16-byte class id: 19 is refused and 20 is
        // enough.
        EXPECT_EQ(n >= 20 ? TRUE : FALSE, IsOwnChartData(&data));
    }
    // The fixed seed makes a failing round come back in the next run.
    std::mt19937 rng(40);
    for (int i = 0; i < 2000; ++i) {
        ForeignData data;
        data.hasDescriptor = true;
        data.descriptor = whole;
        // The length runs from 0 to seven bytes more than the original, and any growth is zeros.
        data.descriptor.resize(rng() % (whole.size() + 8));
        for (int k = 0; k < 3 && !data.descriptor.empty(); ++k)
            data.descriptor[rng() % data.descriptor.size()] = static_cast<BYTE>(rng());
        // About half the blocks of four bytes or more get a size field from 0 to 199, which may be
        // smaller or larger than the block.
        if (data.descriptor.size() >= 4 && rng() % 2) put32(data.descriptor, 0, rng() % 200);
        data.hasEmbed = true;
        const BOOL ours = IsOwnChartData(&data);
        // A refusal needs no further check, since random bytes may spoil the block in many ways.
        // An accepted block must hold a whole class id, and it must be ours.
        if (ours) {
            ASSERT_GE(data.descriptor.size(), 20u);
            EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, GuidFromBytes(data.descriptor.data() + 4)));
        }
    }
}

// Drops the bytes as another process's embed source: refused, or opened and closed again.
void DropBytes(ImpIDropTarget* target, HWND keep, std::vector<BYTE> bytes, const std::function<void()>& pump,
               const std::function<std::vector<HWND>()>& charts) {
    ForeignData data;
    data.hasDescriptor = true;
    data.descriptor = descriptorOf(CLSID_KorboChart);
    data.hasEmbed = true;
    data.embed = std::move(bytes);
    DWORD effect = 0;
    // The descriptor is intact, so the target should take the data here; the damaged bytes matter
    // when Drop opens them.
    target->DragEnter(&data, 0, POINTL{}, &effect);
    const HRESULT hr = target->Drop(&data, MK_LBUTTON_KEY, POINTL{}, &effect);
    // Either outcome is allowed, but the result and the effect must agree: a failure that still
    // reported a copy would mislead the source.
    EXPECT_TRUE((hr == S_OK && effect == DROPEFFECT_COPY) || (hr == E_FAIL && effect == DROPEFFECT_NONE));
    EXPECT_EQ(0u, data.refs);
    // Whatever opened goes again, so that the windows do not pile up.
    for (HWND h : charts())
        if (h != keep) SendMessage(h, WM_CLOSE, 0, 0);
    // The loop walked a list returned by value, so closing windows did not disturb it. The pump
    // lets their messages run before the next drop.
    pump();
}

TEST_F(DragDrop, EmbedSourcesCutShortAreRefusedOrOpenWithoutACrash) {
    Open();
    const std::vector<BYTE> embed = EmbedBytes();
    // Which cuts raise a box cannot be told beforehand, so each box is answered with OK and none
    // is expected by name.
    kit::AcceptAllBoxes(IDOK);
    // Every length below 1024 is tried, then every 61st, which keeps the number of drops down. The
    // full length is not among them.
    for (size_t n = 0; n < embed.size(); n += (n < 1024 ? 1 : 61))
        DropBytes(target, chart, {embed.begin(), embed.begin() + static_cast<std::ptrdiff_t>(n)}, [&] { Pump(); },
                  [&] { return Charts(); });
    EXPECT_EQ(1u, Charts().size());
}

TEST_F(DragDrop, MutatedEmbedSourcesAreRefusedOrOpenWithoutACrash) {
    Open();
    const std::vector<BYTE> embed = EmbedBytes();
    kit::AcceptAllBoxes(IDOK);
    // A fixed seed again, so the same damaged files come up in each run.
    std::mt19937 rng(191);
    // Each one that still reads opens a window: a thousand keep the run short under the
    // sanitizers.
    for (int i = 0; i < 1000; ++i) {
        std::vector<BYTE> bytes = embed;
        // Four writes are made, but a position can come up twice or get the value it had, so a
        // round may change fewer than four bytes.
        for (int k = 0; k < 4; ++k) bytes[rng() % bytes.size()] = static_cast<BYTE>(rng());
        DropBytes(target, chart, std::move(bytes), [&] { Pump(); }, [&] { return Charts(); });
    }
    // Only the first chart is left: each window that a damaged file opened was closed again in
    // DropBytes.
    EXPECT_EQ(1u, Charts().size());
}

} // namespace
