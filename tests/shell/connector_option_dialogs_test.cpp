// ConnSel and VertConnSel through commands 7003 and 7004: the current palette entry
// shown, repaired and stored, and the owner-drawn items and samples.
#include "tests/kit/chart_harness.h"

#include "core/palette.h"
#include "platform/dlg.h"
#include "platform/surface.h"
#include "render/output.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/toolbox_refresh.h"
#include "tests/kit/ui_driver.h"

namespace {

// The two dialogs reuse control ids: 1000 is the type list in ConnSel but the shape list in
// VertConnSel, and 1001 is the line colour in one and the only colour in the other. kLinePattern
// (1005) serves both.
constexpr int kType = 1000, kLineColour = 1001, kFillColour = 1002, kLinePattern = 1005, kFillPattern = 1006;
constexpr int kShape = 1000, kColour = 1001, kSample = 1007;

// Both helpers register the script first and then send the command. SendMessage returns only when
// the frame has handled it, so a test can check the stored palette entry on the next line.
class ConnectorOptions : public kit::ChartHarness {
protected:
    void connSel(kit::DialogScript script) {
        kit::ExpectDialog("ConnSel", std::move(script));
        SendMessage(hwndFrame, WM_COMMAND, CMD_CONNECTOROPTIONS, 0);
    }
    void vertConnSel(kit::DialogScript script) {
        kit::ExpectDialog("VertConnSel", std::move(script));
        SendMessage(hwndFrame, WM_COMMAND, CMD_VERTCONNECTOROPTIONS, 0);
    }
    // How many pixels of the image have the palette colour.
    static int pixelsOf(const Surface& img, int colour) {
        // The palette index is turned into the surface's pixel format once, so the loop compares
        // raw values; each match adds 1.
        const uint32_t want = PixelFromColor(PaletteRGB(colour));
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == want;
        return n;
    }
};

TEST_F(ConnectorOptions, TheEntryIsShownRepairedAndStored) {
    Open();
    // The second row of fields is written raw into the entry, and the shown fields are what the
    // lists must then select. Only the pattern needs its own stored value, because "no selection"
    // (-1) is stored as 0.
    struct Case {
        int entry;          // nCurConnEntry
        int fill, pattern, pen, line;
        int shownFill, shownPattern, shownPen, shownLine; // selections (-1 none)
        int storedPattern;                                // on OK without a change
    };
    // In the second case fill 25 and line -3 both become 18, pen 7 becomes 0, and pattern 8
    // selects nothing and is stored as 0.
    const Case cases[] = {
        {4, 3, 2, 1, 5, 3, 2, 1, 5, 2},
        {4, 25, 8, 7, -3, 18, -1, 0, 18, 0}, // damaged: black, no pattern shown, pen 0
        {12, 6, 0, 0, 6, 6, 0, 0, 6, 0},     // outside the palette: entry 0
    };
    for (const Case& c : cases) {
        SCHED& s = S();
        s.nCurConnEntry = static_cast<int16_t>(c.entry);
        // Entries 0 to 9 are used as they are and a larger one falls back to 0, so for 12 the
        // values go into entry 0, where the dialog is expected to look.
        const int e = c.entry <= 9 ? c.entry : 0;
        PALETTECONN& p = s.aPaletteConn;
        p.fillColor()[e] = int16_t(c.fill);
        p.fillPattern()[e] = int16_t(c.pattern);
        p.linePattern()[e] = int16_t(c.pen);
        p.lineColor()[e] = int16_t(c.line);
        // The type stays valid in every case, so only the other four fields are put to the test.
        p.connType()[e] = 5;
        connSel(kit::DialogScript()
                    .ExpectSelection(kType, 5)
                    .ExpectSelection(kFillColour, c.shownFill)
                    .ExpectSelection(kFillPattern, c.shownPattern)
                    .ExpectSelection(kLinePattern, c.shownPen)
                    .ExpectSelection(kLineColour, c.shownLine)
                    .Ok());
        // The index itself is repaired too: 12 has become 0 after OK.
        EXPECT_EQ(e, S().nCurConnEntry);
        EXPECT_EQ(c.storedPattern, p.fillPattern()[e]) << c.pattern;
        // Fill, pen and line are stored exactly as shown, so a repair made for display also
        // reaches the palette on OK.
        EXPECT_EQ(c.shownFill, p.fillColor()[e]);
        EXPECT_EQ(c.shownPen, p.linePattern()[e]);
        EXPECT_EQ(c.shownLine, p.lineColor()[e]);
    }

    // Choices go into the entry; the toolbox is redrawn.
    S().nCurConnEntry = 7;
    // The dialogs above may already have raised the counter, so only its growth from here on
    // counts.
    const int before = nToolboxInvalidations;
    connSel(kit::DialogScript()
                .Select(kType, 12)
                .Select(kFillColour, 9)
                .Select(kFillPattern, 4)
                .Select(kLinePattern, 2)
                .Select(kLineColour, 1)
                .Ok());
    const PALETTECONN& p = S().aPaletteConn;
    EXPECT_EQ(12, p.connType()[7]);
    EXPECT_EQ(9, p.fillColor()[7]);
    EXPECT_EQ(4, p.fillPattern()[7]);
    EXPECT_EQ(2, p.linePattern()[7]);
    EXPECT_EQ(1, p.lineColor()[7]);
    EXPECT_GT(nToolboxInvalidations, before);
}

TEST_F(ConnectorOptions, CancelStoresNothingButLeavesTheChartModified) {
    Open();
    // Cleared first, so that the 1 found after Cancel can only come from running the command.
    S().bModified = 0;
    S().nCurConnEntry = 2;
    // This is a copy, not a reference; it is compared with the whole palette afterwards, so a
    // change to any entry would show.
    const PALETTECONN before = S().aPaletteConn;
    connSel(kit::DialogScript().Select(kType, 9).Select(kFillColour, 4).Cancel());
    EXPECT_EQ(before, S().aPaletteConn);
    EXPECT_EQ(1, S().bModified);
    // Sample mode must be off again once the dialog has closed, on the Cancel path as well.
    EXPECT_EQ(0, bSampleMode);
}

// The images are examined inside the script's Do steps, while the dialog and its controls still
// exist. A failed ASSERT_TRUE there leaves only that lambda, before the null image is used.
TEST_F(ConnectorOptions, ItemsAndTheSampleAreDrawnByTheChartsDrawers) {
    Open();
    S().nCurConnEntry = 0;
    connSel(kit::DialogScript()
                .Select(kFillColour, 12)
                .Do([&](HWND dlg) {
                    HWND colours = GetDlgItem(dlg, kFillColour);
                    EXPECT_EQ(30, SendMessage(colours, CB_GETITEMHEIGHT, 0, 0));
                    // The item index doubles as the palette colour, so item 12 must contain pixels
                    // of colour 12. The limit of 20 is a lower bound that leaves the exact swatch
                    // size open.
                    for (int c : {1, 12, 17}) {
                        const Surface* item = GetOwnerDrawnItemImage(colours, c);
                        ASSERT_TRUE(item) << c;
                        EXPECT_GT(pixelsOf(*item, c), 20) << "swatch of colour " << c;
                    }
                    const Surface* type = GetOwnerDrawnItemImage(GetDlgItem(dlg, kType), 3);
                    ASSERT_TRUE(type);
                    EXPECT_GT(pixelsOf(*type, 18), 10) << "the connector style in black";
                    const Surface* pen = GetOwnerDrawnItemImage(GetDlgItem(dlg, kLinePattern), 0);
                    ASSERT_TRUE(pen);
                    EXPECT_GT(pixelsOf(*pen, 18), 10) << "the solid line";
                })
                .Select(kType, 1) // a filled style shows the fill
                .Do([&](HWND dlg) {
                    HWND sample = GetDlgItem(dlg, kSample);
                    // Changing the type may leave the sample waiting for its paint message;
                    // UpdateWindow has it painted now, before the surface is read.
                    UpdateWindow(sample);
                    const Surface* img = GetWindowSurface(sample);
                    ASSERT_TRUE(img);
                    EXPECT_GT(pixelsOf(*img, 18), 0) << "the sample connector is drawn";
                })
                .Cancel());
}

TEST_F(ConnectorOptions, VerticalConnectorsRepairTheEntryAndCancelStillRedraws) {
    Open();
    // The damaged values go into entry 0, since that is where index 7 falls back to. Colour 30 is
    // shown as 18 and pattern 9 as 0, while shape 4 is valid and stays.
    S().nCurConnStyle = 7; // outside the four entries: entry 0
    PALETTEVCONN& p = S().aPaletteVConn;
    p.color()[0] = 30;
    p.linePattern()[0] = 9;
    p.shape()[0] = 4;
    vertConnSel(kit::DialogScript()
                    .ExpectSelection(kColour, 18)
                    .ExpectSelection(kLinePattern, 0)
                    .ExpectSelection(kShape, 4)
                    .Do([](HWND dlg) {
                        HWND shapes = GetDlgItem(dlg, kShape);
                        EXPECT_EQ(40, SendMessage(shapes, CB_GETITEMHEIGHT, 0, 0));
                        EXPECT_EQ(23, SendMessage(GetDlgItem(dlg, kColour), CB_GETITEMHEIGHT, 0, 0));
                    })
                    .Select(kShape, 7)
                    .Select(kColour, 2)
                    .Select(kLinePattern, 3)
                    .Ok());
    // The repaired index is stored along with the choices, which therefore land in entry 0.
    EXPECT_EQ(0, S().nCurConnStyle);
    EXPECT_EQ(7, S().aPaletteVConn.shape()[0]);
    EXPECT_EQ(2, S().aPaletteVConn.color()[0]);
    EXPECT_EQ(3, S().aPaletteVConn.linePattern()[0]);

    // Cancel keeps the entry but ends with 1: chart and toolbox are redrawn, and the chart
    // counts as modified (it was marked before the dialog).
    S().bModified = 0;
    const int before = nToolboxInvalidations;
    const PALETTEVCONN kept = S().aPaletteVConn;
    // Shape 1 differs from the 7 stored above, so the comparison would catch a choice that was
    // kept despite Cancel.
    vertConnSel(kit::DialogScript().Select(kShape, 1).Cancel());
    EXPECT_EQ(kept, S().aPaletteVConn);
    EXPECT_EQ(1, S().bModified);
    EXPECT_GT(nToolboxInvalidations, before);
}

} // namespace
