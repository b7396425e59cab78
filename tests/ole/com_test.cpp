// The server's object count and the rule by which an instance nobody controls ends.
#include "ole/server.h"
#include "platform/com.h"
#include "platform/win.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The tests write process-wide globals such as cObjects, cLocks and bUserControl, so both resets
// run before each test and no count or handle carries over from the one before.
class ObjectCount : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetComLibrary();
        ResetProgramState();
    }
};

TEST_F(ObjectCount, TheLastObjectClosesOnlyAFrameNobodyControls) {
    struct Case {
        int16_t userControl;
        LONG objectsAfter;
        LONG locks;
        bool frameExists;
        bool posted;
    };
    const Case cases[] = {
        {0, 0, 0, true, true}, {0, 0, 1, true, false}, {0, 1, 0, true, false},
        {1, 0, 0, true, false}, {0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userControl << c.objectsAfter << c.locks << c.frameExists);
        HWND frame = CreateWindowHeadless("KorboFrame", "", HWND{});
        hwndServerFrame = frame;
        bUserControl = c.userControl;
        // Starts one above the wanted result, because the call below takes exactly one off: for
        // objectsAfter 0 the count goes from 1 to 0.
        cObjects = c.objectsAfter + 1;
        cLocks = c.locks;
        // hwndServerFrame keeps its value here, so this row tests a handle whose window is gone,
        // not a null handle.
        if (!c.frameExists) DestroyWindow(frame);
        DecrementObjectCount();
        EXPECT_EQ(c.objectsAfter, cObjects);
        MSG msg;
        // PM_REMOVE takes the message out of the queue, so that a WM_CLOSE from one row cannot be
        // found by the next.
        const bool posted = c.frameExists && PeekMessage(&msg, frame, WM_CLOSE, WM_CLOSE, PM_REMOVE);
        EXPECT_EQ(c.posted, posted);
        if (IsWindow(frame)) DestroyWindow(frame);
        hwndServerFrame = HWND{};
    }
}

TEST_F(ObjectCount, TheChartClassIdIsStoredInThePublishedByteOrder) {
    BYTE b[16];
    GuidToBytes(CLSID_KorboChart, b);
    // The first three fields are stored low byte first and the last eight bytes in order: A4 51 2E
    // 6B is Data1 0x6B2E51A4, and D0 93 is Data2 0x93D0.
    const BYTE want[16] = {0xA4, 0x51, 0x2E, 0x6B, 0xD0, 0x93, 0x7E, 0x4C,
                           0xA1, 0x5B, 0x2F, 0x08, 0xC9, 0xE3, 0xD4, 0x17};
    EXPECT_EQ(0, std::memcmp(want, b, 16));
    EXPECT_TRUE(IsEqualGUID(CLSID_KorboChart, GuidFromBytes(b)));
    EXPECT_EQ(static_cast<HRESULT>(0x80000004u), E_NOINTERFACE);
    EXPECT_EQ(static_cast<HRESULT>(0x80000001u), E_NOTIMPL);
}

TEST_F(ObjectCount, ClipboardFormatsAreNumberedOncePerNameWithoutRegardToCase) {
    EXPECT_EQ(0xC000u, RegisterClipboardFormat("Embed Source"));
    EXPECT_EQ(0xC001u, RegisterClipboardFormat("Object Descriptor"));
    EXPECT_EQ(0xC000u, RegisterClipboardFormat("EMBED SOURCE"));
    EXPECT_EQ(0u, RegisterClipboardFormat(""));
    char name[8];
    // Eight bytes hold seven characters and the terminator, and the result counts the characters
    // alone. The first spelling is kept, although the name was registered again in capitals.
    EXPECT_EQ(7, GetClipboardFormatName(0xC000, name, sizeof name));
    EXPECT_STREQ("Embed S", name);
    EXPECT_EQ(0, GetClipboardFormatName(CF_TEXT, name, sizeof name));
}

} // namespace
