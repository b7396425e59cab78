// The least COM library: ids, clipboard formats, recorded calls and injected failures;
// the server's object count.
#include "platform/com.h"
#include "ole/server.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>

namespace {

class Com : public ::testing::Test {
protected:
    void SetUp() override {
        ResetComLibrary();
        ResetProgramState();
    }
};

TEST_F(Com, GuidsCompareByAllTheirBytes) {
    EXPECT_TRUE(IsEqualGUID(IID_IUnknown, IID_IUnknown));
    EXPECT_FALSE(IsEqualGUID(IID_IUnknown, IID_IOleObject));
    GUID g = CLSID_KorboChart;
    EXPECT_TRUE(IsEqualGUID(g, CLSID_KorboChart));
    g.Data4[7] ^= 1;
    EXPECT_FALSE(IsEqualGUID(g, CLSID_KorboChart));
    EXPECT_EQ(0x6B2E51A4u, CLSID_KorboChart.Data1);
    EXPECT_EQ(static_cast<HRESULT>(0x80000004u), E_NOINTERFACE);
}

TEST_F(Com, ClipboardFormatsAreNumberedOncePerNameWithoutRegardToCase) {
    EXPECT_EQ(0xC000u, RegisterClipboardFormat("Embed Source"));
    EXPECT_EQ(0xC001u, RegisterClipboardFormat("Object Descriptor"));
    EXPECT_EQ(0xC000u, RegisterClipboardFormat("EMBED SOURCE"));
    EXPECT_EQ(0u, RegisterClipboardFormat(""));
}

TEST_F(Com, CallsAreRecordedAndFailWhenAsked) {
    EXPECT_EQ(23, HIWORD(OleBuildVersion()));
    EXPECT_EQ(S_OK, OleInitialize(nullptr));
    DWORD cookie = 0;
    IMalloc* malloc = nullptr;
    ASSERT_EQ(S_OK, CoGetMalloc(MEMCTX_TASK, &malloc));
    ImpIClassFactory* factory = NewClassFactory();
    factory->AddRef();
    EXPECT_EQ(S_OK, CoRegisterClassObject(CLSID_KorboChart, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    EXPECT_NE(0u, cookie);
    ComFailCall("OleInitialize");
    ComFailCall("OleBuildVersion");
    EXPECT_EQ(E_FAIL, OleInitialize(nullptr));
    EXPECT_NE(23, HIWORD(OleBuildVersion()));
    ASSERT_GE(ComCallLog().size(), 4u);
    EXPECT_EQ("CoRegisterClassObject", ComCallLog()[3].name);
    factory->Release();
}

TEST_F(Com, TheLastObjectClosesAFrameNobodyControls) {
    HWND frame = CreateWindowHeadless("KorboFrame", "", HWND{});
    hwndServerFrame = frame;
    cObjects = 2;
    bUserControl = 0;
    DecrementObjectCount();
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, frame, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    cLocks = 1;
    DecrementObjectCount();
    EXPECT_FALSE(PeekMessage(&msg, frame, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    cLocks = 0;
    cObjects = 1;
    DecrementObjectCount();
    EXPECT_TRUE(PeekMessage(&msg, frame, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    DestroyWindow(frame);
    hwndServerFrame = HWND{};
}

} // namespace
