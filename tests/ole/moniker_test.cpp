// The chart's file moniker and running registration, and the moniker operations of the
// OLE object.
#include "tests/ole/ole_fixture.h"

#include "shell/commands.h"
#include "tests/kit/file_dialogs.h"

#include <algorithm>

namespace {

using kit::OleTest;

// The name comes from the task allocator and belongs to the caller, so it is copied and then freed
// through that allocator. This matters because the tests count the allocator's blocks. Without a
// name the result is empty, and IMalloc::Free accepts null.
std::string displayName(IMoniker* pmk) {
    IBindCtx* pbc = nullptr;
    CreateBindCtx(0, &pbc);
    char* name = nullptr;
    pmk->GetDisplayName(pbc, nullptr, &name);
    pbc->Release();
    std::string out = name ? name : "";
    IMalloc* m = nullptr;
    CoGetMalloc(MEMCTX_TASK, &m);
    m->Free(name);
    m->Release();
    return out;
}

// The caller owns the reference and must release it; null comes back when no moniker could be
// made.
IMoniker* fileMoniker(const std::string& path) {
    IMoniker* pmk = nullptr;
    CreateFileMoniker(path.c_str(), &pmk);
    return pmk;
}

// Asks with a fresh moniker for the path, so a match rests on the path and not on sharing the
// chart's own moniker object. S_OK means registered, S_FALSE not.
HRESULT running(const std::string& path) {
    IMoniker* pmk = fileMoniker(path);
    const HRESULT hr = pmk->IsRunning(nullptr, nullptr, nullptr);
    pmk->Release();
    return hr;
}

TEST_F(OleTest, SaveAsRevokesTheOldRegistrationBeforeItMakesTheNew) {
    std::filesystem::create_directories(DriveC() / "plans");
    ASSERT_TRUE(Start());
    const HWND chart = Charts()[0];
    Figure* fig = GetChartFigure(chart);
    kit::RecordingSink sink;
    // The holder is put into the figure by hand, so that the sink hears the renames without going
    // through the object's Advise.
    fig->m_pOleAdviseHolder = nullptr;
    ASSERT_EQ(S_OK, CreateOleAdviseHolder(&fig->m_pOleAdviseHolder));
    DWORD conn = 0;
    fig->m_pOleAdviseHolder->Advise(&sink, &conn);
    // The baseline is taken before the first save, when the chart has no display name yet. One
    // name held gives one block more.
    const int taskBlocks = ComAllocatorBlocks(MEMCTX_TASK);

    kit::ExpectSaveDialog("Save Chart File", Native("plans/a.kq4"));
    Command(CMD_SAVECHARTAS);
    SCHED* s = &Chart(chart);
    // Copied, because the second save puts another name into the same field.
    const std::string a = s->szFileName;
    const int32_t first = s->m_dwRegROT;
    EXPECT_NE(0, first);
    EXPECT_EQ(S_OK, running(a));
    EXPECT_EQ(taskBlocks + 1, ComAllocatorBlocks(MEMCTX_TASK)) << "the display name";

    kit::ExpectSaveDialog("Save Chart File", Native("plans/b.kq4"));
    Command(CMD_SAVECHARTAS);
    s = &Chart(chart);
    const std::string b = s->szFileName;
    // A higher number than before shows a new registration and not the old one kept.
    EXPECT_GT(s->m_dwRegROT, first);
    // One entry after two saves: a's was taken out when b's was made. Had it stayed, the table
    // would hold two.
    EXPECT_EQ(1, ComRunningTableSize());
    EXPECT_EQ(S_FALSE, running(a));
    EXPECT_EQ(S_OK, running(b));
    EXPECT_EQ(b, static_cast<const char*>(s->m_pMonikerDisplayName));
    EXPECT_EQ(taskBlocks + 1, ComAllocatorBlocks(MEMCTX_TASK)) << "a's name was freed";
    EXPECT_EQ(b, sink.renamedTo);
    EXPECT_EQ(2u, std::count(sink.calls.begin(), sink.calls.end(), "OnRename"));
    EXPECT_EQ(2u, fig->m_cRef) << "the window's and the table's";
    // The sink ends with this function, before TearDown closes the program, so the holder must let
    // go of it here.
    fig->m_pOleAdviseHolder->Unadvise(conn);
}

TEST_F(OleTest, OpeningAFileRegistersItUnlessOleIsOff) {
    const std::string path = ChartFile("plans/open.kq4");
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(S_OK, running(path));
    SCHED& s = Chart(Charts()[0]);
    EXPECT_NE(nullptr, s.m_pMoniker);
    // The second run opens the same path, so the switch alone makes the difference.
    Restart();
    ASSERT_TRUE(Start({"/noole", path}));
    EXPECT_EQ(nullptr, Chart(Charts()[0]).m_pMoniker);
    EXPECT_EQ(0, ComRunningTableSize());
}

TEST_F(OleTest, AMonikerThatCannotBeMadeLeavesTheChartWithoutOne) {
    const std::string path = ChartFile("plans/nomk.kq4");
    // Set before Start, because the file is opened and its moniker made during start-up. The start
    // must succeed all the same.
    ComFailNext(ComFault::Moniker, 1);
    ASSERT_TRUE(Start({path}));
    SCHED& s = Chart(Charts()[0]);
    EXPECT_EQ(nullptr, s.m_pMoniker);
    EXPECT_EQ(0, s.m_dwRegROT);
    EXPECT_EQ(nullptr, s.m_pMonikerDisplayName);
    EXPECT_EQ(0, ComRunningTableSize());
}

TEST_F(OleTest, GetMonikerGivesTheFileMonikerElseTheSites) {
    const std::string path = ChartFile("plans/own.kq4");
    ASSERT_TRUE(Start({path}));
    Figure* fig = GetChartFigure(Charts()[0]);
    IOleObject* obj = fig->m_pOleObject;
    kit::RecordingSite site;
    // The test keeps its own reference to this moniker and releases it at the end, after both
    // objects have given up the site.
    site.moniker = fileMoniker("c:\\container.doc!Obj1");
    obj->SetClientSite(&site);
    IMoniker* pmk = nullptr;
    ASSERT_EQ(S_OK, obj->GetMoniker(0, 0, &pmk));
    EXPECT_EQ(path, displayName(pmk));
    EXPECT_TRUE(site.calls.empty()) << "a file chart does not ask its site";
    pmk->Release();

    // An embedded chart answers its container's moniker, asked with (1, 3).
    Command(CMD_NEW);
    // The new chart has no file, so its object has to turn to the site for a moniker.
    Figure* embedded = GetChartFigure(ActiveChart());
    IOleObject* eobj = embedded->m_pOleObject;
    EXPECT_EQ(E_FAIL, eobj->GetMoniker(0, 0, &pmk)) << "no site";
    EXPECT_EQ(E_FAIL, eobj->SetMoniker(0, nullptr)) << "no site";
    // The failed SetMoniker left no registration behind.
    EXPECT_EQ(0, Chart(ActiveChart()).m_dwRegROT);
    eobj->SetClientSite(&site);
    ASSERT_EQ(S_OK, eobj->GetMoniker(0, 0, &pmk));
    EXPECT_EQ("c:\\container.doc!Obj1", displayName(pmk));
    pmk->Release();
    // Asserted before the first entry is read, which would not exist if the site had not been
    // asked.
    ASSERT_EQ(1u, site.monikerRequests.size());
    EXPECT_EQ(std::make_pair(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL),
              site.monikerRequests[0]);
    kit::RecordingSite failing;
    failing.monikerResult = E_UNEXPECTED;
    eobj->SetClientSite(&failing);
    EXPECT_EQ(E_UNEXPECTED, eobj->GetMoniker(0, 0, &pmk));
    // pmk still held the pointer released above, so null here shows that the failing call cleared
    // it.
    EXPECT_EQ(nullptr, pmk);

    // SetMoniker registers under the site's moniker; a second one revokes the first.
    eobj->SetClientSite(&site);
    EXPECT_EQ(S_OK, eobj->SetMoniker(OLEWHICHMK_OBJFULL, nullptr));
    const int32_t first = Chart(ActiveChart()).m_dwRegROT;
    EXPECT_NE(0, first);
    EXPECT_EQ(S_OK, eobj->SetMoniker(OLEWHICHMK_OBJFULL, nullptr));
    EXPECT_GT(Chart(ActiveChart()).m_dwRegROT, first);
    // Three registrations were made, one by the file chart and two by the embedded one; two
    // entries remain, since the second SetMoniker took out the first.
    EXPECT_EQ(2, ComRunningTableSize()) << "the file chart's and the embedded chart's";
    // Both objects hold the site, which is on the stack, so both must drop it before the count is
    // checked.
    obj->SetClientSite(nullptr);
    eobj->SetClientSite(nullptr);
    EXPECT_EQ(0u, site.refs);
    site.moniker->Release();
    site.moniker = nullptr;
}

TEST_F(OleTest, ClosingAChartGivesUpItsMonikerAndFreesTheObjectAtTheRevoke) {
    const std::string path = ChartFile("plans/close.kq4");
    ASSERT_TRUE(Start({path}));
    const HWND chart = Charts()[0];
    Figure* fig = GetChartFigure(chart);
    // One reference is the window's and one the running table's. The close must give up both, or
    // the figure would stay alive; fig is not to be used after it.
    EXPECT_EQ(2u, fig->m_cRef);
    // Counted with the display name already held, so the close must bring the number down by one.
    const int taskBlocks = ComAllocatorBlocks(MEMCTX_TASK);
    Command(CMD_CLOSE);
    EXPECT_FALSE(IsWindow(chart));
    EXPECT_EQ(0, LiveFigureCount());
    EXPECT_EQ(0, ComRunningTableSize());
    EXPECT_EQ(taskBlocks - 1, ComAllocatorBlocks(MEMCTX_TASK)) << "the display name was freed";
}

// An embedded chart registered under its container's moniker has no file moniker: its
// close revokes the registration all the same, so the object goes and the instance ends.
TEST_F(OleTest, AnEmbeddedChartRegisteredBySetMonikerIsRevokedAtItsClose) {
    ASSERT_TRUE(Start({"/embedding"}));
    kit::TestContainer c;
    ASSERT_EQ(S_OK, c.Create());
    c.site.moniker = fileMoniker("c:\\container.doc!Obj1");
    // With a null moniker the object asks its site for the full one and registers under that.
    ASSERT_EQ(S_OK, c.object->SetMoniker(OLEWHICHMK_OBJFULL, nullptr));
    EXPECT_EQ(1, ComRunningTableSize());
    const HWND chart = ActiveChart();
    // The container lets go first, so after the window has closed a registration left in the table
    // would be what keeps the figure and the instance alive.
    c.ReleaseObject();
    SendMessage(chart, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, ComRunningTableSize());
    EXPECT_EQ(0, LiveFigureCount());
    c.site.moniker->Release();
    c.site.moniker = nullptr;
    // Finish runs the end of the program, so the pump must have answered true first.
    ASSERT_TRUE(Pump());
    EXPECT_EQ(0, Finish());
}

} // namespace
