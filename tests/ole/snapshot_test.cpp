// Snapshots: the copy of a chart that the clipboard, a drag and a container hold, which
// keeps what the chart was when it was copied and names its file after it is renamed or
// closed.
#include "tests/ole/ole_fixture.h"

#include "core/chart_blocks.h"
#include "core/task_lines.h"
#include "exchange/printer_setup.h"
#include "ole/data_transfer.h"
#include "ole/task_report.h"
#include "platform/clip.h"
#include "platform/win.h"
#include "render/output.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "tests/kit/builder.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/message_expect.h"

#include <algorithm>
#include <cstring>

namespace {

using kit::OleTest;

// Takes copies of a chart and checks what they offer through IDataObject while the original is
// edited, renamed or closed. Snap makes a copy and returns a reference the test must release; the
// copy has a figure and a hidden chart window of its own, reached through lpSnapshotFigure while
// it lives. The small readers below turn the offered formats into strings and counts. Windows and
// objects go away through messages, so Drain has to run before counts are compared.
FORMATETC formatOf(UINT cf, DWORD tymed) {
    FORMATETC f;
    f.cfFormat = cf;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = tymed;
    return f;
}

// Gives an empty string when the text is refused or cannot be locked. The text is copied out
// before the medium is released, which frees the block.
std::string textOf(IDataObject* data) {
    FORMATETC f = formatOf(CF_TEXT, TYMED_HGLOBAL);
    STGMEDIUM m;
    if (data->GetData(&f, &m) != S_OK) return {};
    std::string out;
    if (const char* p = static_cast<const char*>(GlobalLock(m.hGlobal))) {
        out = p;
        GlobalUnlock(m.hGlobal);
    }
    ReleaseStgMedium(&m);
    return out;
}

// The two failures return bracketed words that no test expects as a file name, so a missing
// descriptor and an unreadable one can be told apart in the output.
std::string sourceOf(IDataObject* data) {
    FORMATETC f = formatOf(cfObjectDescriptor, TYMED_HGLOBAL);
    STGMEDIUM m;
    if (data->GetData(&f, &m) != S_OK) return "(none)";
    // The whole block is copied with its size, which lets the descriptor reader be given a limit.
    std::vector<BYTE> block(GlobalSize(m.hGlobal));
    std::memcpy(block.data(), GlobalLock(m.hGlobal), block.size());
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    ObjectDescriptorFields d;
    if (!ReadObjectDescriptor(block.data(), block.size(), &d)) return "(bad)";
    return d.srcOfCopy;
}

ULONG formatCount(IDataObject* data) {
    IEnumFORMATETC* e = nullptr;
    if (data->EnumFormatEtc(1, &e) != S_OK) return 0;
    // The tests expect at most six formats, so with room for eight an extra one would still show
    // in the count.
    FORMATETC got[8];
    ULONG n = 0;
    e->Next(8, got, &n);
    e->Release();
    return n;
}

class Snapshot : public OleTest {
  protected:
    // With saved set the chart comes from a file and has a name; without it the chart is new. Both
    // get the same text, which the tests later look for in the copy.
    void Open(bool saved) {
        if (saved) {
            ASSERT_TRUE(Start({ChartFile("plans/move.kq4")}));
        } else {
            ASSERT_TRUE(Start());
        }
        chart = Charts()[0];
        Cell(0, "Sign the lease");
    }
    void Cell(int line, const std::string& text) {
        // The builder takes no chart argument, so the chart is made current first, and its blocks
        // stay locked while the builder writes to them.
        Chart(chart);
        LockChartBlocks();
        kit::ChartBuilder().Cell(line, 0, 0, text);
        UnlockChartBlocks();
    }
    // A snapshot of the chart, made as the commands make it.
    IDataObject* Snap() {
        Chart(chart);
        IDataObject* data = CreateChartSnapshot();
        // The copy may return with a chart locked, so the lock is released only if it is held.
        if (bChartLocked) UnlockCurrentChart();
        return data;
    }
    // Handling one message can post another, as when a closing window releases its object, so a
    // single pass may not be enough.
    void Drain() {
        for (int i = 0; i < 3; ++i) Pump();
    }
    HWND chart;
};

TEST_F(Snapshot, ACopyOffersFourFormatsOrSixAndKeepsWhatTheChartWas) {
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "unsaved");
        // The second round needs a fresh program, because the chart file is given at startup.
        if (saved) Restart();
        Open(saved);
        const LONG objects = cObjects;
        IDataObject* data = Snap();
        ASSERT_NE(nullptr, data);
        // The copy is a chart object in its own right and is counted as one.
        EXPECT_EQ(objects + 1, cObjects);
        EXPECT_EQ(chart, hwndCurrentChart) << "the copied chart is current again";
        EXPECT_EQ(chart, GetFocus()) << "and has the focus";
        // Only a chart with a file can be linked to, which adds the two link formats to the four
        // others.
        EXPECT_EQ(saved ? 6u : 4u, formatCount(data));
        const std::string before = textOf(data);
        EXPECT_NE(std::string::npos, before.find("Sign the lease"));
        // The chart is edited after the copy: the copy stays as it was.
        Cell(0, "Break the lease");
        EXPECT_EQ(before, textOf(data));
        if (saved) {
            const std::string name = sourceOf(data);
            EXPECT_NE(std::string::npos, name.find("move.kq4"));
            // The copied chart closes: the copy still renders and names its file.
            SendMessage(chart, WM_CLOSE, 0, 0);
            Drain();
            EXPECT_EQ(before, textOf(data));
            EXPECT_EQ(name, sourceOf(data));
            EXPECT_EQ(6u, formatCount(data));
        }
        data->Release();
        Drain();
        // In the saved round the count goes from n to n + 1 with the copy, back to n when the
        // chart closes, and to n - 1 when the copy is released. The unsaved chart stays open, so
        // that round ends at n.
        EXPECT_EQ(saved ? objects - 1 : objects, cObjects) << "the snapshot's count given back";
    }
}

TEST_F(Snapshot, TheCopyShowsThePageTheUserWasOn) {
    Open(false);
    SCHED& s = Chart(chart);
    s.nLinesPerPage = 2;
    LockChartBlocks();
    kit::ChartBuilder().Lines(5).Cell(2, 0, 0, "Second page");
    NormalizeLineCount(1);
    UnlockChartBlocks();
    Chart(chart).nCurPage = 2;
    IDataObject* data = Snap();
    ASSERT_NE(nullptr, data);
    Figure* snap = lpSnapshotFigure;
    ASSERT_NE(nullptr, snap);
    EXPECT_EQ(2, Chart(snap->GetChartWindow()).nCurPage);
    // Reading the copy's page left its chart locked; the lock is given up before the object and
    // its window go.
    UnlockCurrentChart();
    data->Release();
    Drain();
    EXPECT_EQ(nullptr, lpSnapshotFigure);
}

TEST_F(Snapshot, TwoCopiesOnTheClipboardAreEachFreedOnce) {
    Open(false);
    const int figures = LiveFigureCount();
    for (int i = 0; i < 2; ++i) {
        // Emptying the clipboard first lets go of the previous copy, so there is at most one
        // snapshot when the next is made.
        OleSetClipboard(nullptr);
        IDataObject* data = Snap();
        ASSERT_NE(nullptr, data);
        ASSERT_EQ(S_OK, OleSetClipboard(data));
        // From here on the clipboard holds the only reference.
        data->Release();
        Drain();
        EXPECT_EQ(figures + 1, LiveFigureCount()) << "the first copy went with the second";
    }
    OleSetClipboard(nullptr);
    Drain();
    EXPECT_EQ(figures, LiveFigureCount());
    EXPECT_EQ(nullptr, lpSnapshotFigure);
}

TEST_F(Snapshot, SaveAsOfTheCopiedChartLeavesTheCopyItsOwnName) {
    Open(true);
    IDataObject* data = Snap();
    ASSERT_NE(nullptr, data);
    const std::string name = sourceOf(data);
    // The dialog's answer has to be arranged before the command, which asks for the name while it
    // runs.
    kit::ExpectSaveDialog("Save Chart File", Native("plans/renamed.kq4"));
    Chart(chart);
    Command(CMD_SAVECHARTAS);
    Drain();
    EXPECT_EQ(name, sourceOf(data)) << "the old path, from the copy's own name";
    // The link must still be available as well, and not just the name in the descriptor.
    FORMATETC link = formatOf(cfLinkSource, TYMED_ISTREAM);
    STGMEDIUM m;
    ASSERT_EQ(S_OK, data->GetData(&link, &m));
    ReleaseStgMedium(&m);
    data->Release();
    Drain();
}

TEST_F(Snapshot, NoObjectOrNoWindowGivesNoCopyAndLeavesNothing) {
    Open(false);
    const LONG objects = cObjects;
    const int figures = LiveFigureCount();
    const size_t charts = Charts().size();
    // The first round fails the figure itself, the second its first sub-object, when a figure
    // already exists and has to be undone.
    for (int which : {1, 2}) {
        SCOPED_TRACE(which == 1 ? "no object" : "no sub-object");
        if (which == 1) FailFigureAllocation(1);
        if (which == 2) FailSubObjectAllocation(1);
        EXPECT_EQ(nullptr, Snap());
        Drain();
        EXPECT_EQ(objects, cObjects);
        EXPECT_EQ(figures, LiveFigureCount());
        EXPECT_EQ(charts, Charts().size());
        // The failed copy must also give the current chart back, or later commands would work on
        // the wrong one.
        EXPECT_EQ(chart, hwndCurrentChart);
    }
}

TEST_F(Snapshot, ACopyThatCannotBeStoredKeepsNewChartContent) {
    Open(false);
    // The chart's content reaches the copy through a storage. When that cannot be made there is
    // still an object, but it holds a new chart instead of the text.
    ComFailNext(ComFault::Storage, 1);
    IDataObject* data = Snap();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(std::string::npos, textOf(data).find("Sign the lease"));
    data->Release();
    Drain();
}

TEST_F(Snapshot, ACopyOfAPortraitChartLeavesThePrinterPortrait) {
    Open(false);
    SCHED& s = Chart(chart);
    s.bLandscape = 0;
    // Sets the printer page from the chart just changed, so that the sizes noted next are
    // portrait.
    ApplyChartOrientation();
    const double width = dPhysPageWidth, height = dPhysPageHeight;
    ASSERT_LT(width, height) << "the printer is portrait";
    IDataObject* data = Snap();
    ASSERT_NE(nullptr, data);
    // Making the copy involves a second chart with an orientation of its own; the page sizes must
    // be exactly the same afterwards.
    EXPECT_EQ(width, dPhysPageWidth);
    EXPECT_EQ(height, dPhysPageHeight);
    data->Release();
    Drain();
}

TEST_F(Snapshot, AfterCloseAllTheClipboardsCopyAnswersWithoutAChart) {
    Open(false);
    IDataObject* data = Snap();
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(S_OK, OleSetClipboard(data));
    data->Release();
    // The hidden window goes with the others; the clipboard still holds the object.
    SendMessage(lpSnapshotFigure->GetChartWindow(), WM_CLOSE, 0, 0);
    Drain();
    IDataObject* held = nullptr;
    ASSERT_EQ(S_OK, OleGetClipboard(&held));
    // One storage format and one memory format are asked for in both ways, and without a chart
    // each request is refused with an error.
    for (FORMATETC f : {formatOf(cfEmbedSource, TYMED_ISTORAGE), formatOf(CF_TEXT, TYMED_HGLOBAL)}) {
        STGMEDIUM m;
        EXPECT_EQ(DV_E_FORMATETC, held->GetData(&f, &m));
        EXPECT_EQ(DV_E_FORMATETC, held->GetDataHere(&f, &m));
    }
    held->Release();
    OleSetClipboard(nullptr);
    Drain();
}

TEST_F(Snapshot, CopyScheduleToClipboardPublishesTheChartsFlavours) {
    Open(true);
    std::vector<std::string> published;
    // The list is cleared on every call, so it shows the latest publication, and sorted because
    // the order of the flavours does not matter to the test.
    SetClipboardPublisher([&](const std::vector<ClipboardFlavour>& flavours) {
        published.clear();
        for (const ClipboardFlavour& f : flavours) published.push_back(f.mime);
        std::sort(published.begin(), published.end());
    });
    // Eight names stand for the six formats of a saved chart, because the picture is published
    // under three of them. They are listed in sorted order to match the callback.
    std::vector<std::string> want = {"application/x-korbo-embed-source",
                                     "application/x-korbo-link-source",
                                     "application/x-korbo-link-source-descriptor",
                                     "application/x-korbo-metafile-picture",
                                     "application/x-korbo-object-descriptor",
                                     "image/wmf",
                                     "image/x-wmf",
                                     "text/plain"};
    kit::ExpectMessage(117, kit::Icon::Plain, hwndFrame);
    Chart(chart);
    Command(CMD_COPYOLE);
    Drain();
    EXPECT_EQ(want, published);
    // The bytes carry a length and need no terminator, so the string is built from the range.
    for (const ClipboardFlavour& f : ClipboardDesktopFlavours())
        if (f.mime == "text/plain")
            EXPECT_NE(std::string::npos, std::string(f.bytes.begin(), f.bytes.end()).find("Sign the lease"));
    Figure* snap = lpSnapshotFigure;
    ASSERT_NE(nullptr, snap);
    // The window handle is kept because the figure must not be touched once the clipboard has let
    // it go.
    const HWND hidden = snap->GetChartWindow();
    EXPECT_FALSE(IsWindowVisible(hidden));
    // Another program takes the clipboard: the snapshot and its window go.
    ClipboardTakenByOtherProgram();
    Drain();
    EXPECT_EQ(nullptr, lpSnapshotFigure);
    EXPECT_FALSE(IsWindow(hidden));
    // The callback refers to a local vector, so it has to be removed before the test returns.
    SetClipboardPublisher(nullptr);
}

// Without a file there is nothing to link to, so the list is the one above without its two link
// names.
TEST_F(Snapshot, AnUnsavedChartsCopyHasNoLinkFlavours) {
    Open(false);
    kit::ExpectMessage(117, kit::Icon::Plain, hwndFrame);
    Chart(chart);
    Command(CMD_COPYOLE);
    Drain();
    std::vector<std::string> mimes;
    for (const ClipboardFlavour& f : ClipboardDesktopFlavours()) mimes.push_back(f.mime);
    std::sort(mimes.begin(), mimes.end());
    EXPECT_EQ((std::vector<std::string>{"application/x-korbo-embed-source", "application/x-korbo-metafile-picture",
                                        "application/x-korbo-object-descriptor", "image/wmf", "image/x-wmf",
                                        "text/plain"}),
              mimes);
    OleSetClipboard(nullptr);
    Drain();
}

} // namespace
