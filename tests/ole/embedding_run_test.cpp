// The whole embedding sequence of a container, with one log for the site and the sinks,
// the container drawing the object as it shows it, and the update after an edit.
#include "tests/ole/ole_fixture.h"

#include "core/chart_blocks.h"
#include "ole/data_transfer.h"
#include "platform/clip.h"
#include "platform/gdi.h"
#include "platform/wmf.h"
#include "shell/program_state.h"
#include "tests/kit/builder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using kit::OleTest;

// A site and a sink writing into one log; the sink keeps the last metafile it was sent.
struct Log {
    // Site and sink both append here, so calls made through the two interfaces can be compared as
    // one ordered sequence.
    std::vector<std::string> calls;
    // Stays empty until OnDataChange brings a metafile picture that can be locked; a later one
    // replaces it.
    std::vector<uint8_t> lastPicture;
    LONG pictureWidth = 0;
};

// Lives on the test's stack, so Release only lowers the count and deletes nothing. A count of zero
// at the end shows that the object gave back as many references as it took.
struct LoggingSite final : IOleClientSite {
    Log* log;
    ULONG refs = 0;
    explicit LoggingSite(Log* l) : log(l) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT SaveObject() override {
        log->calls.push_back("SaveObject");
        return S_OK;
    }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer**) override { return E_NOTIMPL; }
    HRESULT ShowObject() override {
        log->calls.push_back("ShowObject");
        return S_OK;
    }
    HRESULT OnShowWindow(BOOL show) override {
        log->calls.push_back(show ? "OnShowWindow(TRUE)" : "OnShowWindow(FALSE)");
        return S_OK;
    }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
};

// Can be registered twice, through IOleObject::Advise for saves and the close and through
// IDataObject::DAdvise for data. Both connections raise the same count and write to the same log.
struct LoggingSink final : IAdviseSink {
    Log* log;
    ULONG refs = 0;
    explicit LoggingSink(Log* l) : log(l) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // The call is logged even when no usable picture comes with it, so the order of calls can be
    // checked apart from the content.
    void OnDataChange(FORMATETC*, STGMEDIUM* m) override {
        log->calls.push_back("OnDataChange");
        // The medium stays the caller's, so it is not released here. What the test needs later is
        // taken out while the memory is locked.
        if (m && m->tymed == TYMED_MFPICT && m->hGlobal) {
            if (const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(m->hGlobal))) {
                log->lastPicture = MetafilePictToPlaceableWmf(*pict);
                log->pictureWidth = pict->xExt;
                GlobalUnlock(m->hGlobal);
            }
        }
    }
    // View changes and renames leave no entry, so an expected list of calls says nothing about
    // them.
    void OnViewChange(DWORD, LONG) override {}
    void OnRename(IMoniker*) override {}
    void OnSave() override { log->calls.push_back("OnSave"); }
    void OnClose() override { log->calls.push_back("OnClose"); }
};

// An lindex of -1 asks for the whole content and not for one page or part of it.
FORMATETC formatOf(UINT cf, DWORD tymed) {
    FORMATETC f;
    f.cfFormat = cf;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = tymed;
    return f;
}

// The container shows the object: its metafile played into a white picture of its size at
// 96 pixels an inch. How many pixels are not white.
int drawnInk(IDataObject* data) {
    FORMATETC f = formatOf(CF_METAFILEPICT, TYMED_MFPICT);
    STGMEDIUM m;
    // -1 keeps a refused picture apart from a blank one, which gives 0; a test for more than 0
    // fails on both.
    if (data->GetData(&f, &m) != S_OK) return -1;
    const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(m.hGlobal));
    // The extents are in hundredths of a millimetre, 2540 to the inch. A picture 27940 by 21590,
    // 11 by 8.5 inches, becomes 1056 by 816 pixels. Multiplying before dividing keeps the fraction
    // of an inch.
    const int w = pict->xExt * 96 / 2540, h = pict->yExt * 96 / 2540;
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(dc, bmp);
    // A new bitmap's content is not defined, so it is painted white first; what is not white
    // afterwards came from the metafile.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    const std::vector<uint8_t> bits = MetaFileBytes(pict->hMF);
    PlayMetaFileInto(dc, bits.data(), bits.size(), RECT{0, 0, w, h});
    GlobalUnlock(m.hGlobal);
    // This gives up the metafile along with the memory, so it must come after the drawing and the
    // unlock.
    ReleaseStgMedium(&m);
    int ink = 0;
    // Every second pixel both ways is read, a quarter of the picture, so the result is a sample to
    // compare with zero and not an exact area. The mask drops the top byte, so a failed GetPixel,
    // 0xFFFFFFFF, counts as white.
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return ink;
}

TEST_F(OleTest, TheWholeEmbeddingRunReachesTheContainerInOrder) {
    ASSERT_TRUE(Start({"/embedding"}));
    Log log;
    LoggingSite site(&log);
    LoggingSink sink(&log);
    IClassFactory* factory = Factory();
    ASSERT_NE(nullptr, factory);
    IOleObject* object = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&object)));
    factory->Release();
    ASSERT_EQ(S_OK, object->SetClientSite(&site));
    DWORD conn = 0;
    ASSERT_EQ(S_OK, object->Advise(&sink, &conn));
    ASSERT_EQ(S_OK, object->SetHostNames("Report Writer", "Quarterly.doc"));
    IPersistStorage* persist = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist)));
    IStorage* doc = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &doc));
    // A storage object must get its storage from InitNew or Load before it can be saved; the Save
    // further down writes to this same doc.
    ASSERT_EQ(S_OK, persist->InitNew(doc));
    IDataObject* data = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)));
    FORMATETC pictureFormat = formatOf(CF_METAFILEPICT, TYMED_MFPICT);
    DWORD dconn = 0;
    // The same sink now has a second connection. Making it sends no picture at once: the expected
    // log has ShowObject as its first entry.
    ASSERT_EQ(S_OK, data->DAdvise(&pictureFormat, 0, &sink, &dconn));
    ASSERT_EQ(S_OK, object->DoVerb(-2, nullptr, &site, 0, HWND{}, nullptr));
    // A title, so that the drawn object has ink.
    const HWND chart = Charts()[0];
    // The builder writes into the current chart, so the chart is made current and its blocks are
    // locked first; the two are undone in reverse order.
    Chart(chart);
    LockChartBlocks();
    kit::ChartBuilder().Cell(0, 0, 0, "Quarterly review");
    UnlockChartBlocks();
    UnlockCurrentChart();
    IEnumFORMATETC* e = nullptr;
    ASSERT_EQ(S_OK, data->EnumFormatEtc(1, &e));
    FORMATETC f;
    ULONG n = 0;
    int offered = 0;
    // Next answers something other than S_OK at the end of the list. A format that is offered must
    // also be delivered, so GetData is tried on each.
    while (e->Next(1, &f, &n) == S_OK) {
        STGMEDIUM m;
        EXPECT_EQ(S_OK, data->GetData(&f, &m)) << f.cfFormat;
        ReleaseStgMedium(&m);
        ++offered;
    }
    e->Release();
    EXPECT_EQ(4, offered);
    EXPECT_GT(drawnInk(data), 0) << "ink where the chart has its texts";
    ASSERT_EQ(S_OK, persist->Save(doc, TRUE));
    // A null storage tells the object to go on with the one it already has.
    ASSERT_EQ(S_OK, persist->SaveCompleted(nullptr));
    ASSERT_EQ(S_OK, object->Close(OLECLOSE_SAVEIFDIRTY));
    // Taken after Close returns, so that the search below sees only the COM calls made while
    // messages are pumped.
    const size_t calls = ComCallLog().size();
    for (int i = 0; i < 5 && !quit; ++i) Pump();
    // The comparison is exact: a missing, extra or misplaced call fails. The picture goes out
    // before the last SaveObject, and OnClose comes last.
    EXPECT_EQ((std::vector<std::string>{"ShowObject", "OnShowWindow(TRUE)", "OnSave", "SaveObject", "OnSave",
                                        "OnDataChange", "SaveObject", "OnClose"}),
              log.calls);
    bool disconnected = false;
    for (size_t i = calls; i < ComCallLog().size(); ++i) disconnected |= ComCallLog()[i].name == "CoDisconnectObject";
    EXPECT_TRUE(disconnected);
    data->Release();
    persist->Release();
    object->Release();
    doc->Release();
    // The container's references are gone only now, so the object and then the instance can end in
    // these rounds.
    for (int i = 0; i < 5 && !quit; ++i) Pump();
    EXPECT_EQ(0, LiveFigureCount());
    EXPECT_EQ(0, cObjects);
    // The test calls neither Unadvise, DUnadvise nor SetClientSite(nullptr), so these zeros show
    // that the object let go of the site and of both connections itself.
    EXPECT_EQ(0u, site.refs);
    EXPECT_EQ(0u, sink.refs);
    EXPECT_TRUE(quit) << "the embedding instance ends";
    EXPECT_EQ(0, Finish());
}

TEST_F(OleTest, AnEditedObjectSendsItsNewPictureWhenItsWindowCloses) {
    ASSERT_TRUE(Start({"/embedding"}));
    Log log;
    LoggingSink sink(&log);
    IClassFactory* factory = Factory();
    IDataObject* data = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IDataObject, reinterpret_cast<void**>(&data)));
    // Keeps the server running while its only window closes, so that the results can still be
    // looked at; the matching unlock is near the end.
    factory->LockServer(TRUE);
    FORMATETC pictureFormat = formatOf(CF_METAFILEPICT, TYMED_MFPICT);
    DWORD conn = 0;
    ASSERT_EQ(S_OK, data->DAdvise(&pictureFormat, 0, &sink, &conn));
    const HWND chart = Charts()[0];
    Chart(chart);
    LockChartBlocks();
    kit::ChartBuilder().Cell(0, 0, 0, "Renewed lease");
    UnlockChartBlocks();
    UnlockCurrentChart();
    IOleObject* object = nullptr;
    ASSERT_EQ(S_OK, data->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)));
    EXPECT_EQ(S_OK, object->Update());
    // Update answers S_OK, yet the object still does not call itself up to date.
    EXPECT_EQ(S_FALSE, object->IsUpToDate());
    SendMessage(chart, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_FALSE(log.lastPicture.empty()) << "OnDataChange with the metafile";
    const std::filesystem::path wmf = Native("update.wmf"), svg = Native("update.svg");
    {
        // The inner block closes the stream at its end, so the file is complete on disk before the
        // converter reads it.
        std::ofstream out(wmf, std::ios::binary);
        out.write(reinterpret_cast<const char*>(log.lastPicture.data()),
                  static_cast<std::streamsize>(log.lastPicture.size()));
    }
    // The conversion turns the metafile's text records into readable text. The quotes keep a path
    // with spaces as one argument of the shell.
    const std::string command = "wmf2svg -o '" + svg.string() + "' '" + wmf.string() + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("Renewed lease")) << "the new cell in the picture";
    // The sink is on the stack, so its connection ends before the test returns.
    data->DUnadvise(conn);
    object->Release();
    data->Release();
    factory->LockServer(FALSE);
    factory->Release();
    for (int i = 0; i < 5 && !quit; ++i) Pump();
    EXPECT_EQ(0, LiveFigureCount());
}

} // namespace
