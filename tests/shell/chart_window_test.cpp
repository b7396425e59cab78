// The chart document object and the chart's MDI window: creation, numbering, activation
// and the menus, closing with and without changes, the container notices, failures.
#include "tests/shell/program_fixture.h"

#include "ole/server.h"
#include "platform/mem.h"
#include "platform/menu.h"
#include "shell/commands.h"
#include "shell/figure.h"
#include "shell/menu_state.h"
#include "shell/recent_files.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using kit::ProgramTest;

// GetWindowText writes at most 79 characters and a terminator here, so a longer title would come
// back cut. The titles compared below are far shorter.
std::string titleOf(HWND h) {
    char t[80];
    GetWindowText(h, t, sizeof t);
    return t;
}

// Advise holders and a client site that record what the chart object tells them.
struct Recorder final : IOleAdviseHolder {
    // The vector is borrowed and must outlive the recorder. Several recorders can share one
    // vector, which keeps the order of calls across the three interfaces.
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The count is a constant and Release deletes nothing, because the tests make these recorders
    // on the stack. The chart object can release one without ending its life.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    HRESULT SendOnRename(IMoniker*) override { log->push_back("rename"); return S_OK; }
    HRESULT SendOnSave() override { log->push_back("save"); return S_OK; }
    HRESULT SendOnClose() override { log->push_back("close"); return S_OK; }
};
// Writes into the same kind of log as Recorder, so a test can check where a data change falls
// among the save and close notices.
struct DataRecorder final : IDataAdviseHolder {
    std::vector<std::string>* log;
    explicit DataRecorder(std::vector<std::string>* l) : log(l) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Advise(IDataObject*, FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    HRESULT SendOnDataChange(IDataObject*, DWORD, DWORD) override { log->push_back("data"); return S_OK; }
};
// Stands in for the container's side of an embedded chart. Calls that the tests want to see go
// into the log, and the others answer E_NOTIMPL.
struct SiteRecorder final : IOleClientSite {
    std::vector<std::string>* log;
    explicit SiteRecorder(std::vector<std::string>* l) : log(l) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SaveObject() override { log->push_back("saveobject"); return S_OK; }
    // The out pointer is cleared even though the call fails, as COM asks, so a caller that ignores
    // the result does not pick up a stray pointer.
    HRESULT GetMoniker(DWORD, DWORD, IMoniker** ppmk) override { *ppmk = nullptr; return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer** pp) override { *pp = nullptr; return E_NOTIMPL; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
    HRESULT ShowObject() override { log->push_back("show"); return S_OK; }
    // One method gives two log words, so the log tells a notice with TRUE ("shown") from one with
    // FALSE ("hidden").
    HRESULT OnShowWindow(BOOL f) override { log->push_back(f ? "shown" : "hidden"); return S_OK; }
};

TEST_F(ProgramTest, NewChartsAreNumberedAndActivationSwitchesTheMenus) {
    // With /nonew the program starts without a chart, so the two New commands below make charts 1
    // and 2.
    ASSERT_TRUE(Start({"/nonew"}));
    EXPECT_EQ(hMenuInit, GetMenu(hwndFrame));
    Command(CMD_NEW);
    Command(CMD_NEW);
    ASSERT_EQ(2u, Charts().size());
    EXPECT_EQ("Schedule2", titleOf(ActiveChart()));
    EXPECT_EQ(hMenuFull, GetMenu(hwndFrame));
    // A chart adds one to cObjects and one to the live figures. The two counts are kept apart, so
    // both are checked here and again after the close.
    EXPECT_EQ(2, cObjects);
    EXPECT_EQ(2, LiveFigureCount());
    // Close All goes back to the short menu and frees both objects.
    Command(CMD_CLOSEALL);
    EXPECT_TRUE(Charts().empty());
    EXPECT_EQ(hMenuInit, GetMenu(hwndFrame));
    EXPECT_EQ(0, cObjects);
    EXPECT_EQ(0, LiveFigureCount());
    Command(CMD_NEW);
    // Numbers are not reused. Charts 1 and 2 are gone by now, and the next one is still 3.
    EXPECT_EQ("Schedule3", titleOf(ActiveChart()));
}

TEST_F(ProgramTest, CloseAsksOnlyForAModifiedChartAndCancelKeepsIt) {
    ASSERT_TRUE(Start());
    HWND chart = Charts()[0];
    // The flag is set directly, so the close question depends on it alone and not on some edit
    // having worked.
    Chart(chart).bModified = 1;
    // The expected box is queued before the command, because the question comes up and is answered
    // while Command is still running.
    kit::ExpectBox(kit::Box().text("Save Current Changes: Schedule1").answer(IDCANCEL));
    Command(CMD_CLOSE);
    EXPECT_TRUE(IsWindow(chart));
    EXPECT_EQ(1, LiveFigureCount());
    // The same question is expected a second time: Cancel leaves the chart marked as modified as
    // well as open.
    kit::ExpectBox(kit::Box().text("Save Current Changes: Schedule1").answer(IDNO));
    Command(CMD_CLOSE);
    EXPECT_FALSE(IsWindow(chart));
    EXPECT_EQ(0, LiveFigureCount());
    // Exit: nothing left to ask about.
    Command(CMD_EXIT);
    EXPECT_TRUE(quit);
}

TEST_F(ProgramTest, ClosingFreesTheChartEditorsAndTheirBlocks) {
    ASSERT_TRUE(Start());
    // The first chart gave the printer its blocks; they stay with the program.
    Command(CMD_CLOSE);
    // Measured with no chart open, after one chart has come and gone. What the program keeps is
    // thus in the baseline, and only the second chart's blocks can make a difference.
    const int before = MemLiveBlocks();
    Command(CMD_NEW);
    // The reference points into the chart's own data, so it is used only up to the close command.
    SCHED& s = Chart(Charts()[0]);
    ASSERT_TRUE(IsWindow(s.hwndCellEdit));
    ASSERT_TRUE(IsWindow(s.hwndCellEdit2));
    EXPECT_FALSE(s.hwndFreeTextEdit);
    // The cell editor has to carry its property at this point. Without it the block count at the
    // end would say nothing about the editor's data.
    EXPECT_NE(0, GetProp(s.hwndCellEdit, "EditData"));
    Command(CMD_CLOSE);
    EXPECT_TRUE(Charts().empty());
    EXPECT_EQ(before, MemLiveBlocks());
}

TEST_F(ProgramTest, AFailedChartWindowFreesItsObjectAndBalancesTheCount) {
    ASSERT_TRUE(Start({"/nonew"}));
    // The failure settings run one after another in the same program, so a count left wrong by one
    // pass would also show in the next.
    for (int n : {1, 3, 5}) {
        SCOPED_TRACE(n);
        FailSubObjectAllocation(n);
        Command(CMD_NEW);
        // Zero switches the failure off again. If it stayed on, the later commands in this test
        // would meet it too.
        FailSubObjectAllocation(0);
        EXPECT_TRUE(Charts().empty());
        EXPECT_EQ(0, cObjects);
        EXPECT_EQ(0, LiveFigureCount());
    }
    // A file that cannot be read: message 118 after the window failed; nothing left.
    std::strcpy(szPendingFile, (DriveC() / "none.kq4").string().c_str());
    kit::ExpectBox(kit::Box().text("Low Memory. Unable to create window for schedule.  Close other schedules to continue."));
    Command(CMD_OPENDROPPEDFILE);
    EXPECT_TRUE(Charts().empty());
    EXPECT_EQ(0, LiveFigureCount());
    // Both flags must be back at 0 after the failed open, or the program would go on as if a file
    // were still being read.
    EXPECT_EQ(0, bOpeningFile);
    EXPECT_EQ(0, bOpenInProgress);
    // The next New is a new chart again.
    Command(CMD_NEW);
    EXPECT_EQ(1u, Charts().size());
}

TEST_F(ProgramTest, TheDocumentObjectCountsItselfAndItsSubObjects) {
    ASSERT_TRUE(Start());
    Figure* f = GetChartFigure(Charts()[0]);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(1u, f->m_cRef);
    void* p = nullptr;
    // A successful query adds one reference, taking the count from 1 to 2. The cast in the next
    // check gives the address of the IUnknown part, which is what the caller receives.
    EXPECT_EQ(S_OK, f->QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ(static_cast<IUnknown*>(f), p);
    EXPECT_EQ(2u, f->m_cRef);
    // A query for a sub-object counts twice: once on the sub-object (0 to 1) and once on the
    // object that holds it (2 to 3). The object therefore outlives a container that holds only the
    // sub-object.
    EXPECT_EQ(S_OK, f->QueryInterface(IID_IOleObject, &p));
    EXPECT_EQ(static_cast<IUnknown*>(f->m_pOleObject), p);
    EXPECT_EQ(1u, f->m_pOleObject->m_cRef);
    EXPECT_EQ(3u, f->m_cRef);
    // Releasing the sub-object gives back both counts, its own from 1 to 0 and the object's from 3
    // to 2. The object's own Release then takes it to 1.
    f->m_pOleObject->Release();
    // The sub-object is read after its count reached 0, so it must not delete itself there. It
    // belongs to the chart object.
    EXPECT_EQ(0u, f->m_pOleObject->m_cRef);
    f->Release();
    EXPECT_EQ(1u, f->m_cRef);
    // p still holds the earlier sub-object's address here, so finding nullptr afterwards proves
    // that the failing query wrote to it.
    EXPECT_EQ(E_NOINTERFACE, f->QueryInterface(IID_IDropTarget, &p));
    EXPECT_EQ(nullptr, p);
}

TEST_F(ProgramTest, NotifyContainerCallsTheHoldersOrGivesItsSubstitutes) {
    ASSERT_TRUE(Start());
    Figure* f = GetChartFigure(Charts()[0]);
    for (int kind = 0; kind < 9; ++kind) {
        // With no holder or site connected, a fixed value comes back for each kind, listed here by
        // kind: kind 2 gives 4 and kind 7 gives 14. Kinds 4 and 8 share the value 8.
        const HRESULT expected[9] = {0, 2, 4, 0, 8, 10, 12, 14, 8};
        EXPECT_EQ(expected[kind], f->NotifyContainer(kind)) << kind;
    }
    std::vector<std::string> log;
    Recorder holder(&log);
    DataRecorder data(&log);
    SiteRecorder site(&log);
    // The recorders are put straight into the fields. They are declared in this body, so they are
    // still alive when the chart closes and calls them.
    f->m_pOleAdviseHolder = &holder;
    f->m_pDataAdviseHolder = &data;
    f->m_pClientSite = &site;
    // Kinds 0 to 7 make one log entry each, in order: 0 is "save", 3 is "saveobject", 7 is "show".
    // Kind 8 is left out of this run.
    for (int kind = 0; kind < 8; ++kind) f->NotifyContainer(kind);
    EXPECT_EQ((std::vector<std::string>{"save", "close", "rename", "saveobject", "data", "shown", "hidden", "show"}),
              log);
    // A modified embedded chart closes without a question, telling its container.
    log.clear();
    SCHED& s = Chart(Charts()[0]);
    // Being embedded is what suppresses the question. No box is queued for the close, although the
    // chart is modified.
    s.bEmbedded = 1;
    s.bModified = 1;
    Command(CMD_CLOSE);
    // The order matters: the container hears of the new data, is asked to save the object, and
    // only then is told that it closes.
    EXPECT_EQ((std::vector<std::string>{"data", "saveobject", "close"}), log);
    EXPECT_TRUE(Charts().empty());
    EXPECT_EQ(0, LiveFigureCount());
    bool disconnected = false;
    // The whole call log is searched, so this shows that the disconnect took place but not where
    // it fell among the other calls.
    for (const ComCall& c : ComCallLog()) disconnected = disconnected || c.name == "CoDisconnectObject";
    EXPECT_TRUE(disconnected);
}

TEST_F(ProgramTest, ASnapshotsLastReleaseClosesItsWindowWithoutReachingTheFreedObject) {
    ASSERT_TRUE(Start());
    HWND first = Charts()[0];
    Figure* f = OpenSnapshot();
    ASSERT_TRUE(f);
    // This switch makes the last Release close the window as well. It has to be set while the
    // object is still alive.
    f->SetCloseOnRelease(TRUE);
    lpSnapshotFigure = f;
    HWND snap = f->GetChartWindow();
    EXPECT_EQ("Invisible Read/Only Schedule", titleOf(snap));
    EXPECT_FALSE(IsWindowVisible(snap));
    EXPECT_EQ(1, Chart(snap).bReadOnlySnapshot);
    // Not counted as a new chart.
    EXPECT_EQ(1, nNewChartCount);
    // These three globals describe a snapshot that is current for the moment, with the first chart
    // waiting to come back. The closing must put the first chart back.
    bRestoreCurrentChart = 1;
    hwndChartToRestore = first;
    hwndCurrentChart = snap;
    // This is the last reference, so f must not be used from here on. The checks below go through
    // the window handle taken earlier.
    f->Release();
    EXPECT_EQ(nullptr, lpSnapshotFigure);
    // The window's slot must already be 0 before any message is pumped. A message still on its way
    // to the window would otherwise follow the slot to a freed object.
    EXPECT_EQ(0, GetWindowLongPtr(snap, 4));
    Pump();
    EXPECT_FALSE(IsWindow(snap));
    EXPECT_EQ(first, hwndCurrentChart);
    EXPECT_EQ(1, cObjects);
}

TEST_F(ProgramTest, AnOpenedChartGoesToTheTopOfTheRecentFiles) {
    const std::string a = WriteChart("one.kq4"), b = WriteChart("two.kq4");
    // A path among the start arguments is opened at startup, which already puts it at the top of
    // the list.
    ASSERT_TRUE(Start({a}));
    EXPECT_STREQ(a.c_str(), szRecentFiles[0]);
    std::strcpy(szPendingFile, b.c_str());
    Command(CMD_OPENDROPPEDFILE);
    EXPECT_STREQ(b.c_str(), szRecentFiles[0]);
    // The second file pushes the first one down a place instead of replacing it.
    EXPECT_STREQ(a.c_str(), szRecentFiles[1]);
    EXPECT_EQ(2u, Charts().size());
}

TEST_F(ProgramTest, ABackgroundOutsideThePaletteIsWhite) {
    // The value 19 is written into the file itself, so the correction to 0 has to happen when the
    // chart is read.
    const std::string path = WriteChart("back.kq4", [](SCHED& s) { s.nBackColor = 19; });
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(0, Chart(Charts()[0]).nBackColor);
}

TEST_F(ProgramTest, TheWindowCommandsArrangeTheChartsAndTheHolidayEditorOpens) {
    ASSERT_TRUE(Start());
    Command(CMD_NEW);
    ASSERT_EQ(2u, Charts().size());
    Command(CMD_TILEVERT);
    for (HWND h : Charts()) EXPECT_FALSE(IsZoomed(h));
    RECT a, b;
    GetWindowRect(Charts()[0], &a);
    GetWindowRect(Charts()[1], &b);
    // Tiles side by side share their top edge and differ in their left edge. After the horizontal
    // tiling the left edges are the equal ones.
    EXPECT_EQ(a.top, b.top);
    EXPECT_NE(a.left, b.left);
    Command(CMD_TILEHORZ);
    GetWindowRect(Charts()[0], &a);
    GetWindowRect(Charts()[1], &b);
    EXPECT_EQ(a.left, b.left);
    Command(CMD_CASCADE);
    // The count is taken after the tiling and cascade commands, which may refresh the menus too,
    // so a rise belongs to the redraw alone.
    const int menus = nUpdateMenusCalls;
    Command(CMD_REDRAW);
    EXPECT_GT(nUpdateMenusCalls, menus); // the repaint refreshed the menus
    Command(CMD_HOLIDAYEDITOR);
    HWND editor = FindWindow("CalEdit", nullptr);
    ASSERT_TRUE(IsWindow(editor));
    DestroyWindow(editor);
    // An unknown id goes to the active chart and changes nothing there.
    Command(9999);
    EXPECT_EQ(2u, Charts().size());
}

} // namespace

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, QueryInterfaceGivesOnlyTheSubObjectsThatWereMade) {
    ASSERT_TRUE(Start());
    Figure* made = GetChartFigure(Charts()[0]);
    ASSERT_NE(nullptr, made);
    // An object whose window was never created has no sub-objects.
    Figure* bare = new Figure(nullptr);
    // A new object starts at count 0. This reference makes it 1, which is the count the first two
    // rows for bare expect.
    bare->AddRef();
    struct Case {
        Figure* f;
        const IID* iid;
        HRESULT result;
        ULONG refAfter; // the object's count after the call
    };
    // The rows run in order and the counts carry over. For made they go 2, 3 and stay at 3 on the
    // refused query; bare stays at 1 until its last row takes it to 2. Moving a row changes the
    // expected numbers.
    const Case cases[] = {
        {made, &IID_IUnknown, S_OK, 2},
        {made, &IID_IOleObject, S_OK, 3},
        {made, &IID_IDropTarget, static_cast<HRESULT>(0x80000004u), 3},
        {bare, &IID_IOleObject, static_cast<HRESULT>(0x80000004u), 1},
        {bare, &IID_IDataObject, static_cast<HRESULT>(0x80000004u), 1},
        {bare, &IID_IUnknown, S_OK, 2},
    };
    for (const Case& c : cases) {
        // The pointer starts as a value no query would return, so nullptr after a refusal shows
        // that the method cleared it.
        void* p = reinterpret_cast<void*>(1);
        // The bare object has a null sub-object pointer, so its count is read as 0 instead of
        // through the pointer.
        const ULONG subBefore = c.f->m_pOleObject ? c.f->m_pOleObject->m_cRef : 0;
        EXPECT_EQ(c.result, c.f->QueryInterface(*c.iid, &p));
        EXPECT_EQ(c.refAfter, c.f->m_cRef);
        if (c.result != S_OK) {
            EXPECT_EQ(nullptr, p);
            if (c.f->m_pOleObject) {
                EXPECT_EQ(subBefore, c.f->m_pOleObject->m_cRef);
            }
        } else if (c.iid == &IID_IOleObject) {
            EXPECT_EQ(static_cast<IUnknown*>(c.f->m_pOleObject), p);
            EXPECT_EQ(subBefore + 1, c.f->m_pOleObject->m_cRef);
        } else {
            EXPECT_EQ(static_cast<IUnknown*>(c.f), p);
        }
    }
    // The sub-object's release gives back its count and the object's.
    made->m_pOleObject->Release();
    made->Release();
    EXPECT_EQ(1u, made->m_cRef);
    // Two references are open: the one taken at the start and the one from the successful IUnknown
    // query. The second Release brings the count to 0.
    bare->Release();
    bare->Release();
}

TEST_F(ProgramTest, NotifyContainerPassesUnknownKindsBackAndRenamesOnlyALockedChart) {
    ASSERT_TRUE(Start());
    Figure* f = GetChartFigure(Charts()[0]);
    // A kind outside the known ones is handed back unchanged, here without a holder and below with
    // one.
    EXPECT_EQ(9, f->NotifyContainer(9));
    std::vector<std::string> log;
    Recorder holder(&log);
    f->m_pOleAdviseHolder = &holder;
    EXPECT_EQ(9, f->NotifyContainer(9));
    // No chart to lock: the rename is not sent.
    hwndCurrentChart = HWND{};
    EXPECT_EQ(4, f->NotifyContainer(2));
    EXPECT_TRUE(log.empty());
    hwndCurrentChart = Charts()[0];
    EXPECT_EQ(S_OK, f->NotifyContainer(2));
    EXPECT_EQ(std::vector<std::string>{"rename"}, log);
    // The chart stays open after this body while the recorder ends with it, so the pointer is
    // taken out first.
    f->m_pOleAdviseHolder = nullptr;
}

} // namespace

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, YesSavesAModifiedNamedChartAndNoLeavesItsFileAlone) {
    const std::string path = WriteChart("named.kq4");
    struct Case {
        int answer;
        bool written;
    };
    ASSERT_TRUE(Start({"/nonew"}));
    // The No pass comes first and must leave the file as it was, so the Yes pass starts from the
    // same contents.
    for (const Case c : {Case{IDNO, false}, Case{IDYES, true}}) {
        SCOPED_TRACE(c.answer);
        // The lambda's stream is closed when it returns, so the file is not held open while the
        // program opens and saves it.
        const std::string before = [&] {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }();
        std::strcpy(szPendingFile, path.c_str());
        Command(CMD_OPENDROPPEDFILE);
        ASSERT_EQ(1u, Charts().size());
        SCHED& s = Chart(Charts()[0]);
        s.bModified = 1;
        std::strcpy(s.szTitle1, "Saved title");
        // A path of 50 characters or more is not shown in the question.
        const std::string question = path.size() < 50 ? "Save Current Changes: " + path : "Save Current Changes: ";
        kit::ExpectBox(kit::Box().text(question).answer(c.answer));
        Command(CMD_CLOSE);
        EXPECT_TRUE(Charts().empty());
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep the compiler from reading this line
        // as a function declaration.
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(c.written, after != before);
        // A changed file alone could come from any write. Finding the new title in it shows that
        // the chart's current state was saved.
        EXPECT_EQ(c.written, after.find("Saved title") != std::string::npos);
    }
}

TEST_F(ProgramTest, OpeningAndClosingAChartFileGivesBackEveryBlock) {
    const std::string path = WriteChart("blocks.kq4", [](SCHED&) {
        kit::ChartBuilder b;
        b.Lines(30).Cell(10, 0, 0, "Task ten");
    });
    ASSERT_TRUE(Start({path}));
    // The first chart gave the printer its blocks; they stay with the program.
    Command(CMD_CLOSE);
    const int before = MemLiveBlocks();
    // Each round is compared with the same baseline, so a single block lost per opening already
    // fails in the first round.
    for (int i = 0; i < 3; ++i) {
        std::strcpy(szPendingFile, path.c_str());
        Command(CMD_OPENDROPPEDFILE);
        ASSERT_EQ(1u, Charts().size());
        Command(CMD_CLOSE);
        ASSERT_TRUE(Charts().empty());
        EXPECT_EQ(before, MemLiveBlocks()) << i;
    }
}

} // namespace

namespace {

using kit::ProgramTest;

TEST_F(ProgramTest, AModifiedLinkOpenedChartAsksFirstThenTellsItsContainer) {
    ASSERT_TRUE(Start());
    Figure* f = GetChartFigure(Charts()[0]);
    std::vector<std::string> log;
    Recorder holder(&log);
    DataRecorder data(&log);
    SiteRecorder site(&log);
    f->m_pOleAdviseHolder = &holder;
    f->m_pDataAdviseHolder = &data;
    f->m_pClientSite = &site;
    SCHED& s = Chart(Charts()[0]);
    // Unlike an embedded chart, a link-opened one has its own question to ask, and the container
    // hears nothing until it is answered.
    s.bLinkOpened = 1;
    s.bModified = 1;
    // Cancel keeps it and tells nobody.
    kit::ExpectBox(kit::Box().text("Save Current Changes: Schedule1").answer(IDCANCEL));
    Command(CMD_CLOSE);
    EXPECT_EQ(1u, Charts().size());
    EXPECT_TRUE(log.empty());
    kit::ExpectBox(kit::Box().text("Save Current Changes: Schedule1").answer(IDNO));
    Command(CMD_CLOSE);
    EXPECT_TRUE(Charts().empty());
    // No discards the save but not the notices. The container gets the same three, in the same
    // order, as for an embedded chart.
    EXPECT_EQ((std::vector<std::string>{"data", "saveobject", "close"}), log);
}

TEST_F(ProgramTest, ASnapshotBetweenTwoNewChartsTakesNoNumber) {
    ASSERT_TRUE(Start());
    Figure* f = OpenSnapshot();
    ASSERT_TRUE(f);
    Command(CMD_NEW);
    EXPECT_EQ("Schedule2", titleOf(ActiveChart()));
    // The snapshot is let go here, and the pump lets its window finish closing before the test
    // ends.
    f->SetCloseOnRelease(TRUE);
    f->Release();
    Pump();
}

TEST_F(ProgramTest, ActivationPostsTheFullMenusAndDeactivationTheShortOnes) {
    ASSERT_TRUE(Start());
    HWND chart = Charts()[0];
    MSG msg;
    // Commands left over from startup are removed, so the first one found below is the one the
    // activation message posted.
    while (PeekMessage(&msg, hwndFrame, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    // The chart's id in the high half names it as the window being left. In the activation below
    // the id moves to the low half and the flag is TRUE.
    SendMessage(chart, WM_MDIACTIVATE, FALSE, MAKELPARAM32(0, chart.id));
    ASSERT_TRUE(PeekMessage(&msg, hwndFrame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(CMD_SETMDIMENU, LOWORD(msg.wParam));
    // The low half carries the menu and the high half a popup that goes with it: the File popup
    // for the short menu, the Window popup for the full one.
    EXPECT_EQ(MAKELPARAM32(hMenuInit.id, hMenuInitFile.id), msg.lParam);
    SendMessage(chart, WM_MDIACTIVATE, TRUE, MAKELPARAM32(chart.id, 0));
    ASSERT_TRUE(PeekMessage(&msg, hwndFrame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(CMD_SETMDIMENU, LOWORD(msg.wParam));
    EXPECT_EQ(MAKELPARAM32(hMenuFull.id, hMenuWindow.id), msg.lParam);
    // After the last chart closes the frame shows the short menu.
    Command(CMD_CLOSE);
    EXPECT_EQ(hMenuInit, GetMenu(hwndFrame));
}

TEST_F(ProgramTest, AFailedChartUnderEmbeddingClosesTheFrameNobodyControls) {
    ASSERT_TRUE(Start({"/embedding"}));
    ASSERT_EQ(0, bUserControl);
    MSG msg;
    // Earlier close messages are removed, so the one found at the end must come from the failed
    // chart.
    while (PeekMessage(&msg, hwndFrame, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
    }
    ++cObjects; // the object the container asked for
    // The function passed in is called when the object ends. It takes back the count added just
    // above, which brings cObjects to 0 again.
    Figure* f = new Figure(DecrementObjectCount);
    f->AddRef();
    FailSubObjectAllocation(2);
    EXPECT_FALSE(f->CreateChartWindow(TRUE));
    FailSubObjectAllocation(0);
    f->Release();
    EXPECT_EQ(0, cObjects);
    EXPECT_EQ(0, LiveFigureCount());
    // The frame is not closed on the spot. The message waits in its queue, and PM_NOREMOVE leaves
    // it there.
    EXPECT_TRUE(PeekMessage(&msg, hwndFrame, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
}

} // namespace
