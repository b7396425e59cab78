// The OLE object's operations as a container calls them: names, close with its question,
// verbs, user types, size, status and advise sinks.
#include "tests/ole/ole_fixture.h"

#include "tests/kit/boxes.h"

#include "files/file_commands.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/commands.h"

#include <algorithm>
#include <cstring>

namespace {

using kit::OleTest;

// Opens one chart and ties a recording site to its object. The figure and object pointers are
// borrowed without a reference, so they hold only while the figure lives.
class OleObject : public OleTest {
  protected:
    void Open() {
        ASSERT_TRUE(Start());
        chart = Charts()[0];
        fig = GetChartFigure(chart);
        ASSERT_NE(nullptr, fig);
        obj = fig->m_pOleObject;
        obj->SetClientSite(&site);
    }
    void TearDown() override {
        // The site is a member of the fixture, so it is detached before the base class closes the
        // program and looks for leftovers. Nothing is done when Open was not called, when a test
        // cleared fig, or when no figure is left.
        if (fig && LiveFigureCount()) obj->SetClientSite(nullptr);
        OleTest::TearDown();
    }
    std::string Title() {
        char text[200] = {};
        GetWindowText(chart, text, sizeof text);
        return text;
    }
    HWND chart;
    Figure* fig = nullptr;
    IOleObject* obj = nullptr;
    kit::RecordingSite site;
};

TEST_F(OleObject, SetHostNamesKeepsThirtyEightCharactersAndTitlesTheEmbeddedChart) {
    Open();
    SCHED& s = Chart(chart);
    // The chart was started as an ordinary one; the flag is set by hand so that the host names
    // reach its title.
    s.bEmbedded = 1;
    UnlockCurrentChart();
    const std::string fifty(50, 'A');
    EXPECT_EQ(S_OK, obj->SetHostNames(fifty.c_str(), "Quarterly.doc"));
    // Of the fifty characters 38 are kept and the rest is dropped without an error.
    EXPECT_EQ(std::string(38, 'A'), Chart(chart).szContainerName);
    EXPECT_EQ("Schedule:  embedded in Quarterly.doc", Title());
    // Empty names are replaced by the defaults checked below, and the title follows the new object
    // name.
    EXPECT_EQ(S_OK, obj->SetHostNames("", ""));
    EXPECT_STREQ("Container", Chart(chart).szContainerName);
    EXPECT_STREQ("Object", Chart(chart).szObjectName);
    EXPECT_EQ("Schedule:  embedded in Object", Title());
}

TEST_F(OleObject, CloseSavesAsItsOptionSaysAndPromptsWithTheQuestion) {
    const struct {
        const char* what;
        DWORD option;
        int answer; // 0: no box
        HRESULT want;
        int saves; // SaveObject from Close itself
        // Whether the window is gone once the messages after Close have been pumped.
        bool closes;
    } cases[] = {
        {"prompt, cancel", OLECLOSE_PROMPTSAVE, IDCANCEL, OLE_E_PROMPTSAVECANCELLED, 0, false},
        {"prompt, no", OLECLOSE_PROMPTSAVE, IDNO, S_OK, 0, true},
        {"prompt, yes", OLECLOSE_PROMPTSAVE, IDYES, S_OK, 1, true},
        {"save if dirty, unchanged", OLECLOSE_SAVEIFDIRTY, 0, S_OK, 1, true},
        {"no save", OLECLOSE_NOSAVE, 0, S_OK, 0, true},
        {"option 3", 3, 0, S_OK, 0, true},
    };
    // Start is called instead of Open, so fig stays null and TearDown leaves the objects alone;
    // each case ties and checks its own site.
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A chart of its own for each case.
        Command(CMD_NEW);
        Pump();
        const HWND window = ActiveChart();
        Figure* f = GetChartFigure(window);
        ASSERT_NE(nullptr, f);
        IOleObject* o = f->m_pOleObject;
        kit::RecordingSite caseSite;
        o->SetClientSite(&caseSite);
        // The chart is unchanged in every case. Even so OLECLOSE_SAVEIFDIRTY saves once and
        // OLECLOSE_PROMPTSAVE asks its question.
        Chart(window).bModified = 0;
        UnlockCurrentChart();
        kit::RecordingSink sink;
        DWORD conn = 0;
        ASSERT_EQ(S_OK, o->Advise(&sink, &conn));
        // An answer of 0 announces no box, for the options that close without asking.
        if (c.answer)
            kit::ExpectBox(kit::ExpectedBox{"Schedule has been modified.  Update now?", "Korbo", std::nullopt, window,
                                            c.answer, MB_YESNOCANCEL});
        EXPECT_EQ(c.want, o->Close(c.option));
        // Counted before any message is pumped, so a save made later, while the window closes, is
        // not taken for one by Close.
        EXPECT_EQ(c.saves, std::count(caseSite.calls.begin(), caseSite.calls.end(), "SaveObject")) << "from Close";
        EXPECT_EQ(c.saves, std::count(sink.calls.begin(), sink.calls.end(), "OnSave"));
        for (int i = 0; i < 3; ++i) Pump();
        EXPECT_EQ(!c.closes, IsWindow(window) != 0);
        // After a cancel the object still holds the sink and the site, which end with this round
        // of the loop, so they are detached by hand before the window is closed.
        if (!c.closes) {
            o->Unadvise(conn);
            o->SetClientSite(nullptr);
            SendMessage(window, WM_CLOSE, 0, 0);
            Pump();
        }
        EXPECT_EQ(0u, caseSite.refs);
    }
}

TEST_F(OleObject, DoVerbActsOnTheWholeFrame) {
    Open();
    // Verb -3 is OLE's hide. It takes away the whole frame and not just the chart's window, and
    // the site hears only that the window went.
    EXPECT_EQ(S_OK, obj->DoVerb(-3, nullptr, nullptr, 0, HWND{}, nullptr));
    EXPECT_FALSE(IsWindowVisible(hwndFrame));
    EXPECT_EQ(std::vector<std::string>{"OnShowWindow(FALSE)"}, site.calls);
    // The frame is hidden and the log emptied before each verb, so the result is that verb's own.
    // The unknown verb 7 shows the frame like the others and differs only in its answer.
    for (LONG verb : {-2L, -1L, 0L, 1L, 7L}) {
        SCOPED_TRACE(verb);
        ShowWindow(hwndFrame, SW_HIDE);
        site.calls.clear();
        EXPECT_EQ(verb == 7 ? OLEOBJ_S_INVALIDVERB : S_OK, obj->DoVerb(verb, nullptr, nullptr, 0, HWND{}, nullptr));
        EXPECT_TRUE(IsWindowVisible(hwndFrame));
        EXPECT_EQ(hwndFrame, GetActiveWindow());
        EXPECT_EQ((std::vector<std::string>{"ShowObject", "OnShowWindow(TRUE)"}), site.calls);
    }
    IEnumOLEVERB* verbs = nullptr;
    // The object lists no verbs itself; this answer sends the caller to the registry.
    EXPECT_EQ(OLE_S_USEREG, obj->EnumVerbs(&verbs));
}

TEST_F(OleObject, UserTypesComeFromTheSharedAllocator) {
    Open();
    const int shared = ComAllocatorBlocks(MEMCTX_SHARED);
    const struct {
        DWORD form;
        const char* text;
    } cases[] = {{1, "Korbo Schedule"}, {2, "Schedule"}, {3, "Korbo Schedule"}, {4, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // An address no allocator would give, so that a form without a text can be seen to leave
        // the pointer alone.
        char* out = reinterpret_cast<char*>(1);
        const HRESULT hr = obj->GetUserType(c.form, &out);
        if (!c.text) {
            EXPECT_EQ(OLE_S_USEREG, hr);
            EXPECT_EQ(reinterpret_cast<char*>(1), out) << "untouched";
            continue;
        }
        ASSERT_EQ(S_OK, hr);
        EXPECT_STREQ(c.text, out);
        IMalloc* m = nullptr;
        CoGetMalloc(MEMCTX_SHARED, &m);
        // The block is exactly the text and its end mark: 9 bytes for "Schedule", 15 for "Korbo
        // Schedule".
        EXPECT_EQ(std::strlen(c.text) + 1, m->GetSize(out));
        m->Free(out);
        m->Release();
    }
    // The caller frees each text through the shared allocator, so the count is back where it
    // began.
    EXPECT_EQ(shared, ComAllocatorBlocks(MEMCTX_SHARED));
    // 2 is MEMCTX_SHARED. Form 2 worked above, so its answer now comes from the missing allocator:
    // the registry is named as the source instead of an error.
    ComFailCall("CoGetMalloc 2");
    char* out = nullptr;
    EXPECT_EQ(OLE_S_USEREG, obj->GetUserType(2, &out));
}

TEST_F(OleObject, ExtentStatusClassAndTheFixedAnswers) {
    Open();
    SCHED& s = Chart(chart);
    s.dChartWidth = 11;
    s.dChartHeight = 8.5;
    UnlockCurrentChart();
    SIZEL size;
    ASSERT_EQ(S_OK, obj->GetExtent(DVASPECT_CONTENT, &size));
    // The size in inches times 2540 gives hundredths of a millimetre: 11 becomes 27940 and 8.5
    // becomes 21590.
    EXPECT_EQ(27940, size.cx);
    EXPECT_EQ(21590, size.cy);
    EXPECT_EQ(E_FAIL, obj->GetExtent(DVASPECT_ICON, &size));
    // The status does not depend on the aspect: content, 1, and icon, 4, get the same bits, though
    // GetExtent refuses the icon.
    for (DWORD aspect : {1u, 4u}) {
        DWORD status = 0;
        EXPECT_EQ(S_OK, obj->GetMiscStatus(aspect, &status));
        EXPECT_EQ(0x220u, status);
    }
    CLSID cls;
    EXPECT_EQ(S_OK, obj->GetUserClassID(&cls));
    EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, cls));
    EXPECT_EQ(S_OK, obj->Update());
    EXPECT_EQ(S_FALSE, obj->IsUpToDate());
    EXPECT_EQ(E_NOTIMPL, obj->SetExtent(DVASPECT_CONTENT, &size));
    EXPECT_EQ(E_NOTIMPL, obj->InitFromData(nullptr, TRUE, 0));
    EXPECT_EQ(E_NOTIMPL, obj->SetColorScheme(nullptr));
}

TEST_F(OleObject, EverySinkHearsOfSavesAndTheClose) {
    Open();
    Chart(chart).bEmbedded = 1;
    UnlockCurrentChart();
    // The holder is made by the first successful Advise, so until then there is nothing to remove
    // or list.
    EXPECT_EQ(E_FAIL, obj->Unadvise(1)) << "no holder yet";
    IEnumSTATDATA* e = nullptr;
    EXPECT_EQ(E_FAIL, obj->EnumAdvise(&e));
    kit::RecordingSink a, b;
    DWORD ca = 0, cb = 0;
    // Makes one holder fail. The same call succeeds right after, so the failure leaves nothing
    // that blocks a second try.
    ComFailNext(ComFault::Holder, 1);
    EXPECT_EQ(E_OUTOFMEMORY, obj->Advise(&a, &ca));
    ASSERT_EQ(S_OK, obj->Advise(&a, &ca));
    ASSERT_EQ(S_OK, obj->Advise(&b, &cb));
    EXPECT_EQ(S_OK, obj->Close(OLECLOSE_SAVEIFDIRTY));
    // The sinks are looked at only after pumping, since the window closes through messages that
    // Close leaves behind.
    for (int i = 0; i < 3; ++i) Pump();
    for (kit::RecordingSink* sink : {&a, &b}) {
        EXPECT_NE(sink->calls.end(), std::find(sink->calls.begin(), sink->calls.end(), "OnSave"));
        EXPECT_NE(sink->calls.end(), std::find(sink->calls.begin(), sink->calls.end(), "OnClose"));
    }
    // The figure went with the close, and obj with it, so TearDown must not call through them.
    fig = nullptr;
}

TEST_F(OleObject, GetClipboardDataHandsOverASnapshot) {
    Open();
    const int figures = LiveFigureCount();
    IDataObject* snap = nullptr;
    ASSERT_EQ(S_OK, obj->GetClipboardData(0, &snap));
    ASSERT_NE(nullptr, snap);
    // The snapshot is a data object with a figure of its own, not the chart's live one, which is
    // why the figure count rises by one.
    EXPECT_NE(static_cast<IDataObject*>(fig->m_pDataObject), snap);
    EXPECT_EQ(figures + 1, LiveFigureCount());
    snap->Release();
    // The count is compared after a pump, which gives the snapshot's figure time to go once its
    // last reference is released.
    Pump();
    EXPECT_EQ(figures, LiveFigureCount());
    FailFigureAllocation(1);
    EXPECT_EQ(E_FAIL, obj->GetClipboardData(0, &snap));
    // snap still held the released pointer, so null shows that the failing call cleared it.
    EXPECT_EQ(nullptr, snap);
}

} // namespace
