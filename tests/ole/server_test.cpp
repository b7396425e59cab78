// The chart server: the class factory and the object count, the instance's end, the
// chart object's identity and external connections, and the OLE shutdown.
#include "tests/ole/ole_fixture.h"

#include "shell/commands.h"
#include "shell/startup.h"

namespace {

using kit::OleTest;

// Checks when the server keeps running and when it ends, and that its objects are counted and
// released correctly. Start's arguments choose the kind of instance: with /embedding there is no
// chart and the frame is hidden, otherwise the user owns it. An embedding instance ends once
// neither an object nor a server lock is left, unless the user has taken it over. Pump delivers
// waiting messages and returns true when the frame was asked to close, after which Finish gives
// the exit code. Counts are compared with values noted beforehand wherever a chart may already
// exist.
TEST_F(OleTest, LockServerClosesAnEmbeddingInstanceWithoutObjects) {
    ASSERT_TRUE(Start({"/embedding"}));
    EXPECT_EQ(0, bUserControl);
    EXPECT_TRUE(Charts().empty());
    EXPECT_FALSE(IsWindowVisible(hwndFrame));
    IClassFactory* f = Factory();
    EXPECT_EQ(S_OK, f->LockServer(TRUE));
    // With no object in existence, the lock alone keeps the instance running.
    EXPECT_FALSE(Pump());
    EXPECT_EQ(S_OK, f->LockServer(FALSE));
    f->Release();
    ASSERT_TRUE(Pump()) << "the frame was asked to close";
    EXPECT_EQ(0, Finish());
}

// The same lock and unlock that end an embedding instance must have no effect here, because the
// user and not a client decides when this one closes.
TEST_F(OleTest, LockServerLeavesAUsersInstanceAlone) {
    ASSERT_TRUE(Start());
    IClassFactory* f = Factory();
    f->LockServer(TRUE);
    f->LockServer(FALSE);
    f->Release();
    EXPECT_FALSE(Pump());
    EXPECT_TRUE(IsWindow(hwndFrame));
    EXPECT_EQ(1u, Charts().size());
}

TEST_F(OleTest, AnEmbeddingInstanceStaysWhileALockIsHeldAfterItsLastObject) {
    ASSERT_TRUE(Start({"/embedding"}));
    kit::TestContainer c;
    // Create leaves the container with both an object and a server lock; the test gives them up
    // one at a time.
    ASSERT_EQ(S_OK, c.Create());
    EXPECT_EQ(1, cObjects);
    const HWND chart = ActiveChart();
    // The site is taken away first so that the object no longer refers to the container. The
    // pointer is then cleared so that ReleaseObject below cannot release the object a second time.
    c.object->SetClientSite(nullptr);
    c.object->Release();
    c.object = nullptr;
    SendMessage(chart, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Pump()) << "the lock keeps the instance";
    EXPECT_EQ(0, cObjects);
    EXPECT_TRUE(IsWindow(hwndFrame));
    // The lock was the last thing holding the instance, so giving it up starts the close.
    c.ReleaseObject();
    ASSERT_TRUE(Pump());
    EXPECT_EQ(0, Finish());
}

// Opening a new chart by command sets bUserControl, and from then on the loss of the last object,
// lock and chart no longer ends the instance.
TEST_F(OleTest, ANewChartHandsAnEmbeddingInstanceToTheUser) {
    ASSERT_TRUE(Start({"/embedding"}));
    kit::TestContainer c;
    ASSERT_EQ(S_OK, c.Create());
    Command(CMD_NEW);
    EXPECT_EQ(1, bUserControl);
    c.ReleaseObject();
    for (HWND h : Charts())
        SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Pump());
    EXPECT_TRUE(Charts().empty());
    EXPECT_TRUE(IsWindow(hwndFrame)) << "the instance keeps running";
}

TEST_F(OleTest, CreateInstanceRefusesAggregationAndUnofferedInterfaces) {
    ASSERT_TRUE(Start({"/embedding"}));
    IClassFactory* f = Factory();
    // Held through both refusals, so that a failed creation cannot end the embedding instance in
    // the middle of the test.
    f->LockServer(TRUE);
    // The out pointer starts as a non-null value, which shows that the refusal sets it to null.
    void* p = reinterpret_cast<void*>(1);
    // A non-null outer object is enough to be refused; the factory itself serves as one.
    IUnknown* outer = f;
    EXPECT_EQ(CLASS_E_NOAGGREGATION, f->CreateInstance(outer, IID_IOleObject, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_TRUE(Charts().empty());
    p = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, f->CreateInstance(nullptr, IID_IPersist, &p));
    EXPECT_EQ(nullptr, p);
    // Unlike the aggregation case, this one gets as far as making a chart, and its window needs
    // the messages delivered before it is gone.
    EXPECT_FALSE(Pump());
    EXPECT_TRUE(Charts().empty()) << "the refused chart's window closed";
    EXPECT_EQ(0, cObjects);
    EXPECT_EQ(0, LiveFigureCount());
    f->LockServer(FALSE);
    f->Release();
    ASSERT_TRUE(Pump()) << "the shutdown test ran";
    EXPECT_EQ(0, Finish());
}

TEST_F(OleTest, CreateInstanceMakesAnEmbeddedModifiedActiveChart) {
    ASSERT_TRUE(Start());
    // A user's instance already has a chart, so only the difference in the count says anything.
    const LONG before = cObjects;
    IClassFactory* f = Factory();
    IOleObject* obj = nullptr;
    ASSERT_EQ(S_OK, f->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&obj)));
    f->Release();
    Pump();
    EXPECT_EQ(before + 1, cObjects);
    const HWND chart = ActiveChart();
    Figure* fig = GetChartFigure(chart);
    ASSERT_NE(nullptr, fig);
    // The caller gets the figure's own OLE sub-object, whose references are counted on the figure.
    EXPECT_EQ(static_cast<IOleObject*>(fig->m_pOleObject), obj);
    EXPECT_EQ(2u, fig->m_cRef) << "the window's and the caller's";
    SCHED& s = Chart(chart);
    EXPECT_EQ(1, s.bEmbedded);
    EXPECT_EQ(1, s.bModified);
    // Gives back the caller's reference; the window's one keeps the object alive.
    obj->Release();
}

TEST_F(OleTest, FailedCreationsLeaveNothingBehind) {
    // Starting with /nonew leaves no chart, so the list must be empty again after the failures.
    ASSERT_TRUE(Start({"/nonew"}));
    const LONG before = cObjects;
    const int blocks = MemLiveBlocks();
    IClassFactory* f = Factory();
    void* p = nullptr;
    FailFigureAllocation(1);
    EXPECT_EQ(E_OUTOFMEMORY, f->CreateInstance(nullptr, IID_IOleObject, &p));
    EXPECT_EQ(nullptr, p);
    // The number selects which sub-object allocation fails. With 4, three have already been made
    // and must be freed along with the figure.
    for (int n : {1, 2, 4}) {
        FailSubObjectAllocation(n);
        EXPECT_EQ(E_OUTOFMEMORY, f->CreateInstance(nullptr, IID_IOleObject, &p)) << n;
        // Disarms the fault before the next round.
        FailSubObjectAllocation(0);
    }
    // The chart record cannot be made: the window fails with its message.
    kit::ExpectBox(kit::Box().text(
        "Low Memory. Unable to create window for schedule.  Close other schedules to continue."));
    MemFailNth(1);
    EXPECT_EQ(E_OUTOFMEMORY, f->CreateInstance(nullptr, IID_IOleObject, &p));
    MemFailNth(0);
    // Objects, figures, memory blocks and windows are all checked, since each of the failures
    // stops creation at a different stage.
    EXPECT_EQ(before, cObjects);
    EXPECT_EQ(0, LiveFigureCount());
    EXPECT_EQ(blocks, MemLiveBlocks());
    EXPECT_TRUE(Charts().empty());
    f->Release();
}

TEST_F(OleTest, EverySubObjectAnswersForTheOneChartObject) {
    ASSERT_TRUE(Start());
    Figure* fig = GetChartFigure(Charts()[0]);
    ASSERT_NE(nullptr, fig);
    // The figure and its five sub-objects are different addresses but one COM object, so a query
    // must give the same result whichever of them is asked.
    IUnknown* parts[] = {fig,
                         fig->m_pDataObject,
                         fig->m_pOleObject,
                         fig->m_pPersistStorage,
                         fig->m_pPersistFile,
                         fig->m_pExternalConnection};
    IDataObject* data = nullptr;
    for (IUnknown* part : parts) {
        const ULONG before = fig->m_cRef;
        void* p = nullptr;
        ASSERT_EQ(S_OK, part->QueryInterface(IID_IDataObject, &p));
        EXPECT_EQ(static_cast<IDataObject*>(fig->m_pDataObject), p);
        // There is nothing to compare in the first round; later rounds compare with the address
        // the previous part returned.
        if (data) EXPECT_EQ(data, p);
        data = static_cast<IDataObject*>(p);
        EXPECT_EQ(before + 1, fig->m_cRef);
        data->Release();
        ASSERT_EQ(S_OK, part->QueryInterface(IID_IUnknown, &p));
        EXPECT_EQ(static_cast<IUnknown*>(fig), p);
        static_cast<IUnknown*>(p)->Release();
        // IPersist is refused even though both persistence interfaces derive from it.
        for (const IID* refused : {&IID_IPersist, &IID_IStream}) {
            p = reinterpret_cast<void*>(1);
            EXPECT_EQ(E_NOINTERFACE, part->QueryInterface(*refused, &p));
            EXPECT_EQ(nullptr, p);
        }
        // Neither the balanced queries nor the refused ones may change the shared count.
        EXPECT_EQ(before, fig->m_cRef);
    }
}

TEST_F(OleTest, TheLastStrongConnectionClosesTheObject) {
    ASSERT_TRUE(Start());
    for (bool byLock : {false, true}) {
        SCOPED_TRACE(byLock ? "an external lock" : "connections");
        // Made anew in each round, so its call list starts empty.
        kit::RecordingSite site;
        const size_t charts = Charts().size();
        Command(CMD_NEW);
        Pump();
        ASSERT_EQ(charts + 1, Charts().size());
        const HWND window = ActiveChart();
        Figure* fig = GetChartFigure(window);
        fig->m_pOleObject->SetClientSite(&site);
        IExternalConnection* conn = fig->m_pExternalConnection;
        if (byLock) {
            EXPECT_EQ(S_OK, CoLockObjectExternal(fig, TRUE, FALSE));
            EXPECT_EQ(1u, static_cast<ImpIExternalConnection*>(conn)->m_cStrong) << "a lock is one strong connection";
            // The last argument asks that losing the last lock should close the object.
            EXPECT_EQ(S_OK, CoLockObjectExternal(fig, FALSE, TRUE));
        } else {
            EXPECT_EQ(1u, conn->AddConnection(EXTCONN_STRONG, 0));
            EXPECT_EQ(2u, conn->AddConnection(EXTCONN_STRONG, 0));
            // The strong count is 2 at this point, yet a weak connection gets 0 as its answer. The
            // releases then go from 2 to 1, and from 1 to 0, where the object closes.
            EXPECT_EQ(0u, conn->AddConnection(0, 0)) << "weak connections are not counted";
            EXPECT_EQ(1u, conn->ReleaseConnection(EXTCONN_STRONG, 0, TRUE));
            EXPECT_EQ(0u, conn->ReleaseConnection(0, 0, TRUE));
            EXPECT_TRUE(site.calls.empty()) << "a connection is still held";
            EXPECT_EQ(0u, conn->ReleaseConnection(EXTCONN_STRONG, 0, TRUE));
        }
        // Close with "save if dirty": the site saves the object, the window closes.
        ASSERT_FALSE(site.calls.empty());
        EXPECT_EQ("SaveObject", site.calls.front());
        for (int i = 0; i < 3; ++i) Pump();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(charts, Charts().size());
        EXPECT_EQ(0u, site.refs) << "the closed object gave the site back";
    }
}

TEST_F(OleTest, ShutdownRevokesReleasesAndUninitialisesInOrder) {
    ASSERT_TRUE(Start());
    // Marks the end of the log before shutdown, so that calls made during startup are not taken
    // for part of it.
    const size_t from = ComCallLog().size();
    End();
    std::vector<std::string> names;
    for (size_t i = from; i < ComCallLog().size(); ++i) {
        const std::string& n = ComCallLog()[i].name;
        if (n == "RevokeDragDrop" || n == "CoLockObjectExternal" || n == "CoRevokeClassObject" ||
            n == "OleUninitialize")
            names.push_back(n);
    }
    // Comparing the whole list checks the order and also that each call was made exactly once.
    // OleUninitialize has to be last because the others still need OLE.
    EXPECT_EQ((std::vector<std::string>{"RevokeDragDrop", "CoLockObjectExternal",
                                        "CoRevokeClassObject", "OleUninitialize"}),
              names);
    // Nothing may stay registered or allocated once OLE has been shut down.
    EXPECT_EQ(0, ComClassTableSize());
    EXPECT_EQ(0, ComRunningTableSize());
    EXPECT_EQ(0, ComAllocatorBlocks(MEMCTX_TASK));
    EXPECT_EQ(0, ComAllocatorBlocks(MEMCTX_SHARED));
}

} // namespace
