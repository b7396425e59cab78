// The program's clipboard: opening by one window, ownership and freeing of handles, the
// format list, registered formats, the desktop flavours and the publisher, another
// program taking the clipboard.
#include "platform/clip.h"
#include "platform/mem.h"
#include "platform/wmf.h"
#include "tests/platform/gdi_kit.h"

#include <cstring>

using namespace gdikit;

namespace {

// Clipboard state belongs to the process, not to a test, so the fixture resets it both before and
// after each test. The helpers text() and picture() make handles in the form SetClipboardData
// takes over.
class Clip : public GdiTest {
protected:
    void SetUp() override {
        GdiTest::SetUp();
        ResetClipboard();
    }
    // The publisher and the empty hook are lambdas that hold references to locals of the test
    // body, and those are gone by now. Both are cleared before the reset so that emptying the
    // store cannot call into them.
    void TearDown() override {
        SetClipboardPublisher(nullptr);
        SetClipboardEmptyHook(nullptr);
        ResetClipboard();
        GdiTest::TearDown();
    }
    // Gives back an unlocked block with the string and its NUL, "Task" taking 5 bytes. The caller
    // owns it until SetClipboardData accepts it.
    static HGLOBAL text(const char* s) {
        HGLOBAL h = GlobalAlloc(GHND, static_cast<DWORD>(std::strlen(s) + 1));
        std::strcpy(static_cast<char*>(GlobalLock(h)), s);
        GlobalUnlock(h);
        return h;
    }
    // A metafile picture as the chart copy makes it: the window extent of an 11 x 8.5
    // inch page at 300 pixels per inch.
    static HGLOBAL picture(int cx = 3300, int cy = 2550, int32_t xExt = 27940, int32_t yExt = 21590) {
        HDC m = CreateMetaFile(nullptr);
        SetMapMode(m, MM_ANISOTROPIC);
        SetWindowOrg(m, 0, 0);
        // The defaults describe one page in two measures: 11 x 300 = 3300 units across, and 11 x
        // 2540 = 27940 hundredths of a millimetre.
        SetWindowExt(m, cx, cy);
        Rectangle(m, 10, 10, 100, 100);
        HGLOBAL h = GlobalAlloc(GHND, sizeof(METAFILEPICT));
        auto* p = static_cast<METAFILEPICT*>(GlobalLock(h));
        *p = METAFILEPICT{MM_ANISOTROPIC, xExt, yExt, CloseMetaFile(m)};
        // The block holds the metafile handle by value, so freeing the block alone would leave the
        // metafile alive. Whoever frees the picture has to delete both.
        GlobalUnlock(h);
        return h;
    }
};

TEST_F(Clip, OneWindowAtATimeAndOnlyWhileOpen) {
    HWND a{7}, b{8};
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_EQ(a, GetOpenClipboardWindow());
    EXPECT_FALSE(OpenClipboard(b));
    // Ownership comes from emptying, not from opening, so the owner is checked after this call.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(a, GetClipboardOwner());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(GetOpenClipboardWindow());
    // Held by another program: nobody opens it.
    ClipboardHeldElsewhere(true);
    EXPECT_FALSE(OpenClipboard(b));
    ClipboardHeldElsewhere(false);
    EXPECT_TRUE(OpenClipboard(b));
    CloseClipboard();
}

TEST_F(Clip, TheClipboardOwnsAndFreesWhatIsPutOnIt) {
    // Both counts are taken before anything is allocated, and the last checks compare against
    // them.
    const int blocks = MemLiveBlocks();
    const int metafiles = LiveMetafileCount();
    // Put on while closed: refused, the caller keeps it.
    HGLOBAL kept = text("kept");
    EXPECT_FALSE(SetClipboardData(CF_TEXT, kept));
    GlobalFree(kept);
    ASSERT_TRUE(OpenClipboard(HWND{1}));
    EmptyClipboard();
    HGLOBAL first = picture();
    EXPECT_EQ(first, SetClipboardData(CF_METAFILEPICT, first));
    EXPECT_EQ(metafiles + 1, LiveMetafileCount());
    // A second picture replaces and frees the first.
    HGLOBAL second = picture();
    SetClipboardData(CF_METAFILEPICT, second);
    // Still one above the start: the metafile inside the first picture went too, not just its
    // block.
    EXPECT_EQ(metafiles + 1, LiveMetafileCount());
    EXPECT_EQ(second, GetClipboardData(CF_METAFILEPICT));
    SetClipboardData(CF_TEXT, text("hello"));
    HBITMAP bmp = CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_EQ(bmp, SetClipboardData(CF_BITMAP, bmp));
    EXPECT_FALSE(SetClipboardData(CF_BITMAP, HGLOBAL{1})); // a bitmap format takes a bitmap
    CloseClipboard();
    EXPECT_EQ(3, CountClipboardFormats());
    // Enumeration starts from 0 and is passed the previous format each time. It follows the order
    // in which the formats were put on, and 0 ends it.
    EXPECT_EQ(CF_METAFILEPICT, EnumClipboardFormats(0));
    EXPECT_EQ(CF_TEXT, EnumClipboardFormats(CF_METAFILEPICT));
    EXPECT_EQ(CF_BITMAP, EnumClipboardFormats(CF_TEXT));
    EXPECT_EQ(0u, EnumClipboardFormats(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(bmp, GetClipboardBitmap());
    // Emptying frees every handle: metafile, blocks and bitmap.
    int hooked = 0;
    SetClipboardEmptyHook([&] { ++hooked; });
    OpenClipboard(HWND{2});
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(1, hooked);
    EXPECT_EQ(0, CountClipboardFormats());
    EXPECT_EQ(blocks, MemLiveBlocks());
    EXPECT_EQ(metafiles, LiveMetafileCount());
    EXPECT_EQ(HWND{2}, GetClipboardOwner());
}

TEST_F(Clip, RegisteredFormatsHaveNames) {
    // A fresh table makes the numbers predictable: the first name gets 0xC000 and the next new one
    // 0xC001.
    ResetClipboardFormats();
    EXPECT_EQ(0xC000u, RegisterClipboardFormat("Embed Source"));
    // Names match without regard to case, so this finds the first entry, which keeps its first
    // spelling, as "Embe" shows below.
    EXPECT_EQ(0xC000u, RegisterClipboardFormat("embed source"));
    EXPECT_EQ(0xC001u, RegisterClipboardFormat("Native"));
    char name[8];
    EXPECT_EQ(6, GetClipboardFormatName(0xC001, name, sizeof name));
    EXPECT_STREQ("Native", name);
    EXPECT_EQ(4, GetClipboardFormatName(0xC000, name, 5)); // cut to the buffer
    EXPECT_STREQ("Embe", name);
    // A predefined format has no registered name, and 0xC002 was not handed out, so both give
    // length 0.
    EXPECT_EQ(0, GetClipboardFormatName(CF_TEXT, name, sizeof name));
    EXPECT_EQ(0, GetClipboardFormatName(0xC002, name, sizeof name));
    ResetClipboardFormats();
}

TEST_F(Clip, TheDesktopSeesAPlaceableMetafileAndText) {
    std::vector<std::vector<ClipboardFlavour>> published;
    SetClipboardPublisher([&](const std::vector<ClipboardFlavour>& f) { published.push_back(f); });
    OpenClipboard(HWND{1});
    CloseClipboard(); // nothing changed: nothing published
    EXPECT_TRUE(published.empty());
    OpenClipboard(HWND{1});
    EmptyClipboard();
    HGLOBAL pict = picture();
    SetClipboardData(CF_METAFILEPICT, pict);
    SetClipboardData(CF_TEXT, text("Task"));
    CloseClipboard();
    // Publishing happens once, at the close, and not at each SetClipboardData.
    ASSERT_EQ(1u, published.size());
    const auto& f = published[0];
    ASSERT_EQ(3u, f.size());
    EXPECT_EQ("image/wmf", f[0].mime);
    EXPECT_EQ("image/x-wmf", f[1].mime);
    EXPECT_EQ(f[0].bytes, f[1].bytes);
    EXPECT_EQ("text/plain", f[2].mime);
    // The text flavour is 4 bytes long, without the NUL that the block carries.
    EXPECT_EQ("Task", std::string(f[2].bytes.begin(), f[2].bytes.end()));
    // The placeable header: box (0, 0, 3300, 2550) at 300 units per inch, then the bits.
    PlaceableHeader h;
    ASSERT_TRUE(ReadPlaceableHeader(f[0].bytes.data(), f[0].bytes.size(), &h));
    EXPECT_EQ(3300, h.right);
    EXPECT_EQ(2550, h.bottom);
    EXPECT_EQ(300, h.inch);
    const auto* p = static_cast<METAFILEPICT*>(GlobalLock(pict));
    // The placeable header takes 22 bytes, and what follows must be the metafile's own bits. The
    // clipboard still owns pict, so the test unlocks it and does not free it.
    EXPECT_EQ(MetaFileBytes(p->hMF), std::vector<uint8_t>(f[0].bytes.begin() + 22, f[0].bytes.end()));
    GlobalUnlock(pict);
}

TEST_F(Clip, PicturesAboveSixteenBitsKeepTheirSizeOnTheDesktop) {
    // A 17 x 22 inch page: extents 43180 x 55880 in 0.01 mm, window 5100 x 6600.
    HGLOBAL pict = picture(5100, 6600, 43180, 55880);
    const auto* p = static_cast<METAFILEPICT*>(GlobalLock(pict));
    // 43180 is above 32767, so an extent squeezed into a signed 16-bit field would come back
    // negative.
    EXPECT_EQ(43180, p->xExt);
    std::vector<uint8_t> wmf = MetafilePictToPlaceableWmf(*p);
    PlaceableHeader h;
    ASSERT_TRUE(ReadPlaceableHeader(wmf.data(), wmf.size(), &h));
    // 43180 / 2540 is 17 inches, and 5100 units over 17 inches give 300 per inch.
    EXPECT_EQ(300, h.inch);
    EXPECT_EQ(5100, h.right);
    EXPECT_EQ(6600, h.bottom);
    // No width or no window extent: no desktop picture.
    METAFILEPICT flat = *p;
    flat.xExt = 0;
    EXPECT_TRUE(MetafilePictToPlaceableWmf(flat).empty());
    EXPECT_TRUE(MetafilePictToPlaceableWmf(METAFILEPICT{MM_ANISOTROPIC, 100, 100, HMETAFILE{}}).empty());
    // This picture was not put on the clipboard, so the test frees it: the metafile first, while
    // the lock still gives access to its handle, then the block.
    DeleteMetaFile(p->hMF);
    GlobalUnlock(pict);
    GlobalFree(pict);
}

TEST_F(Clip, AnotherProgramTakingTheClipboardEmptiesTheStore) {
    const int blocks = MemLiveBlocks();
    const int metafiles = LiveMetafileCount();
    OpenClipboard(HWND{3});
    EmptyClipboard();
    SetClipboardData(CF_METAFILEPICT, picture());
    CloseClipboard();
    // No window here opens or empties the clipboard. The notice alone has to free the handles and
    // clear the owner.
    ClipboardTakenByOtherProgram();
    EXPECT_EQ(0, CountClipboardFormats());
    EXPECT_FALSE(GetClipboardOwner());
    EXPECT_EQ(blocks, MemLiveBlocks());
    EXPECT_EQ(metafiles, LiveMetafileCount());
}

} // namespace
