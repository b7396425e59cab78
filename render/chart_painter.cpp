#include "render/chart_painter.h"

#include "chartwin/pane_header.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/holidays.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "exchange/metafile_dc.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/chart_units.h"
#include "render/fonts.h"
#include "render/free_texts.h"
#include "render/heading_rows.h"
#include "render/legend.h"
#include "render/line_grid.h"
#include "render/output.h"
#include "render/page_decor.h"
#include "render/page_layout.h"
#include "render/pens.h"
#include "render/pictures.h"
#include "render/redo_flags.h"
#include "render/sched_names.h"
#include "render/task_line.h"
#include "render/task_links.h"
#include "render/text_colours.h"
#include "render/title_lines.h"
#include "shell/object_coords.h"

#include <algorithm>
#include <vector>

int16_t bRelayoutAlways = 0;
int16_t bBackgroundPass = 0;
int16_t bSelectionDrawn = 0;
int16_t bLeftPaneFull = 0;

namespace {

bool passRunning = false;

// The pass values a nested paint request may have overwritten before it was turned away.
struct PassValues {
    HWND drawPane;
    RECT update;
    HDC out;
    int16_t outputKind;
};
PassValues running;

struct DeferredPaint {
    HWND pane;
    RECT rc;
};
std::vector<DeferredPaint> deferred;

bool isScreen() {
    return nOutputKind == OUT_SCREEN;
}

// Gregorian month length, for moving a date forward by days.
int monthLength(int month, int year) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return days[month - 1];
}

void nextDay(DATEREC& d) {
    if (++d.nDay > monthLength(d.nMonth, d.nYear)) {
        d.nDay = 1;
        if (++d.nMonth > 12) {
            d.nMonth = 1;
            ++d.nYear;
        }
    }
}

// The final step of every road through the page: the current-date line and the
// foreground pictures when `drawTop` holds, then the page's free-form texts, then the end
// of the pass.
int finishPage(HWND pane, bool drawTop) {
    SCHED& s = *lpSched;
    if (drawTop) {
        DrawCurrentDateLine();
        bBackgroundPass = 0;
        DrawImportedGraphics(pane);
    }
    const bool textsLocked = s.bFreeTextsLocked != 0;
    LockFreeTexts();
    DrawFreeTexts(pane, s.lpFreeTexts, -1, 0);
    if (!textsLocked) UnlockFreeTexts();
    return EndChartOutput(pane);
}

// Whether any symbol of the chart has a task link.
bool anySymbolLinked(const SCHED& s) {
    if (!s.lpSym2 || !s.lpSym3) return false;
    const int32_t last = std::min<int32_t>(s.nLastSymbol, SymbolRecords() - 1);
    for (int32_t n = 0; n <= last; ++n) {
        const SYM2& a = s.lpSym2[n];
        const SYM3& b = s.lpSym3[n];
        if (a.nLink1Line != -1 || a.nLink2Line != -1 || b.nLink3Line != -1 || b.nLink4Line != -1 ||
            b.nLink5Line != -1)
            return true;
    }
    return false;
}

// The update rectangle's class against the line area of the previous pass (yT), the
// fresh bottom of the line area (yB) and the top of the heading band (yH), in pane
// device units.
int16_t classifyUpdate(HWND pane, int yT, int yB, int yH) {
    RECT client{};
    GetClientRect(pane, &client);
    const RECT& u = rcUpdate;
    if (EqualRect(&u, &client)) return 0;
    if (u.bottom < yT) return 2;
    if (u.top < yT && u.bottom < yB) return 4;
    if (u.top < yH && u.bottom > yT) return 0;
    if (u.top > yT && u.bottom < yB) return 1;
    if (u.top > yB) return 3;
    return 0;
}

} // namespace

BOOL IsPaintPassRunning() {
    return passRunning;
}

void DeferPanePaint(HWND pane, const RECT& rc) {
    for (DeferredPaint& d : deferred) {
        if (d.pane == pane) {
            UnionRect(&d.rc, &d.rc, &rc);
            return;
        }
    }
    deferred.push_back({pane, rc});
}

void ShiftWeekendStartDate() {
    SCHED& s = *lpSched;
    if (s.bWorkSaturdays || s.bWorkSundays) return;
    DATEREC& d = s.dtStart;
    if (d.nMonth < 1 || d.nMonth > 12 || d.nDay < 1 || d.nDay > monthLength(d.nMonth, d.nYear))
        return;
    for (int step = 0; step < 2; ++step) {
        const int wd = CalcWeekday(d.nMonth, d.nDay, d.nYear);
        if (wd != 0 && wd != 6) break;
        nextDay(d);
    }
}

int PaintChart(HWND pane) {
    if (passRunning) {
        // A paint that arrives inside a pass (a box's message loop) waits for its end; the
        // pass values it set are put back.
        if (pane) DeferPanePaint(pane, rcUpdate);
        hwndDrawPane = running.drawPane;
        rcUpdate = running.update;
        hdcOut = running.out;
        nOutputKind = running.outputKind;
        return 0;
    }
    if (!bChartLocked || !lpSched) return 0;
    passRunning = true;
    running = {hwndDrawPane, rcUpdate, hdcOut, nOutputKind};
    bOutputFailed = 0;

    SCHED& s = *lpSched;
    bPaintStarted = 1;
    if (bRelayoutAlways) bHeadingsDirty = bRelayoutLines = 1;
    ShiftWeekendStartDate();
    LockChartBlocks();
    const bool screen = isScreen();
    const int16_t frozen = s.bFrozen;
    if (!screen) {
        ObjectsToPageCoords();
        s.bFrozen = 0;
    }
    // A metafile is laid out over the whole chart in printer pixels, whatever units per
    // inch the last screen pass left (a chart never shown has none); they are put back.
    const bool metafile = nOutputKind >= OUT_METAFILE && nOutputKind <= OUT_TESTMETA;
    const double unitsX = s.dUnitsPerInchX, unitsY = s.dUnitsPerInchY;
    if (metafile) {
        s.dUnitsPerInchX = 10000 / (s.dChartWidth > 0 ? s.dChartWidth : 11.0);
        s.dUnitsPerInchY = 10000 / (s.dChartHeight > 0 ? s.dChartHeight : 8.5);
    }
    PaintChartPage(pane);
    if (metafile) {
        s.dUnitsPerInchX = unitsX;
        s.dUnitsPerInchY = unitsY;
    }
    if (!screen) {
        s.bFrozen = frozen;
        if (s.bFrozen) ObjectsToAreaCoords();
    }
    UnlockChartBlocks();
    DropLinkIndex();
    passRunning = false;

    std::vector<DeferredPaint> waiting;
    waiting.swap(deferred);
    for (const DeferredPaint& d : waiting)
        if (IsWindow(d.pane)) InvalidateRect(d.pane, &d.rc, TRUE);
    return 0;
}

int PaintChartPage(HWND pane) {
    SCHED& s = *lpSched;
    // 1. Blocks, symbol scale, a usable chart size before anything divides by it.
    if (!(s.bBlocksPresent && s.bBlocksLocked)) LockChartBlocks();
    s.nSymbolScale = TruncToWord(s.dSymbolSize * 10);
    if (!(s.dChartWidth > 0)) s.dChartWidth = 11.0;
    if (!(s.dChartHeight > 0)) s.dChartHeight = 8.5;

    // 2. The device by output kind; on the screen the update rectangle's region.
    const bool screen = isScreen();
    int yT = 0, yB = 0;
    switch (nOutputKind) {
    case OUT_SCREEN: {
        bSampleMode = 0;
        const bool mainOrLeft = hwndDrawPane == s.hwndMainPane || hwndDrawPane == s.hwndLeftPane;
        if (s.bFrozen && mainOrLeft) BlankPageHeader();
        MeasureHeadingBand();
        if (s.bFrozen) {
            SavePageGeometry(pane);
            MeasureHeadingBand();
        }
        if (!SetupScreenViewport(pane)) {
            bOutputFailed = 1;
            return EndChartOutput(pane);
        }
        const int scroll = s.nScrollY * nScrollStepY;
        ComputePageArea(hwndDrawPane);
        yT = LogicalToDeviceY(s.nLinesTop) - scroll;
        yB = LogicalToDeviceY(s.nLinesBottom) - scroll;
        const int yH = LogicalToDeviceY(s.nHeadTop) - scroll;
        nPaintRegion = classifyUpdate(pane, yT, yB, yH);
        if (nPaintRegion == 0) bSelectionDrawn = 0;
        break;
    }
    case OUT_PRINTER:
        bSampleMode = 0;
        nPaintRegion = 0;
        break;
    case OUT_METAFILE:
        bSampleMode = 0;
        nPaintRegion = 0;
        if (!OpenMetafileOutput(pane)) {
            bOutputFailed = 1;
            return EndChartOutput(pane);
        }
        SetMapMode(hdcOut, MM_ANISOTROPIC);
        SetWindowExt(hdcOut, MetafilePageExtent(dLogPixelsX, MetafileChartWidth(s.dChartWidth)),
                     MetafilePageExtent(dLogPixelsY, MetafileChartHeight(s.dChartHeight)));
        break;
    case OUT_CLIPMETA:
        bSampleMode = 0;
        nPaintRegion = 0;
        if (!OpenMetafileDC(pane)) {
            bOutputFailed = 1;
            return EndChartOutput(pane);
        }
        break;
    case OUT_TESTMETA:
        nPaintRegion = 0;
        if (!OpenMetafileOutput(pane)) {
            bOutputFailed = 1;
            return EndChartOutput(pane);
        }
        break;
    default:
        nPaintRegion = 0;
        break;
    }
    const int16_t region = nPaintRegion;
    const bool onMain = hwndDrawPane == s.hwndMainPane;

    // 3. Text colour.
    SetTextColourTransparent(hdcOut, s.nChartTextColor);

    // 4. The lines of the current page; a page past the end shows the first page's lines.
    s.nPageFirstLine = TruncToWord((double(s.nCurPage) - 1) * s.nLinesPerPage);
    s.nPageLastLine = TruncToWord(double(s.nPageFirstLine) + s.nLinesPerPage - 1);
    if (s.nPageLastLine > s.nLastLine) s.nPageLastLine = s.nLastLine;
    if (s.nPageFirstLine < 0 || s.nPageLastLine < 0 || s.nPageFirstLine > s.nLastLine ||
        s.nPageLastLine > s.nLastLine) {
        s.nPageFirstLine = 0;
        s.nPageLastLine = TruncToWord(double(s.nLinesPerPage) - 1);
        if (s.nPageLastLine > s.nLastLine) s.nPageLastLine = s.nLastLine;
    }

    // 5. Paper size within a tenth of the chart size and the chart size.
    if (s.dPaperWidth > s.dChartWidth || s.dPaperWidth < s.dChartWidth / 10)
        s.dPaperWidth = s.dChartWidth;
    if (s.dPaperHeight > s.dChartHeight || s.dPaperHeight < s.dChartHeight / 10)
        s.dPaperHeight = s.dChartHeight;

    // 6. The length of the date axis.
    s.lSpanDays = DayNumberFromDate(&s.dtEnd);
    const LONG startDay = DayNumberFromDate(&s.dtStart);
    if (s.lSpanDays < startDay) s.lSpanDays = startDay + 1;

    // 7. Layout.
    ComputePageArea(pane);
    LayoutTitleBlock();
    LayoutDateHeadingRows();
    if (!screen || onMain || hwndDrawPane == s.hwndLeftPane)
        s.dLineSpacing =
            s.nLinesPerPage > 0 ? double(s.nLinesBottom - s.nLinesTop) / s.nLinesPerPage : 100.0;
    if (s.dLegendHeight > 0.01)
        s.nLegendBottom = TruncToWord((s.dChartHeight - s.fMarginBottom) * 10000 / s.dChartHeight);
    nHeadTopDevY(s) = TruncToWord(LogicalToDeviceY(s.nHeadTop));

    // 8. Background colour of the device.
    if (nDeviceColors > 2 && nOutputKind <= OUT_PRINTER)
        SetBkColor(hdcOut, s.nBackColor >= 1 && s.nBackColor <= 18 ? PaletteColour(s.nBackColor)
                                                                   : RGB(255, 255, 255));

    // 9. Frame and background.
    DrawPageFrame();

    // 10. Background pictures.
    bBackgroundPass = 1;
    if (!screen || onMain) DrawImportedGraphics(pane);

    // 11. The frame pen.
    SelectChartPen(hdcOut, 4, s.nFrameColor);

    // 12. Date headings.
    const bool headingPane = screen ? (s.bFrozen ? hwndDrawPane == s.hwndHeadPane : onMain) : true;
    if (headingPane) {
        if (screen) {
            // The band edges as this paint's layout placed them: on a chart's first paint the
            // edges measured before the layout are those of no layout at all.
            const int scroll = s.nScrollY * nScrollStepY;
            yT = LogicalToDeviceY(s.nLinesTop) - scroll;
            yB = LogicalToDeviceY(s.nLinesBottom) - scroll;
            if (rcUpdate.top < yT && s.bHeadTop && s.nHeadLevels > -1) DrawUpperDateHeadings(pane);
            if (!s.bFrozen && rcUpdate.bottom > yB && s.bHeadBottom) DrawLowerDateHeadings(pane);
        } else {
            if (s.bHeadTop && s.nHeadLevels > -1) DrawUpperDateHeadings(pane);
            if (s.bHeadBottom) DrawLowerDateHeadings(pane);
        }
    }

    // 13. Grid lines, area frame and holidays.
    if (onMain || !screen) {
        DrawVerticalGridLines(pane);
        DrawAreaFrameLines();
        if (nLastHoliday > -1) ShadeHolidays();
    }

    // 14. The line grid.
    DrawTaskLineGrid();
    bHeadingsDirty = 0;

    const bool unfrozenOrPaper = !s.bFrozen || !screen;
    // 15. Legend.
    if ((region == 0 || region == 3) && s.dLegendHeight > 0 && unfrozenOrPaper) DrawLegend();

    // 16. Page caption, as-of date and titles.
    if (unfrozenOrPaper) {
        if (s.bShowPageNumber) DrawPageNumber();
        if (s.bShowAsOfDate) DrawAsOfDate();
        DrawTitleLines();
    }

    // 17. The as-of position and the column headings.
    if (region == 0 || region == 2 || region == 4) {
        const LONG asOf = DayNumberFromDate(&s.dtAsOf);
        if (s.lSpanDays == 0) ReportError("Error #GR-03", "Program Error");
        if (onMain || !screen) {
            if (asOf >= 1) {
                const int64_t span = s.lSpanDays > 0 ? s.lSpanDays : 365;
                int64_t x = s.nDateLeft + int64_t(asOf) * (s.nDateRight - s.nDateLeft) / span;
                if (x > s.nDateRight) x = s.nDateRight;
                lAsOfX(s) = LogicalToDeviceX(int16_t(x));
            } else {
                lAsOfX(s) = LogicalToDeviceX(s.nDateLeft);
            }
        }
        if (unfrozenOrPaper || hwndDrawPane == s.hwndCornerPane)
            for (int c = 0; c < 5; ++c)
                DrawColumnHeadings(hdcOut, 0, c, 0);
        if (unfrozenOrPaper || (s.bFrozen && hwndDrawPane == s.hwndHeadPane))
            for (int c = 0; c < 5; ++c)
                DrawColumnHeadings(hdcOut, 0, c, 1);
    }

    // 18. At most 8000 lines.
    if (s.nLastLine > kMaxLineIndex) s.nLastLine = kMaxLineIndex;

    // 19. Pages without lines.
    if (s.nPageFirstLine > s.nLastLine) return finishPage(pane, unfrozenOrPaper || onMain);
    if (s.nPageLastLine < s.nPageFirstLine || s.nPageLastLine > s.nLastLine)
        return finishPage(pane, !screen || onMain);

    // 20. The range of lines to draw.
    int first = std::max<int>(s.nPageFirstLine, 0);
    int last = std::min<int>(s.nPageLastLine, s.nLastLine);
    if (!screen) {
        LayoutTaskLines(0, s.nLastLine);
    } else {
        if (bRelayoutLines && onMain) LayoutTaskLines(s.nPageFirstLine, s.nPageLastLine);
        const int pageLast = std::min<int>(s.nPageLastLine, s.nLastLine);
        first = FirstVisibleLine();
        last = LastVisibleLine();
        if (first >= 0) first = std::clamp<int>(first, s.nPageFirstLine, pageLast);
        if (last >= 0) last = std::clamp<int>(last, s.nPageFirstLine, pageLast);
        if (s.bFrozen && bLeftPaneFull) {
            first = s.nPageFirstLine;
            last = pageLast;
        }
    }

    // 21. Regions above and below the lines draw no line.
    if (region == 2 || region == 3) return finishPage(pane, !screen || onMain);

    // 22. Partly covered lines at both ends are redrawn whole.
    if (first > s.nPageFirstLine) --first;
    if (last < s.nPageLastLine) ++last;

    // 23. Task links and the two passes of the lines.
    if ((!screen || onMain || (s.bFrozen && hwndDrawPane == s.hwndLeftPane)) && first > -1 &&
        last > -1) {
        if (!bHideLinks(s) && anySymbolLinked(s)) {
            const int linkFirst = std::max<int>(s.nPageFirstLine, 0);
            const int linkLast = std::min<int>(s.nPageLastLine, s.nLastLine);
            for (int line = linkFirst; line <= linkLast; ++line)
                DrawLineLinks(line);
        }
        const int lines = std::min<int>(TaskLineRecords(), kMaxLineIndex + 1);
        last = std::min(last, lines - 1);
        const int scroll = s.nScrollY * nScrollStepY;
        auto skipped = [&](int line) {
            if (!s.lpTaskLines) return true;
            if (s.lpTaskLines[line].nLineY != -1) return false;
            const int y = LogicalToDeviceY(-1) - scroll;
            return y >= rcUpdate.top - 10 && y <= rcUpdate.bottom + 10;
        };
        for (int pass = 0; pass < 2; ++pass)
            for (int line = first; line <= last; ++line)
                if (!skipped(line)) DrawTaskLine(pane, pass, line);
    }

    // 24. The final step.
    const int result = finishPage(pane, !screen || onMain);
    nPaintRegion = 0;
    return result;
}
