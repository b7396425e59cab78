// The chart as data: the offered formats and their enumerator, each format rendered,
// written into a caller's medium and loaded back, and the data-advise connections.
#include "tests/ole/ole_fixture.h"

#include "core/chart_blocks.h"
#include "core/messages.h"
#include "ole/data_transfer.h"
#include "ole/task_report.h"
#include "platform/clip.h"
#include "platform/gdi.h"
#include "platform/wmf.h"
#include "render/output.h"
#include "shell/commands.h"
#include "tests/kit/builder.h"
#include "tests/kit/message_expect.h"

#include <cstring>

namespace {

using kit::OleTest;

// The tymed may be a mask of several media. An lindex of -1 asks for the whole of the aspect, not
// one page or part.
FORMATETC formatOf(UINT cf, DWORD tymed, DWORD aspect = DVASPECT_CONTENT) {
    FORMATETC f;
    f.cfFormat = cf;
    f.dwAspect = aspect;
    f.lindex = -1;
    f.tymed = tymed;
    return f;
}

std::vector<BYTE> blockBytes(HGLOBAL h) {
    // GlobalSize can be larger than the size asked for at allocation, so the tests read text
    // blocks as strings up to their zero and do not compare whole blocks.
    std::vector<BYTE> out(GlobalSize(h));
    if (const void* p = GlobalLock(h)) {
        std::memcpy(out.data(), p, out.size());
        GlobalUnlock(h);
    }
    return out;
}

std::vector<BYTE> streamBytes(IStream* s) {
    std::vector<BYTE> out;
    // A stream that was just written stands at its end, so it is rewound before reading. The loop
    // leaves it at the end again, and a caller that wants to parse it must seek back.
    s->Seek(0, STREAM_SEEK_SET, nullptr);
    BYTE buf[512];
    ULONG n = 0;
    while (s->Read(buf, sizeof buf, &n) == S_OK && n) out.insert(out.end(), buf, buf + n);
    return out;
}

std::vector<BYTE> contentsOf(IStorage* stg) {
    IStream* s = nullptr;
    if (stg->OpenStream("CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) != S_OK) return {};
    std::vector<BYTE> out = streamBytes(s);
    s->Release();
    return out;
}

class DataTransfer : public OleTest {
  protected:
    // The first chart, its object and its data object; a saved chart has a file moniker.
    void Open(bool saved = false) {
        if (saved) {
            // The file has to exist before the program starts, since its path is given on the
            // command line.
            const std::string path = ChartFile("plans/move.kq4");
            ASSERT_TRUE(Start({path}));
        } else {
            ASSERT_TRUE(Start());
        }
        chart = Charts()[0];
        fig = GetChartFigure(chart);
        ASSERT_NE(nullptr, fig);
        // A borrowed pointer: no reference is taken, and the data object goes with its figure. A
        // test that uses it after the window has closed must hold the figure itself.
        data = fig->m_pDataObject;
    }
    // A cell text in the first line, so that the report has a line in use.
    void Cell(const std::string& text) {
        Chart(chart);
        LockChartBlocks();
        kit::ChartBuilder().Cell(0, 0, 0, text);
        UnlockChartBlocks();
    }
    HWND chart;
    Figure* fig = nullptr;
    IDataObject* data = nullptr;
};

TEST_F(DataTransfer, TheEnumeratorWalksItsOwnCopyOfTheEntries) {
    Open();
    ImpIEnumFORMATETC* e = NewFormatEnumerator(fig, rgOfferedFormats.data(), 6);
    ASSERT_NE(nullptr, e);
    // A new enumerator starts with a count of zero, so this first reference is the caller's, and
    // the single Release at the end of the test frees it.
    e->AddRef();
    FORMATETC got[10];
    ULONG n = 99;
    // Ten are asked for and six are there: S_FALSE reports the shortfall, yet the six are
    // delivered and counted. The 99 put in n beforehand shows that the count is really written.
    EXPECT_EQ(S_FALSE, e->Next(10, got, &n));
    EXPECT_EQ(6u, n);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rgOfferedFormats[static_cast<size_t>(i)].cfFormat, got[i].cfFormat);
    EXPECT_EQ(S_FALSE, e->Next(1, got, &n));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(S_OK, e->Reset());
    EXPECT_EQ(S_OK, e->Skip(6)) << "a skip to the very end succeeds";
    EXPECT_EQ(S_FALSE, e->Next(1, got, &n));
    EXPECT_EQ(S_OK, e->Reset());
    // Neither this call nor the skip past the end moves the cursor, which is why it still reads 0
    // two lines on.
    EXPECT_EQ(S_FALSE, e->Next(1, nullptr, &n)) << "no array";
    EXPECT_EQ(S_FALSE, e->Skip(7));
    EXPECT_EQ(0u, e->m_iCur) << "a failed skip leaves the cursor";
    // The count pointer may be null. This call moves the cursor to 2, and the clone takes over
    // that position, so its first entry is the one at index 2.
    EXPECT_EQ(S_OK, e->Next(2, got, nullptr));
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(S_OK, e->Clone(&clone));
    ASSERT_EQ(S_OK, clone->Next(1, got, &n));
    EXPECT_EQ(rgOfferedFormats[2].cfFormat, got[0].cfFormat) << "the clone goes on at the third";
    FailEnumeratorAllocation(1);
    IEnumFORMATETC* none = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, e->Clone(&none));
    EXPECT_EQ(nullptr, none);
    // The chart closes; the enumerators still hold its object.
    const ULONG refs = fig->m_cRef;
    EXPECT_EQ(refs, 3u) << "the window's and the two enumerators'";
    SendMessage(chart, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(1, LiveFigureCount());
    // The clone still answers after the window is gone, because it reads its own copy of the
    // entries and its reference keeps the figure alive. The last of the two releases below frees
    // the figure.
    ASSERT_EQ(S_OK, clone->Next(1, got, &n));
    clone->Release();
    e->Release();
    EXPECT_EQ(0, LiveFigureCount());
}

TEST_F(DataTransfer, QueryGetDataAndEnumFormatEtcOfferFourFormatsOrSixWithAFile) {
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "unsaved");
        // The first pass left a program running, so it is restarted before Open starts another one
        // with the file.
        if (saved) Restart();
        Open(saved);
        const HRESULT withFile = saved ? S_OK : S_FALSE;
        // A mask is accepted when it contains the offered medium: text as HGLOBAL or ISTREAM
        // passes, text as ISTREAM alone does not. A wrong aspect is refused even when format and
        // medium fit.
        const struct {
            FORMATETC f;
            HRESULT want;
        } cases[] = {
            {formatOf(cfLinkSource, TYMED_ISTREAM), withFile},
            {formatOf(cfLinkSrcDescriptor, TYMED_HGLOBAL), withFile},
            {formatOf(cfEmbedSource, TYMED_ISTORAGE), S_OK},
            {formatOf(cfEmbedSource, TYMED_HGLOBAL), S_FALSE},
            {formatOf(cfObjectDescriptor, TYMED_HGLOBAL), S_OK},
            {formatOf(CF_METAFILEPICT, TYMED_MFPICT), S_OK},
            {formatOf(CF_TEXT, TYMED_ISTREAM), S_FALSE},
            {formatOf(CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM), S_OK},
            {formatOf(CF_TEXT, TYMED_HGLOBAL, DVASPECT_ICON), S_FALSE},
            {formatOf(cfFileName, TYMED_HGLOBAL), S_FALSE},
        };
        for (const auto& c : cases) {
            FORMATETC f = c.f;
            EXPECT_EQ(c.want, data->QueryGetData(&f)) << f.cfFormat << " " << f.tymed;
        }
        IEnumFORMATETC* e = nullptr;
        // The direction 1 is DATADIR_GET, the formats that can be read from the object.
        ASSERT_EQ(S_OK, data->EnumFormatEtc(1, &e));
        FORMATETC got[8];
        ULONG n = 0;
        e->Next(8, got, &n);
        e->Release();
        ASSERT_EQ(saved ? 6u : 4u, n);
        // The two link formats stand last, so the list of an unsaved chart is simply the first
        // four entries of the same order.
        const UINT order[] = {cfEmbedSource, cfObjectDescriptor, CF_METAFILEPICT, CF_TEXT, cfLinkSrcDescriptor,
                              cfLinkSource};
        for (ULONG i = 0; i < n; ++i) EXPECT_EQ(order[i], got[i].cfFormat);
        FailEnumeratorAllocation(1);
        // The data object reports a failed allocation as E_FAIL, whereas the enumerator's own
        // Clone answers E_OUTOFMEMORY.
        EXPECT_EQ(E_FAIL, data->EnumFormatEtc(1, &e));
        FORMATETC out;
        EXPECT_EQ(DATA_S_SAMEFORMATETC, data->GetCanonicalFormatEtc(&got[0], &out));
    }
}

TEST_F(DataTransfer, TheMetafilePictureHasTheChartsTrueSizeAndPlays) {
    Open();
    Cell("Move the office");
    // Width and height are in inches and the expected extents in hundredths of a millimetre, 2540
    // to the inch: 11 gives 27940, 8.5 gives 21590, 17 gives 43180 and 22 gives 55880.
    const struct {
        double w, h;
        LONG x, y;
    } sizes[] = {{11, 8.5, 27940, 21590}, {17, 22, 43180, 55880}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.w);
        SCHED& s = Chart(chart);
        s.dChartWidth = c.w;
        s.dChartHeight = c.h;
        UnlockCurrentChart();
        // With no chart selected, GetData has to select the figure's own chart for drawing and
        // then restore the empty selection, which the check after the call confirms.
        hwndCurrentChart = HWND{};
        FORMATETC f = formatOf(CF_METAFILEPICT, TYMED_MFPICT);
        STGMEDIUM m;
        ASSERT_EQ(S_OK, data->GetData(&f, &m));
        EXPECT_EQ(HWND{}, hwndCurrentChart) << "the selection is put back";
        EXPECT_EQ(OUT_SCREEN, nOutputKind);
        ASSERT_EQ(TYMED_MFPICT, m.tymed);
        const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(m.hGlobal));
        ASSERT_NE(nullptr, pict);
        // In this mapping mode xExt and yExt give the picture's suggested size in hundredths of a
        // millimetre, so they can be compared with the chart's size directly.
        EXPECT_EQ(MM_ANISOTROPIC, pict->mm);
        EXPECT_EQ(c.x, pict->xExt);
        EXPECT_EQ(c.y, pict->yExt);
        EXPECT_FALSE(MetafilePictToPlaceableWmf(*pict).empty());
        const std::vector<uint8_t> bits = MetaFileBytes(pict->hMF);
        // The header of a metafile takes 18 bytes; anything beyond it is records.
        EXPECT_GT(bits.size(), 18u);
        HDC dc = CreateCompatibleDC(HDC{});
        EXPECT_TRUE(PlayMetaFile(dc, pict->hMF));
        DeleteDC(dc);
        // The block is unlocked before the medium is released, because ReleaseStgMedium frees both
        // the block and the metafile named in it.
        GlobalUnlock(m.hGlobal);
        ReleaseStgMedium(&m);
    }
}

TEST_F(DataTransfer, APictureBlockThatCannotBeHadIsToldAndLeavesNoMetafile) {
    Open();
    const int blocks = MemLiveBlocks();
    FailPictureBlockAllocation(1);
    // The message appears during GetData, so the expectation has to be in place before the call.
    kit::ExpectMessage(45, kit::Icon::Plain, chart);
    FORMATETC f = formatOf(CF_METAFILEPICT, TYMED_MFPICT);
    STGMEDIUM m;
    EXPECT_EQ(STG_E_MEDIUMFULL, data->GetData(&f, &m));
    // An empty medium tells the caller that there is nothing to release. Together with the null
    // hMetafileClip and the unchanged block count it shows that the failed call kept nothing.
    EXPECT_EQ(TYMED_NULL, m.tymed);
    EXPECT_EQ(HMETAFILE{}, hMetafileClip);
    EXPECT_EQ(blocks, MemLiveBlocks());
    EXPECT_EQ(OUT_SCREEN, nOutputKind);
}

TEST_F(DataTransfer, TheTextIsTheTaskReportAndAChartWithoutLinesHasNone) {
    Open();
    const int blocks = MemLiveBlocks();
    FORMATETC f = formatOf(CF_TEXT, TYMED_HGLOBAL);
    STGMEDIUM m;
    // An empty report gives the same code as a medium that could not be allocated, so a caller
    // cannot tell the two apart from the result.
    EXPECT_EQ(STG_E_MEDIUMFULL, data->GetData(&f, &m)) << "no line in use";
    EXPECT_EQ(blocks, MemLiveBlocks()) << "the report block is freed";
    EXPECT_EQ(HGLOBAL{}, hReportText);
    // The accented letter is one byte, E9, and has to come through the report unchanged. The space
    // after it also ends the hex escape in the literal.
    Cell("Caf\xE9 opening");
    ASSERT_EQ(S_OK, data->GetData(&f, &m));
    ASSERT_EQ(TYMED_HGLOBAL, m.tymed);
    const std::vector<BYTE> bytes = blockBytes(m.hGlobal);
    const std::string text(reinterpret_cast<const char*>(bytes.data()));
    EXPECT_NE(std::string::npos, text.find("Caf\xE9 opening"));
    ReleaseStgMedium(&m);
}

TEST_F(DataTransfer, TheEmbedSourceLoadsIntoAnEqualChartAndAFailedWriteLeavesNothing) {
    Open();
    Cell("Pack the archive");
    FORMATETC f = formatOf(cfEmbedSource, TYMED_ISTORAGE);
    STGMEDIUM m;
    ASSERT_EQ(S_OK, data->GetData(&f, &m));
    ASSERT_EQ(TYMED_ISTORAGE, m.tymed);
    const std::vector<BYTE> written = contentsOf(m.pstg);
    EXPECT_EQ(0, std::memcmp(written.data(), "KV400", 5));

    // Loaded into a second chart through SetData, it writes the same chart file back.
    Command(CMD_NEW);
    Pump();
    Figure* other = GetChartFigure(ActiveChart());
    ASSERT_NE(nullptr, other);
    ASSERT_NE(fig, other);
    // TRUE passes ownership of the storage to SetData, so the test does not release m itself and
    // can use it again further down.
    ASSERT_EQ(S_OK, other->m_pDataObject->SetData(&f, &m, TRUE));
    EXPECT_EQ(TYMED_NULL, m.tymed) << "released";
    FORMATETC text = formatOf(CF_TEXT, TYMED_HGLOBAL);
    STGMEDIUM a, b;
    ASSERT_EQ(S_OK, data->GetData(&text, &a));
    ASSERT_EQ(S_OK, other->m_pDataObject->GetData(&text, &b));
    const std::vector<BYTE> ta = blockBytes(a.hGlobal), tb = blockBytes(b.hGlobal);
    // The blocks are compared as strings because bytes after the terminating zero are not part of
    // the report.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ta.data())), std::string(reinterpret_cast<const char*>(tb.data())))
        << "an equal chart reports the same";
    EXPECT_NE(std::string::npos, std::string(reinterpret_cast<const char*>(tb.data())).find("Pack the archive"));
    ReleaseStgMedium(&a);
    ReleaseStgMedium(&b);

    const int live = ComLiveObjects();
    // Here the temporary storage is created and then its stream fails, so the storage has to be
    // given back. The next fault strikes one step earlier, when the storage itself is created.
    ComFailNext(ComFault::Stream, 1);
    EXPECT_EQ(STG_E_MEDIUMFULL, data->GetData(&f, &m));
    EXPECT_EQ(live, ComLiveObjects()) << "the temporary storage is released";
    ComFailNext(ComFault::Storage, 1);
    EXPECT_EQ(STG_E_MEDIUMFULL, data->GetData(&f, &m));
}

TEST_F(DataTransfer, TheDescriptorsAndTheLinkSourceNameTheChartsFile) {
    Open(true);
    SCHED& s = Chart(chart);
    s.dChartWidth = 11;
    s.dChartHeight = 8.5;
    // The name is copied into a string while the chart is still locked, so the comparison below
    // does not depend on the chart's own memory.
    const std::string name = static_cast<const char*>(s.m_pMonikerDisplayName);
    UnlockCurrentChart();
    for (UINT cf : {cfObjectDescriptor, cfLinkSrcDescriptor}) {
        FORMATETC f = formatOf(cf, TYMED_HGLOBAL);
        STGMEDIUM m;
        ASSERT_EQ(S_OK, data->GetData(&f, &m));
        const std::vector<BYTE> block = blockBytes(m.hGlobal);
        ObjectDescriptorFields d;
        ASSERT_TRUE(ReadObjectDescriptor(block.data(), block.size(), &d));
        EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, d.clsid));
        EXPECT_EQ(27940, d.sizel.cx);
        EXPECT_EQ(21590, d.sizel.cy);
        EXPECT_EQ(0x220u, d.dwStatus);
        EXPECT_EQ("Korbo Schedule", d.fullUserType);
        EXPECT_EQ(name, d.srcOfCopy);
        ReleaseStgMedium(&m);
    }
    FORMATETC f = formatOf(cfLinkSource, TYMED_ISTREAM);
    STGMEDIUM m;
    ASSERT_EQ(S_OK, data->GetData(&f, &m));
    ASSERT_EQ(TYMED_ISTREAM, m.tymed);
    const std::vector<BYTE> link = streamBytes(m.pstm);
    IMoniker* pmk = nullptr;
    // streamBytes left the stream at its end. The moniker is loaded from the start, and
    // ReadClassStm then goes on where the moniker stopped, so these two calls cannot change
    // places.
    m.pstm->Seek(0, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(S_OK, OleLoadFromStream(m.pstm, IID_IMoniker, reinterpret_cast<void**>(&pmk)));
    CLSID cls;
    EXPECT_EQ(S_OK, ReadClassStm(m.pstm, &cls));
    EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, cls)) << "the class follows the moniker";
    pmk->Release();
    ReleaseStgMedium(&m);

    // The same into the caller's own medium.
    STGMEDIUM here;
    // The medium goes in empty and comes back with a stream that the caller releases. An embed
    // source is different: without a storage from the caller, GetDataHere answers
    // STG_E_WRITEFAULT.
    EXPECT_EQ(S_OK, data->GetDataHere(&f, &here));
    EXPECT_EQ(link, streamBytes(here.pstm));
    ReleaseStgMedium(&here);
}

TEST_F(DataTransfer, AnUnsavedChartHasNoLinkSource) {
    Open();
    FORMATETC f = formatOf(cfLinkSource, TYMED_ISTREAM);
    STGMEDIUM m;
    EXPECT_EQ(DV_E_FORMATETC, data->GetData(&f, &m));
    EXPECT_EQ(DV_E_FORMATETC, data->GetDataHere(&f, &m));
}

TEST_F(DataTransfer, GetDataHereWritesIntoTheCallersStorageOnly) {
    Open();
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
    IStorage* sub = nullptr;
    // The chart is written into a substorage of a larger file, as a container would keep it.
    ASSERT_EQ(S_OK, root->CreateStorage("Obj1", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub));
    FORMATETC embed = formatOf(cfEmbedSource, TYMED_ISTORAGE);
    STGMEDIUM m;
    m.tymed = TYMED_ISTORAGE;
    m.pstg = sub;
    EXPECT_EQ(S_OK, data->GetDataHere(&embed, &m));
    EXPECT_FALSE(contentsOf(sub).empty());
    // The storage stays the caller's after GetDataHere, so it is released by hand, before the root
    // it belongs to.
    sub->Release();
    root->Release();

    STGMEDIUM empty;
    EXPECT_EQ(STG_E_WRITEFAULT, data->GetDataHere(&embed, &empty)) << "no storage";
    IStorage* readOnly = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &readOnly));
    // The storage is opened for reading and writing; the write is refused because of this fault,
    // set after the storage was made so that it strikes the stream.
    ComFailNext(ComFault::Stream, 1);
    STGMEDIUM failing;
    failing.tymed = TYMED_ISTORAGE;
    failing.pstg = readOnly;
    EXPECT_EQ(STG_E_WRITEFAULT, data->GetDataHere(&embed, &failing)) << "no stream";
    readOnly->Release();
    for (FORMATETC other : {formatOf(CF_TEXT, TYMED_HGLOBAL), formatOf(CF_METAFILEPICT, TYMED_MFPICT)}) {
        STGMEDIUM n;
        EXPECT_EQ(DV_E_FORMATETC, data->GetDataHere(&other, &n));
    }
}

TEST_F(DataTransfer, SetDataTakesOnlyAnEmbedSourceStorageAndReleasesTheMediumOnce) {
    Open();
    // Makes a temporary storage, with a CONTENTS stream holding the tag when asked. The one
    // reference passes to the caller, and the stream is released before the storage is handed out.
    auto storage = [](bool withContents, const std::vector<char>& tag) {
        IStorage* stg = nullptr;
        StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg);
        if (withContents) {
            IStream* s = nullptr;
            stg->CreateStream("CONTENTS", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
            s->Write(tag.data(), static_cast<ULONG>(tag.size()), nullptr);
            s->Release();
        }
        return stg;
    };
    const std::vector<char> kOld = {'K', 'V', '3', '0', ' ', 0, 0, 0};
    // Taken before any storage is made. The check at the end of each round finds a storage that
    // was left behind as well as one released wrongly.
    const int live = ComLiveObjects();
    const struct {
        const char* what;
        UINT cf;
        DWORD tymed;
        bool contents;
        std::vector<char> tag;
        bool releasedAtOnce; // a refusal before anything is looked at keeps the medium
    } cases[] = {
        {"a storage and a global block", 0, TYMED_ISTORAGE | TYMED_HGLOBAL, true, kOld, false},
        {"another format", CF_TEXT, TYMED_ISTORAGE, true, kOld, false},
        {"no CONTENTS", 0, TYMED_ISTORAGE, false, {}, true},
        {"an old version's tag", 0, TYMED_ISTORAGE, true, kOld, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (BOOL release : {FALSE, TRUE}) {
            // A zero in the table stands for cfEmbedSource.
            FORMATETC f = formatOf(c.cf ? c.cf : cfEmbedSource, c.tymed);
            STGMEDIUM m;
            m.tymed = c.tymed;
            m.pstg = storage(c.contents, c.tag);
            // The reader is reached only when the request is accepted and CONTENTS is there, so
            // the old tag brings up a box. A missing stream is refused without one.
            const bool read = c.releasedAtOnce && c.contents;
            if (read) kit::ExpectBox(kit::Box().text("Problem reading file"));
            EXPECT_EQ(DV_E_FORMATETC, data->SetData(&f, &m, release));
            // The medium is taken over only if the caller passed TRUE and the request itself was
            // acceptable. In the "no CONTENTS" row TRUE leaves pstg null, while FALSE leaves the
            // storage for the test to release.
            const bool released = release && c.releasedAtOnce;
            EXPECT_EQ(released, m.pstg == nullptr);
            if (!released) m.pstg->Release();
            EXPECT_EQ(live, ComLiveObjects());
        }
    }
}

TEST_F(DataTransfer, TheDataAdviseConnectionsGoThroughTheHolder) {
    Open();
    kit::RecordingSink sink;
    FORMATETC f = formatOf(CF_METAFILEPICT, TYMED_MFPICT);
    EXPECT_EQ(E_FAIL, data->DUnadvise(1)) << "no holder yet";
    IEnumSTATDATA* e = nullptr;
    EXPECT_EQ(E_FAIL, data->EnumDAdvise(&e));
    ComFailNext(ComFault::Holder, 1);
    DWORD conn = 0;
    EXPECT_EQ(E_OUTOFMEMORY, data->DAdvise(&f, 0, &sink, &conn));
    // The pointer stays null after the failure, so the next DAdvise tries again to create the
    // holder and succeeds.
    EXPECT_EQ(nullptr, fig->m_pDataAdviseHolder);
    ASSERT_EQ(S_OK, data->DAdvise(&f, 0, &sink, &conn));
    EXPECT_NE(0u, conn);
    EXPECT_EQ(OLE_E_NOCONNECTION, data->DUnadvise(conn + 100));
    // The sink is a local of this test, so the connection is taken off before the sink goes out of
    // scope.
    EXPECT_EQ(S_OK, data->DUnadvise(conn));
}

TEST_F(DataTransfer, AnObjectWhoseWindowIsGoneAnswersWithoutAChart) {
    Open();
    // Closing the window drops the window's reference. This one keeps the figure, and with it the
    // borrowed data pointer, usable until the end of the test.
    fig->AddRef();
    SendMessage(chart, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(1, LiveFigureCount());
    for (FORMATETC f : {formatOf(cfEmbedSource, TYMED_ISTORAGE), formatOf(CF_TEXT, TYMED_HGLOBAL)}) {
        STGMEDIUM m;
        EXPECT_EQ(DV_E_FORMATETC, data->GetData(&f, &m));
        EXPECT_EQ(DV_E_FORMATETC, data->GetDataHere(&f, &m));
        EXPECT_EQ(S_OK, data->QueryGetData(&f)) << "the four formats of every chart";
    }
    FORMATETC link = formatOf(cfLinkSource, TYMED_ISTREAM);
    EXPECT_EQ(S_FALSE, data->QueryGetData(&link));
    FORMATETC embed = formatOf(cfEmbedSource, TYMED_ISTORAGE);
    STGMEDIUM m;
    m.tymed = TYMED_ISTORAGE;
    StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &m.pstg);
    EXPECT_EQ(DV_E_FORMATETC, data->SetData(&embed, &m, TRUE));
    // With TRUE the storage is consumed even though the call fails, so releasing it here as well
    // would be once too often.
    EXPECT_EQ(nullptr, m.pstg) << "the medium is still released";
    SIZEL size;
    EXPECT_EQ(E_FAIL, fig->m_pOleObject->GetExtent(DVASPECT_CONTENT, &size));
    IDataObject* clip = nullptr;
    EXPECT_EQ(E_FAIL, fig->m_pOleObject->GetClipboardData(0, &clip));
    fig->Release();
}

} // namespace
