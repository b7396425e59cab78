// A container inside the process drives the chart server as a container program would:
// create, embed, edit, save, close, reload, and link to a chart file.
#include "tests/ole/ole_fixture.h"

#include "core/chart_blocks.h"
#include "shell/commands.h"
#include "tests/kit/builder.h"
#include "tests/kit/embedded_chart.h"

#include <cstring>

namespace {

using kit::OleTest;

// Reads the chart bytes straight from the document on disk, without going through the server. A
// document, Obj1 storage or CONTENTS stream that cannot be opened gives an empty vector, so a
// caller must check the size before comparing bytes.
std::vector<BYTE> contentsOf(const std::string& document) {
    IStorage* root = nullptr;
    if (StgOpenStorage(document.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                       &root) != S_OK)
        return {};
    IStorage* obj = nullptr;
    std::vector<BYTE> out;
    if (root->OpenStorage("Obj1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &obj) ==
        S_OK) {
        IStream* s = nullptr;
        if (obj->OpenStream("CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) == S_OK) {
            STATSTG st;
            // Only the size is needed; STATFLAG_NONAME keeps Stat from allocating a name that
            // would have to be freed.
            s->Stat(&st, STATFLAG_NONAME);
            out.resize(static_cast<size_t>(st.cbSize));
            s->Read(out.data(), static_cast<ULONG>(out.size()), nullptr);
            s->Release();
        }
        obj->Release();
    }
    root->Release();
    return out;
}

bool called(const std::string& name) {
    // Searches the whole log, so a match tells that the call was made at some time, not when or
    // how often.
    for (const ComCall& c : ComCallLog())
        if (c.name == name) return true;
    return false;
}

std::string displayName(IMoniker* pmk) {
    IBindCtx* pbc = nullptr;
    CreateBindCtx(0, &pbc);
    char* name = nullptr;
    pmk->GetDisplayName(pbc, nullptr, &name);
    pbc->Release();
    // The name is copied before it is freed, and it goes back through the task allocator.
    std::string out = name ? name : "";
    IMalloc* m = nullptr;
    CoGetMalloc(MEMCTX_TASK, &m);
    m->Free(name);
    m->Release();
    return out;
}

TEST_F(OleTest, AContainerEmbedsEditsSavesClosesAndReloadsAChart) {
    ASSERT_TRUE(Start({"/embedding"}));
    const std::string document = Native("container.stg");
    std::vector<BYTE> saved;
    {
        kit::TestContainer c;
        ASSERT_EQ(S_OK, c.Create());
        EXPECT_EQ(1u, c.site.refs) << "the object holds the site";
        IOleClientSite* site = nullptr;
        EXPECT_EQ(S_OK, c.object->GetClientSite(&site));
        EXPECT_EQ(static_cast<IOleClientSite*>(&c.site), site);
        // GetClientSite hands out a counted reference. Without this Release the site's count could
        // not reach 0 at the end of the block.
        site->Release();
        ASSERT_EQ(S_OK, c.Embed(document));
        const HWND chart = ActiveChart();
        // The builder writes into the current chart, so the chart is selected first and its blocks
        // stay locked while cells and symbols are added.
        Chart(chart);
        LockChartBlocks();
        kit::ChartBuilder()
            .Cell(0, 0, 0, "Move the office")
            .Symbol(0, kit::SymbolSpec{4, 10, 0, 1});
        UnlockChartBlocks();
        ASSERT_EQ(S_OK, c.Save());
        saved = contentsOf(document);
        ASSERT_GE(saved.size(), 5u);
        EXPECT_EQ(0, std::memcmp(saved.data(), "KV400", 5));
        // The independent reader compares CONTENTS with what the chart writer writes.
        Chart(chart);
        MemoryStream written;
        kit::SaveEmbeddedChart(&written);
        EXPECT_EQ(saved, written.Bytes());
        kit::RecordCompoundFile(document, "container_document");
        kit::RecordEmbeddedChart("container_document", written.Bytes(), false);

        // The user closes the chart; the container then lets the object go.
        SendMessage(chart, WM_CLOSE, 0, 0);
        // The pump reports that the program goes on: the window is closed, but the container's
        // reference keeps the object alive. After ReleaseObject the same call returns true.
        EXPECT_FALSE(Pump());
        EXPECT_EQ((std::vector<std::string>{"SaveObject"}), c.site.calls);
        EXPECT_TRUE(called("CoDisconnectObject"));
        EXPECT_EQ(1, LiveFigureCount()) << "the container still holds it";
        c.ReleaseObject();
        EXPECT_EQ(0, LiveFigureCount());
        EXPECT_EQ(0u, c.site.refs) << "the freed object gave its site back";
        EXPECT_EQ(0, cObjects);
    }
    ASSERT_TRUE(Pump()) << "the embedding instance ends with its last object";
    EXPECT_EQ(0, Finish());
    EXPECT_EQ("", kit::ComLayerLeftovers());

    // A fresh program reads the chart back from the document.
    Restart();
    ASSERT_TRUE(Start({"/embedding"}));
    kit::TestContainer r;
    ASSERT_EQ(S_OK, r.Reload(document));
    const HWND chart = ActiveChart();
    ASSERT_TRUE(IsWindow(chart));
    SCHED& s = Chart(chart);
    EXPECT_GE(s.nLastLine, 0);
    Chart(chart);
    MemoryStream reread;
    kit::SaveEmbeddedChart(&reread);
    // The cell text is stored as plain bytes in the stream, so a search through the raw contents
    // finds it.
    const std::string text(reread.Bytes().begin(), reread.Bytes().end());
    EXPECT_NE(std::string::npos, text.find("Move the office")) << "the edit came back";
    // The reader fills in what a new chart left empty (a text style's face), so the exact
    // round trip is checked from the reloaded chart: saved and loaded into a third object,
    // it writes the same bytes again.
    IStorage* copy = nullptr;
    // A null name asks for a temporary compound file, so the second save leaves the container's
    // document alone.
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                     0, &copy));
    // FALSE says that this is not the storage the object was loaded from, so the save is a copy.
    ASSERT_EQ(S_OK, r.persist->Save(copy, FALSE));
    IPersistStorage* third = nullptr;
    ASSERT_EQ(S_OK, r.factory->CreateInstance(nullptr, IID_IPersistStorage,
                                              reinterpret_cast<void**>(&third)));
    ASSERT_EQ(S_OK, third->Load(copy));
    // Loading the third object made its chart the active one; the bytes written next come from it
    // and not from the reloaded chart.
    Chart(ActiveChart());
    MemoryStream again;
    kit::SaveEmbeddedChart(&again);
    EXPECT_EQ(reread.Bytes(), again.Bytes());
    third->Release();
    copy->Release();
    r.ReleaseObject();
}

TEST_F(OleTest, ALinkLoadsTheFileOnceAndFindsTheRunningChartAfterwards) {
    ChartFile("plans/move.kq4");
    ASSERT_TRUE(Start({"/embedding"}));
    kit::TestContainer c;
    IPersistFile* file = nullptr;
    ASSERT_EQ(S_OK, c.Link("c:\\plans\\move.kq4", &file));
    EXPECT_EQ(1u, Charts().size());
    char* cur = nullptr;
    EXPECT_EQ(S_OK, file->GetCurFile(&cur));
    EXPECT_STREQ("c:\\plans\\move.kq4", cur);
    // The path from GetCurFile is freed through the shared allocator, unlike the moniker name in
    // displayName, which belongs to the task allocator.
    IMalloc* shared = nullptr;
    CoGetMalloc(MEMCTX_SHARED, &shared);
    shared->Free(cur);
    shared->Release();
    IOleObject* obj = nullptr;
    ASSERT_EQ(S_OK, file->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&obj)));
    IMoniker* pmk = nullptr;
    // ONLYIFTHERE asks for a moniker without having one made, so success shows that loading the
    // file had already given the chart its name.
    ASSERT_EQ(S_OK, obj->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, &pmk));
    EXPECT_EQ("c:\\plans\\move.kq4", displayName(pmk));
    pmk->Release();
    IPersistFile* second = nullptr;
    ASSERT_EQ(S_OK, c.Link("c:\\plans\\move.kq4", &second));
    EXPECT_EQ(file, second) << "found through the running-object table";
    EXPECT_EQ(1u, Charts().size());
    // The second bind returned the same pointer with a reference of its own, so it is released
    // separately from file.
    second->Release();
    obj->Release();
    file->Release();
}

} // namespace
