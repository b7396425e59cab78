// Persistence: an embedded chart in a storage, a linked chart in its file, and an object
// whose chart window is gone.
#include "tests/ole/ole_fixture.h"

#include "core/chart_blocks.h"
#include "shell/commands.h"
#include "tests/kit/builder.h"
#include "tests/kit/embedded_chart.h"

#include <cstring>

namespace {

using kit::OleTest;

// Drives the storage and file interfaces of a chart's object directly, as a container would. Each
// test calls Open first, which starts the program and takes the interface pointers from the first
// chart's figure; the tests then save to or load from nameless storages built here and read
// streams back for comparison. The program keeps one current chart in globals, so a test names a
// chart with Chart(hwnd) before it uses a helper that takes no chart argument. Storages and
// returned strings belong to the test, which gives them back.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

IStorage* memoryRoot() {
    IStorage* stg = nullptr;
    EXPECT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate, 0, &stg));
    return stg;
}

// A storage with a CONTENTS stream of the bytes given.
IStorage* storageWith(const std::vector<BYTE>& contents) {
    IStorage* stg = memoryRoot();
    IStream* s = nullptr;
    stg->CreateStream("CONTENTS", 0x1011, 0, 0, &s);
    // An empty vector still leaves a CONTENTS stream, of length zero, which differs from a storage
    // with no such stream.
    if (!contents.empty()) s->Write(contents.data(), static_cast<ULONG>(contents.size()), nullptr);
    s->Release();
    return stg;
}

// Gives an empty vector both for a missing stream and for one of length zero, so a caller that
// must tell them apart has to assert the size first.
std::vector<BYTE> streamBytes(IStorage* stg, const char* name) {
    IStream* s = nullptr;
    if (stg->OpenStream(name, nullptr, 0x10, 0, &s) != S_OK) return {};
    STATSTG st;
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
    s->Stat(&st, STATFLAG_NONAME);
    std::vector<BYTE> out(static_cast<size_t>(st.cbSize));
    ULONG n = 0;
    if (!out.empty()) s->Read(out.data(), static_cast<ULONG>(out.size()), &n);
    s->Release();
    return out;
}

// GetCurFile hands its string over to the caller, and it comes from the shared allocator, so it
// has to go back to that one and not to delete or free.
void freeShared(char* p) {
    IMalloc* m = nullptr;
    if (CoGetMalloc(MEMCTX_SHARED, &m) == S_OK) {
        m->Free(p);
        m->Release();
    }
}

class Persist : public OleTest {
  protected:
    // The first chart's object and its two persistence interfaces.
    void Open() {
        ASSERT_TRUE(Start());
        chart = Charts()[0];
        fig = GetChartFigure(chart);
        ASSERT_NE(nullptr, fig);
        stg = fig->m_pPersistStorage;
        file = fig->m_pPersistFile;
    }
    HWND chart;
    // The figure and both interfaces are borrowed: Open takes no reference, so they last only
    // while something else holds the object. A test that closes the chart must AddRef the figure
    // first.
    Figure* fig = nullptr;
    IPersistStorage* stg = nullptr;
    IPersistFile* file = nullptr;
};

TEST_F(Persist, SaveWritesTheClassTheUserTypeAndTheChartFile) {
    Open();
    IStorage* root = memoryRoot();
    ASSERT_EQ(S_OK, stg->Save(root, TRUE));
    // S_OK means dirty here: a save by itself does not make the storage interface report a clean
    // object.
    EXPECT_EQ(S_OK, stg->IsDirty());
    CLSID cls;
    ReadClassStg(root, &cls);
    EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, cls));
    EXPECT_EQ(S_OK, stg->GetClassID(&cls));
    EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, cls));
    const std::vector<BYTE> contents = streamBytes(root, "CONTENTS");
    // The size is asserted before memcmp, which reads five bytes whatever the vector holds.
    ASSERT_GE(contents.size(), 5u);
    EXPECT_EQ(0, std::memcmp(contents.data(), "KV400", 5));
    // The octal escape ends after three digits, so the C that follows stays a letter; a
    // hexadecimal escape would swallow it.
    EXPECT_EQ(68u, streamBytes(root, "\001CompObj").size());
    std::vector<BYTE> bytes;
    ASSERT_EQ(S_OK, StgGetBytes(root, &bytes));
    // Makes the chart current again, because SaveEmbeddedChart is told only where to write and not
    // which chart.
    Chart(chart);
    MemoryStream written;
    kit::SaveEmbeddedChart(&written);
    EXPECT_EQ(contents, written.Bytes()) << "CONTENTS is what the chart writer writes";
    kit::RecordCompoundBytes(bytes, "persist_root");
    kit::RecordEmbeddedChart("persist_root", written.Bytes(), true);
    root->Release();
}

TEST_F(Persist, StorageLoadAndSaveFailures) {
    Open();
    IStorage* empty = memoryRoot();
    IStorage* old = storageWith({'K', 'V', '3', '0', ' ', 0, 0, 0});
    IStorage* readOnly = nullptr;
    {
        IStorage* base = memoryRoot();
        IStorage* sub = nullptr;
        base->CreateStorage("Obj1", kCreate, 0, 0, &sub);
        // The new storage is released before it is opened again, since both opens ask for
        // exclusive access. The second open is read only, which is what makes the save fail.
        sub->Release();
        base->OpenStorage("Obj1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &readOnly);
        base->Release();
    }
    IStorage* inner = memoryRoot();
    IStorage* failing = kit::NewFailingStreamStorage(inner, 5);
    // The wrapper is still used after this release, so it must hold its own reference to the inner
    // storage.
    inner->Release();
    EXPECT_EQ(STG_E_READFAULT, stg->Load(nullptr));
    EXPECT_EQ(STG_E_READFAULT, stg->Load(empty));
    // The box is announced just before the one load that shows it; the loads of a null and of an
    // empty storage above fail silently.
    kit::ExpectBox(kit::Box().text("Problem reading file"));
    EXPECT_EQ(STG_E_READFAULT, stg->Load(old));
    EXPECT_EQ(STG_E_WRITEFAULT, stg->Save(nullptr, TRUE));
    EXPECT_EQ(STG_E_WRITEFAULT, stg->Save(readOnly, TRUE));
    EXPECT_EQ(STG_E_WRITEFAULT, stg->Save(failing, TRUE));
    // After all the failures the object still accepts the rest of the storage protocol, including
    // a SaveCompleted without a storage.
    EXPECT_EQ(S_OK, stg->InitNew(empty));
    EXPECT_EQ(S_OK, stg->HandsOffStorage());
    EXPECT_EQ(S_OK, stg->SaveCompleted(nullptr));
    for (IStorage* s : {empty, old, readOnly, failing})
        s->Release();
    EXPECT_TRUE(IsWindow(chart));
}

// The reader fills in what a new chart leaves empty (a style's face), so the exact
// round trip is checked from a chart that was read once.
TEST_F(Persist, AChartSavedIntoAStorageLoadsIntoAnotherObject) {
    Open();
    Chart(chart);
    LockChartBlocks();
    kit::ChartBuilder().Cell(0, 0, 0, "Pack the library").Symbol(0, kit::SymbolSpec{3, 9, 30, 2});
    UnlockChartBlocks();
    IStorage* first = memoryRoot();
    ASSERT_EQ(S_OK, stg->Save(first, TRUE));
    Command(CMD_NEW);
    const HWND second = ActiveChart();
    // Guards the point of the test: the load must go to another object than the one that saved.
    ASSERT_NE(second, chart);
    ASSERT_EQ(S_OK, GetChartFigure(second)->m_pPersistStorage->Load(first));
    IStorage* root = memoryRoot();
    ASSERT_EQ(S_OK, GetChartFigure(second)->m_pPersistStorage->Save(root, TRUE));
    // These bytes come from the second chart, which has been read once, and are the baseline for
    // the third.
    const std::vector<BYTE> saved = streamBytes(root, "CONTENTS");
    Command(CMD_NEW);
    const HWND third = ActiveChart();
    ASSERT_EQ(S_OK, GetChartFigure(third)->m_pPersistStorage->Load(root));
    SCHED& t = Chart(third);
    EXPECT_EQ(Chart(second).nLastLine, t.nLastLine);
    // The comparison above made the second chart current, so the third is chosen again before the
    // writer runs.
    Chart(third);
    MemoryStream again;
    kit::SaveEmbeddedChart(&again);
    EXPECT_EQ(saved, again.Bytes()) << "written again, the chart file is the same";
    first->Release();
    root->Release();
}

TEST_F(Persist, FileLoadOpensTheFileAsALinkedChart) {
    const std::string path = ChartFile("plans/move.kq4");
    Open();
    // A null name is accepted with S_OK, while a name that cannot be opened gives S_FALSE.
    EXPECT_EQ(S_OK, file->Load(nullptr, 0));
    EXPECT_EQ(S_FALSE, file->Load((DriveC() / "plans/none.kq4").string().c_str(), 0));
    EXPECT_STREQ((DriveC() / "plans/none.kq4").string().c_str(), Chart(chart).szFileName)
        << "a failed load keeps the name it tried";
    // Names the field cannot hold whole are not tried.
    for (size_t n : {256u, 300u}) {
        const std::string longName(n, 'a');
        EXPECT_EQ(S_FALSE, file->Load(longName.c_str(), 0));
        EXPECT_STRNE(longName.c_str(), Chart(chart).szFileName);
    }
    // Three characters of drive and 252 letters make 255, which with the terminator fill 256
    // bytes. The 256-character name in the loop above needs 257 and is refused.
    const std::string name255 = "c:\\" + std::string(252, 'b');
    EXPECT_EQ(S_FALSE, file->Load(name255.c_str(), 0));
    EXPECT_EQ(name255, std::string(Chart(chart).szFileName)) << "255 characters are tried";

    ASSERT_EQ(S_OK, file->Load("c:\\plans\\move.kq4", STGM_READ));
    SCHED& s = Chart(chart);
    // Loading from a file turns the same chart from an embedded into a linked one and enters it in
    // the running object table.
    EXPECT_EQ(0, s.bEmbedded);
    EXPECT_EQ(1, s.bLinkOpened);
    EXPECT_NE(0, s.m_dwRegROT);
    char title[300];
    GetWindowText(chart, title, sizeof title);
    EXPECT_STREQ("c:\\plans\\move.kq4", title);
    EXPECT_EQ(S_FALSE, file->IsDirty());
    // The file interface's answer follows the chart's modified flag, so the flag is set and
    // cleared by hand to see both results.
    s.bModified = 1;
    EXPECT_EQ(S_OK, file->IsDirty());
    s.bModified = 0;
    char* cur = nullptr;
    EXPECT_EQ(S_OK, file->GetCurFile(&cur));
    EXPECT_STREQ("c:\\plans\\move.kq4", cur);
    freeShared(cur);
    EXPECT_EQ(E_NOTIMPL, file->Save(nullptr, FALSE));
    EXPECT_EQ(S_OK, file->SaveCompleted(nullptr));
    (void)path;
}

TEST_F(Persist, GetCurFileForNewChartsAndWithoutTheAllocator) {
    Open();
    char* cur = reinterpret_cast<char*>(1);
    // A chart without a file gives S_FALSE and a file pattern instead of a name; that string is
    // allocated too and must be freed.
    EXPECT_EQ(S_FALSE, file->GetCurFile(&cur));
    EXPECT_STREQ("*.kq4", cur);
    freeShared(cur);
    ComFailNext(ComFault::Allocator, 1);
    // Two failures are told apart: an allocator that has no memory gives E_OUTOFMEMORY, and an
    // allocator that cannot be obtained gives E_FAIL. The out pointer is null after both.
    EXPECT_EQ(E_OUTOFMEMORY, file->GetCurFile(&cur));
    EXPECT_EQ(nullptr, cur);
    ComFailCall("CoGetMalloc 2");
    EXPECT_EQ(E_FAIL, file->GetCurFile(&cur));
    EXPECT_EQ(nullptr, cur);
}

// A container may keep the object after the user closed its chart: its methods then
// answer without a chart, and the selection stays as the caller left it.
TEST_F(Persist, AnObjectWhoseWindowIsGoneTouchesNoChart) {
    Open();
    // This reference keeps the figure and its interfaces alive once the window has gone; it is
    // given back on the last line.
    fig->AddRef();
    SendMessage(chart, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_FALSE(IsWindow(chart));
    Command(CMD_NEW);
    const HWND other = ActiveChart();
    // Another chart is made current and locked, and its record pointer is noted, so that a method
    // which switched charts or dropped the lock would show up in the checks below.
    hwndCurrentChart = other;
    LockCurrentChart();
    SCHED* current = lpSched;
    IStorage* root = storageWith({});
    EXPECT_EQ(STG_E_WRITEFAULT, stg->Save(root, TRUE));
    EXPECT_EQ(STG_E_READFAULT, stg->Load(root));
    EXPECT_EQ(S_OK, stg->IsDirty());
    EXPECT_EQ(S_FALSE, file->Load("c:\\plans\\move.kq4", 0));
    EXPECT_EQ(S_FALSE, file->IsDirty());
    // A non-null start value proves that the failing call itself cleared the pointer.
    char* cur = reinterpret_cast<char*>(1);
    EXPECT_EQ(E_FAIL, file->GetCurFile(&cur));
    EXPECT_EQ(nullptr, cur);
    EXPECT_EQ(other, hwndCurrentChart);
    EXPECT_EQ(1, bChartLocked);
    EXPECT_EQ(current, lpSched);
    // The refused save has left the stream at length zero.
    EXPECT_TRUE(streamBytes(root, "CONTENTS").empty());
    root->Release();
    fig->Release();
}

} // namespace
