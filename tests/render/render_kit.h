// A chart with a main pane of a given client size, a DC on it as the output, the PDF
// printer kept and the scroll steps of the tests (8 x 15 pixels).
#pragma once

#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/printer_setup.h"
#include "platform/gdi.h"
#include "platform/print.h"
#include "platform/win.h"
#include "render/output.h"
#include "render/pens.h"
#include "tests/kit/chart_fixture.h"

#include <gtest/gtest.h>

namespace renderkit {

class OutputTest : public kit::ChartTest {
protected:
    kit::ChartOptions Options() const override {
        kit::ChartOptions o;
        o.mainPane = true;
        return o;
    }
    void SetUp() override {
        kit::ChartTest::SetUp();
        ClearTestPrinters();
        UseSystemPrinters(false);
        szPrinterDriver = "PDF";
        szPrinterDevice = "PDF Printer";
        szPrinterPort = "FILE:";
        nScrollStepX = 8;
        nScrollStepY = 15;
        nOutputKind = OUT_SCREEN;
        bSampleMode = 0;
        bOutputFailed = 0;
        SCHED& s = S();
        s.dChartWidth = 11.0;
        s.dChartHeight = 8.5;
        s.nZoom = 100;
        s.bFrozen = 0;
        Client(800, 600);
    }
    void TearDown() override {
        if (hdcOut && nOutputKind == OUT_SCREEN) ReleaseDC(Chart().mainPane, hdcOut);
        hdcOut = HDC{};
        if (hdcRef) DeleteDC(hdcRef);
        hdcRef = HDC{};
        if (hdcMeasure) DeleteDC(hdcMeasure);
        hdcMeasure = HDC{};
        DeleteDrawingObjects();
        DeleteChartPensAndBrushes();
        if (hPrinterDevMode) GlobalFreeBlock(hPrinterDevMode);
        if (hPrinterDevNames) GlobalFreeBlock(hPrinterDevNames);
        nOutputKind = OUT_SCREEN;
        bSampleMode = 0;
        kit::ChartTest::TearDown();
        ClearTestPrinters();
    }
    // The main pane's client size, and a DC on it as hdcOut.
    void Client(int w, int h) {
        MoveWindow(Chart().mainPane, 0, 0, w, h, FALSE);
        if (hdcOut) ReleaseDC(Chart().mainPane, hdcOut);
        hdcOut = GetDC(Chart().mainPane);
    }
    static void GlobalFreeBlock(HGLOBAL& h);
};

} // namespace renderkit
