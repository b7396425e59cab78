// Printer devices: the PDF printer and test printers, device modes and device names in
// global blocks (damaged ones included), driver modules with ExtDeviceMode, escapes, the
// page images of test printers and PDF pages.
#include "platform/gdi_backend.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "tests/platform/gdi_kit.h"

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace gdikit;

namespace {

// Checks printer devices from their names and device modes through to the pages they produce. A
// device mode sets paper and orientation when a DC is created, and the tests read the resulting
// geometry back through device caps and escapes. Driver modules fill such modes through
// ExtDeviceMode, and global blocks carry modes and names, whose sizes and offsets must be verified
// before use. Drawing is checked in the page images of test printers and in a PDF written straight
// through the canvas.
class Printers : public GdiTest {};

DEVMODE modeFor(int16_t orientation, int16_t paper = 0) {
    DEVMODE dm;
    // Clears the whole structure, so unset fields and the name hold zeros and not stack contents.
    std::memset(&dm, 0, sizeof dm);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    // The flags say which fields count. With paper 0 the size is left unflagged, and the driver
    // keeps its own default.
    dm.dmFields = DM_ORIENTATION | (paper ? DM_PAPERSIZE : 0);
    dm.dmOrientation = orientation;
    dm.dmPaperSize = paper;
    return dm;
}

TEST_F(Printers, ThePdfPrinterIsTheDefaultWithoutOthers) {
    PrinterName p;
    ASSERT_TRUE(GetDefaultPrinterName(&p));
    EXPECT_EQ("PDF", p.driver);
    EXPECT_EQ("PDF Printer", p.device);
    EXPECT_EQ("FILE:", p.port);
    TestPrinter t;
    t.isDefault = true;
    RegisterTestPrinter(t);
    // A registered printer marked as default takes the place of the PDF printer, which remains in
    // the list as the second entry.
    ASSERT_TRUE(GetDefaultPrinterName(&p));
    EXPECT_EQ("Test Printer", p.device);
    EXPECT_EQ(2u, EnumPrinterNames().size());
    ForceNoPrinters(true);
    EXPECT_FALSE(GetDefaultPrinterName(&p));
    EXPECT_TRUE(EnumPrinterNames().empty());
    // While printers are switched off, even the built-in one cannot be opened by name.
    EXPECT_FALSE(CreateDC("PDF", "PDF Printer", "FILE:", nullptr));
    ForceNoPrinters(false);
}

TEST_F(Printers, OrientationAndPaperComeFromTheDeviceMode) {
    struct Case {
        int16_t orientation, paper;
        int horzRes, vertRes;
    };
    // Pixels at 300 per inch. Letter is 8.5 by 11 inches, so 2550 by 3300, and landscape swaps the
    // two. A4 is 210 by 297 mm: 210 / 25.4 * 300 = 2480.3, rounded to 2480.
    const Case cases[] = {
        {DMORIENT_LANDSCAPE, DMPAPER_LETTER, 3300, 2550},
        {DMORIENT_PORTRAIT, DMPAPER_LETTER, 2550, 3300},
        {DMORIENT_PORTRAIT, DMPAPER_LEGAL, 2550, 4200},
        {DMORIENT_PORTRAIT, DMPAPER_A4, 2480, 3508},
        {DMORIENT_LANDSCAPE, DMPAPER_A3, 4961, 3508},
    };
    for (const Case& c : cases) {
        DEVMODE dm = modeFor(c.orientation, c.paper);
        HDC dc = CreateDC("PDF", "PDF Printer", "FILE:", &dm);
        ASSERT_TRUE(dc);
        EXPECT_EQ(c.horzRes, GetDeviceCaps(dc, HORZRES)) << c.paper;
        EXPECT_EQ(c.vertRes, GetDeviceCaps(dc, VERTRES)) << c.paper;
        // The offset starts at 1, so reading 0 afterwards proves that the escape filled it in.
        POINT phys{}, offset{1, 1};
        EXPECT_EQ(1, Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &phys));
        EXPECT_EQ(c.horzRes, phys.x); // the PDF printer prints the whole paper
        EXPECT_EQ(c.vertRes, phys.y);
        EXPECT_EQ(1, Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset));
        EXPECT_EQ(0, offset.x);
        EXPECT_EQ(0, offset.y);
        DeleteDC(dc);
    }
}

TEST_F(Printers, TestPrintersHaveTheirOwnGeometryAndEscapes) {
    TestPrinter t;
    // In inches, at 300 dots each: the offset is 75, the width 8.0 gives 2400 and the height 10.5
    // gives 3150. HORZSIZE is in millimetres, 8.0 * 25.4 = 203.2, cut to 203.
    t.offsetX = t.offsetY = 0.25;
    t.printableWidth = 8.0;
    t.printableHeight = 10.5;
    RegisterTestPrinter(t);
    TestPrinter bare;
    bare.device = "Bare";
    bare.physPageEscape = false;
    bare.offsetEscape = false;
    bare.numColors = 2;
    RegisterTestPrinter(bare);
    HDC dc = CreateIC("TESTPRN", "Test Printer", "LPT1:", nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(2400, GetDeviceCaps(dc, HORZRES));
    EXPECT_EQ(3150, GetDeviceCaps(dc, VERTRES));
    EXPECT_EQ(203, GetDeviceCaps(dc, HORZSIZE));
    POINT off{};
    EXPECT_EQ(1, Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &off));
    EXPECT_EQ(75, off.x);
    EXPECT_EQ(75, off.y);
    int code = GETPHYSPAGESIZE;
    EXPECT_EQ(1, Escape(dc, QUERYESCSUPPORT, sizeof code, &code, nullptr));
    DeleteDC(dc);
    HDC b = CreateIC("TESTPRN", "Bare", "LPT1:", nullptr);
    ASSERT_TRUE(b);
    // A printer without the escape must say so in the query and also answer 0 when the escape is
    // called regardless.
    EXPECT_EQ(0, Escape(b, QUERYESCSUPPORT, sizeof code, &code, nullptr));
    POINT phys{};
    EXPECT_EQ(0, Escape(b, GETPHYSPAGESIZE, 0, nullptr, &phys));
    EXPECT_EQ(2, GetDeviceCaps(b, NUMCOLORS));
    EXPECT_EQ(0, Escape(b, 999, 0, nullptr, nullptr));
    DeleteDC(b);
    // A memory DC answers no escape.
    MemDC mem(2, 2);
    EXPECT_EQ(0, Escape(mem, GETPHYSPAGESIZE, 0, nullptr, &phys));
}

TEST_F(Printers, TestPrinterDcsDrawIntoPageImages) {
    TestPrinter t;
    // Ten dots per inch keep the images small: 8.5 by 11 inches become 85 by 110 pixels.
    t.dpiX = t.dpiY = 10;
    RegisterTestPrinter(t);
    HDC dc = CreateDC("TESTPRN", "Test Printer", "LPT1:", nullptr);
    ASSERT_TRUE(dc);
    Rectangle(dc, 0, 0, 10, 10);
    // Closes the first image and opens a second one, so the ellipse cannot appear on the
    // rectangle's page.
    EXPECT_TRUE(PrinterNextPage(dc));
    Ellipse(dc, 0, 0, 20, 20);
    std::vector<Surface> pages = TestPrinterPages("Test Printer");
    ASSERT_EQ(2u, pages.size());
    EXPECT_EQ(85, pages[0].width());
    EXPECT_EQ(110, pages[0].height());
    EXPECT_EQ(PixelFromColor(kBlack), pages[0].pixel(0, 0));
    EXPECT_EQ(PixelFromColor(kWhite), pages[1].pixel(0, 0));
    // The ellipse touches the top edge of its 20 pixel box in the middle, at x = 10, while the
    // corner at 0 stays white.
    EXPECT_EQ(PixelFromColor(kBlack), pages[1].pixel(10, 0));
    DeleteDC(dc);
    // The images outlive their DC, and the printer is found whatever the case of its name.
    EXPECT_EQ(2u, TestPrinterPages("test printer").size());
}

TEST_F(Printers, DriverModulesAndExtDeviceMode) {
    HINSTANCE pdf = LoadLibrary("PDF.DRV");
    // Handles below 32 are error codes in the 16-bit convention, and 2 means that the file was not
    // found.
    EXPECT_GE(pdf.id, 32u);
    EXPECT_EQ(2u, LoadLibrary("NOSUCH.DRV").id);
    // The module name needs its extension; "PDF" alone is not matched.
    EXPECT_EQ(2u, LoadLibrary("PDF").id);
    HINSTANCE cups = LoadLibrary("cups.drv");
    EXPECT_GE(cups.id, 32u);
    FreeLibrary(cups);
    auto fn = reinterpret_cast<LPFNDEVMODE>(GetProcAddress(pdf, "ExtDeviceMode"));
    ASSERT_TRUE(fn);
    EXPECT_FALSE(GetProcAddress(pdf, "DeviceMode"));
    // With mode 0 and no output the function only returns the number of bytes a device mode needs.
    EXPECT_EQ(68, fn(HWND{}, pdf, nullptr, "PDF Printer", "FILE:", nullptr, nullptr, 0));
    DEVMODE in = modeFor(DMORIENT_PORTRAIT), out;
    std::memset(&out, 0, sizeof out);
    // DM_MODIFY takes the input mode in and DM_COPY writes the merged result out. Paper was not
    // flagged in the input, so Letter comes from the default.
    EXPECT_EQ(IDOK, fn(HWND{}, pdf, &out, "PDF Printer", "FILE:", &in, nullptr, DM_COPY | DM_MODIFY));
    EXPECT_EQ(DMORIENT_PORTRAIT, out.dmOrientation);
    EXPECT_EQ(DMPAPER_LETTER, out.dmPaperSize);
    EXPECT_EQ(68, out.dmSize);
    EXPECT_EQ(DM_SPECVERSION, out.dmSpecVersion);
    EXPECT_STREQ("PDF Printer", out.dmDeviceName);
    // Only the input's named fields count: the paper stays the default.
    in.dmPaperSize = DMPAPER_A4;
    fn(HWND{}, pdf, &out, "PDF Printer", "FILE:", &in, nullptr, DM_COPY | DM_MODIFY);
    EXPECT_EQ(DMPAPER_LETTER, out.dmPaperSize);
    // The device has to belong to the module that was loaded.
    EXPECT_EQ(-1, fn(HWND{}, pdf, &out, "Other Printer", "FILE:", &in, nullptr, DM_COPY));
    FreeLibrary(pdf);
    // The only load of this module has been released, so its handle no longer finds functions.
    EXPECT_FALSE(GetProcAddress(pdf, "ExtDeviceMode"));
    // A long queue name is cut in the device mode's own field.
    TestPrinter t;
    t.device = std::string(50, 'Q');
    RegisterTestPrinter(t);
    HINSTANCE drv = LoadLibrary("testprn.drv");
    EXPECT_EQ(IDOK, ExtDeviceMode(HWND{}, drv, &out, t.device.c_str(), "LPT1:", nullptr, nullptr, DM_COPY));
    // The name field has 32 bytes, so 31 of the 50 characters remain in front of the terminator.
    EXPECT_EQ(31u, std::strlen(out.dmDeviceName));
    FreeLibrary(drv);
}

TEST_F(Printers, DeviceBlocksAreCheckedAgainstTheirSize) {
    HGLOBAL names = MakeDevNamesBlock("PDF", "PDF Printer", "FILE:", 0);
    std::string driver, device, port;
    ASSERT_TRUE(ReadDevNamesBlock(names, &driver, &device, &port));
    EXPECT_EQ("PDF Printer", device);
    auto* p = static_cast<uint8_t*>(GlobalLock(names));
    // The block starts with four 16-bit values, 8 bytes. "PDF" with its terminator takes 4, so the
    // device is at 12, and "PDF Printer" takes 12 more, so the port is at 24.
    EXPECT_EQ(8, p[0]);
    EXPECT_EQ(12, p[2]);
    EXPECT_EQ(24, p[4]);
    // An offset past the end, and a name without its terminator.
    p[2] = 200;
    EXPECT_FALSE(ReadDevNamesBlock(names, &driver, &device, &port));
    // Repaired before the next step, so that the missing terminator is the only damage left.
    p[2] = 12;
    // Unlocked before the block is resized, since resizing may move it; p must not be used after
    // this.
    GlobalUnlock(names);
    DWORD size = GlobalSize(names);
    GlobalReAlloc(names, size - 1, GMEM_MOVEABLE);
    EXPECT_FALSE(ReadDevNamesBlock(names, &driver, &device, &port));
    GlobalFree(names);
    // Four bytes are less than either header, so both readers have to refuse before reading a
    // field.
    HGLOBAL tiny = GlobalAlloc(GHND, 4);
    EXPECT_FALSE(ReadDevNamesBlock(tiny, &driver, &device, &port));
    EXPECT_FALSE(ReadDevModeBlock(tiny, nullptr));
    GlobalFree(tiny);
    HGLOBAL mode = GlobalAlloc(GHND, sizeof(DEVMODE));
    DEVMODE dm = modeFor(DMORIENT_PORTRAIT);
    dm.dmDriverExtra = 100; // more than the block holds
    std::memcpy(GlobalLock(mode), &dm, sizeof dm);
    GlobalUnlock(mode);
    // The structure's 68 bytes and the claimed 100 make 168, but the block was allocated for 68.
    // The output may be null when only the check is wanted.
    EXPECT_FALSE(ReadDevModeBlock(mode, nullptr));
    dm.dmDriverExtra = 0;
    std::memcpy(GlobalLock(mode), &dm, sizeof dm);
    GlobalUnlock(mode);
    DEVMODE back;
    EXPECT_TRUE(ReadDevModeBlock(mode, &back));
    EXPECT_EQ(DMORIENT_PORTRAIT, back.dmOrientation);
    GlobalFree(mode);
    EXPECT_FALSE(ReadDevModeBlock(HGLOBAL{}, nullptr));
}

TEST_F(Printers, APdfCanvasWritesPages) {
    std::string path = PdfPrintFolder() + "/canvas.pdf";
    // The canvas does not create folders, as the path in a missing folder shows below.
    std::filesystem::create_directories(PdfPrintFolder());
    // Size in pixels and then the resolution: 3300 by 2550 at 300 is a Letter page lying on its
    // side.
    std::unique_ptr<Canvas> pdf = Graphics().openPdf(path, 3300, 2550, 300);
    ASSERT_TRUE(pdf);
    DrawAttrs a;
    a.brush.color = kRed;
    pdf->rectangle(a, RECT{100, 100, 1000, 600});
    EXPECT_TRUE(Graphics().pdfNewPage(*pdf));
    pdf->ellipse(a, RECT{100, 100, 1000, 600});
    // The file is closed before it is read back, so its contents are complete on disk.
    EXPECT_TRUE(Graphics().pdfClose(*pdf));
    std::ifstream in(path, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ("%PDF", head);
    EXPECT_FALSE(Graphics().openPdf("/nonexistent-folder/x.pdf", 100, 100, 300));
    EXPECT_NE(std::string::npos, PdfPrintFolder().find(std::getenv("KORBO_PRINT_DIR")));
}

} // namespace
