/*
 * Shows the about panel and, from a button on it, a text listing of the program's windows and
 * chart records. The panel is drawn from the client size at each paint, while its background brush
 * lives from the dialog's start to its destruction. The listing is built once, when its dialog
 * opens: a walk over the MDI client's children locks one chart record at a time, turns it into
 * lines and appends them as long as they fit. The records are read and not changed.
 */
#include "shell/about_box.h"

#include "core/columns.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/dospath.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "shell/figure.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"

#include <cstdint>
#include <cstring>

namespace {

// Made in WM_INITDIALOG, handed out by WM_CTLCOLOR and deleted in WM_DESTROY. There is one for the
// program, so two about boxes at once would share it.
HBRUSH hbrAboutFace;

constexpr int kDisplayAllEdit = 501;
constexpr int kDisplayAllButton = 10;
constexpr size_t kWalkTextLimit = 18000;
// Counts the skipped windows as well, so the walk ends even if the chain of siblings does not.
constexpr int kWalkWindowLimit = 400;

// A pointer as "%04x:%04x" of its high and low 32-bit halves.
std::string farPointer(const void* p) {
    const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    // The width of 4 is a minimum, so a larger half prints in full: 0x112345678 gives
    // "0001:12345678", and null gives "0000:0000".
    return wsprintfString("%04lx:%04lx", static_cast<unsigned long>(v >> 32),
                          static_cast<unsigned long>(v & 0xFFFFFFFFu));
}

std::string boundedText(const char* s, size_t max) {
    if (!s) return {};
    // Stops at max when the text fills its fixed field without a terminator.
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return std::string(s, n);
}

void line(std::string& out, const std::string& text) {
    out += text;
    // A multi-line edit control breaks lines at CR LF; a lone LF would not start a new line.
    out += "\r\n";
}

// The lines of one chart window; empty when its record cannot be locked.
std::string chartLines(HWND child) {
    std::string out;
    const HGLOBAL handle = GetChartHandle(child);
    auto* s = handle ? static_cast<SCHED*>(GlobalLock(handle)) : nullptr;
    // Nothing is locked on this early return. From here on the record is locked, so a new return
    // further down would have to unlock it first.
    if (!s) return out;
    char title[79] = {};
    GetWindowText(child, title, sizeof title);
    const Figure* figure = GetChartFigure(child);
    line(out, wsprintfString("Window Title: %s,", title));
    line(out, wsprintfString("    MDI Child Window Handle: %04x,", child.id));
    line(out, wsprintfString("    Schedule Handle: %04x,", handle.id));
    // Prints just the high half of the program object's address: 0x7f1234567890 gives "7f12:0000".
    const auto near = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&theProgram));
    line(out, wsprintfString("    Near Heap Pointer: %04lx:0000", static_cast<unsigned long>(near >> 32)));
    line(out, "    Figure Class Pointer: " + farPointer(figure));
    line(out, "      Data Object Class Pointer: " + farPointer(figure ? figure->m_pDataObject : nullptr));
    line(out, "      OLE Object Class Pointer: " + farPointer(figure ? figure->m_pOleObject : nullptr));
    line(out, "      lpSched->m_pMoniker: " + farPointer(s->m_pMoniker));
    // The display name has no length limit of its own; the caller's bound keeps the text
    // inside the block.
    const auto* name = static_cast<const char*>(s->m_pMonikerDisplayName);
    // The null test is needed because a std::string must not be built from a null pointer.
    line(out, std::string("      lpSched->m_pMonikerDisplayName: ") + (name ? name : ""));
    line(out, wsprintfString("      lpSched->m_dwRegROT: %ld", static_cast<long>(s->m_dwRegROT)));
    line(out, "      lpSched->szContainerName: " + boundedText(s->szContainerName, sizeof s->szContainerName));
    line(out, "      lpSched->szObjectName: " + boundedText(s->szObjectName, sizeof s->szObjectName));
    line(out, std::string("      lpSched->bEmbedded: ") + (s->bEmbedded ? "TRUE" : "FALSE"));
    line(out, wsprintfString("      Number Text Objects: %d", s->nFreeTextLast));
    line(out, wsprintfString("      Number Graphic Objects: %d", s->nPictureLast));
    line(out, wsprintfString("      Number Line Objects: %d", s->nLineObjLast));
    line(out, wsprintfString("      Number Box Objects: %d", s->nBoxObjLast));
    line(out, wsprintfString("      Number Circle Objects: %d", s->nCircleObjLast));
    // The ten headings are fixed text while the rows below run to kColumnCount, so the two have to
    // agree.
    line(out, "     \t\t\tColumn 1\tColumn 2\tColumn 3\tColumn 4\tColumn 5\tColumn 6\tColumn 7\tColumn 8\tColumn 9"
              "\tColumn 10");
    // Three rows grow side by side in one pass over the columns; the tabs put each value under its
    // heading.
    std::string bytes = "      dwBytesColumnText", lens = "      ColumnTextLen\t", heaps = "      hColumnText\t";
    for (int column = 1; column <= kColumnCount; ++column) {
        // The record's arrays are not indexed by the column number itself but by the element
        // ColumnElement gives for it.
        const int e = ColumnElement(column);
        bytes += wsprintfString("\t%ld", static_cast<long>(s->dwBytesColumnText[static_cast<size_t>(e)]));
        lens += wsprintfString("\t%ld", static_cast<long>(s->ColumnTextLen[static_cast<size_t>(e)]));
        heaps += wsprintfString("\t%d", static_cast<int>(s->hColumnText[static_cast<size_t>(e)].id));
    }
    line(out, bytes);
    line(out, lens);
    line(out, heaps);
    line(out, "");
    line(out, wsprintfString("      Bytes Task Data: %ld", static_cast<long>(s->dwBytesTaskLines)));
    line(out, wsprintfString("      Bytes Sym1 Data: %ld", static_cast<long>(s->dwBytesSym1)));
    line(out, wsprintfString("      Bytes Sym2 Data: %ld", static_cast<long>(s->dwBytesSym2)));
    line(out, wsprintfString("      Bytes Sym3 Data: %ld", static_cast<long>(s->dwBytesSym3)));
    line(out, "");
    GlobalUnlock(handle);
    return out;
}

void drawBevel(HDC dc, RECT r, int width, DWORD light, DWORD dark) {
    // Callers pass a fraction of the window height, which is 0 in a small window: h / 100 for a
    // height of 90.
    if (width < 1) width = 1;
    HBRUSH lightBrush = CreateSolidBrush(light);
    HBRUSH darkBrush = CreateSolidBrush(dark);
    HPEN lightPen = CreatePen(PS_SOLID, 2, light);
    HPEN darkPen = CreatePen(PS_SOLID, 2, dark);
    // Each polygon is an L of two edges with mitred ends. For a rectangle from (0, 0) to (100, 50)
    // and width 5, the light L has its inner corner at (5, 5) and meets the dark one at (95, 5)
    // and (5, 45).
    const POINT topLeft[6] = {{r.left, r.bottom},          {r.left, r.top},
                              {r.right, r.top},            {r.right - width, r.top + width},
                              {r.left + width, r.top + width}, {r.left + width, r.bottom - width}};
    const POINT bottomRight[6] = {{r.right, r.top},          {r.right, r.bottom},
                                  {r.left, r.bottom},        {r.left + width, r.bottom - width},
                                  {r.right - width, r.bottom - width}, {r.right - width, r.top + width}};
    // The first selection returns what the context held before; the later ones return the light
    // tools and are ignored. The old objects go back before the deletes, as a GDI object must not
    // be deleted while selected.
    HGDIOBJ oldBrush = SelectObject(dc, lightBrush);
    HGDIOBJ oldPen = SelectObject(dc, lightPen);
    Polygon(dc, topLeft, 6);
    SelectObject(dc, darkBrush);
    SelectObject(dc, darkPen);
    Polygon(dc, bottomRight, 6);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(lightBrush);
    DeleteObject(darkBrush);
    DeleteObject(lightPen);
    DeleteObject(darkPen);
}

void paintAbout(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint also validate the window; without them WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    const DWORD light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const DWORD dark = GetSysColor(COLOR_BTNSHADOW);

    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, black);
    // Rectangle fills with the selected brush, so the null brush is what leaves just the outline.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, w, h);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(black);

    drawBevel(dc, RECT{3, 3, w - 2, h - 2}, h / 100, light, dark);
    // Integer divisions throughout: a client of 400 by 300 gives left 103, top 18, right 364 and
    // bottom 63, with a bevel 6 wide.
    const RECT panel{3 + 2 * (w / 10) + w / 20, 3 + h / 20, w - h / 10 - h / 50, 3 + 2 * (h / 10)};
    drawBevel(dc, panel, h / 50, light, dark);

    // The etched frame: a shadow line with a highlight line one pixel inside it.
    const int fx1 = h / 10, fx2 = w - h / 10;
    const int fy1 = 3 * (h / 10) + h / 20, fy2 = h - (3 * (h / 10) + h / 20);
    HPEN shadow = CreatePen(PS_SOLID, 1, dark);
    HPEN highlight = CreatePen(PS_SOLID, 1, light);
    oldPen = SelectObject(dc, shadow);
    oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, fx1, fy1, fx2, fy2);
    SelectObject(dc, highlight);
    Rectangle(dc, fx1 + 1, fy1 + 1, fx2 + 1, fy2 + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(shadow);
    DeleteObject(highlight);

    LOGFONT lf{};
    // A negative height asks for the character height without internal leading: 16 points at 96
    // dots per inch give -21.
    lf.lfHeight = -MulDiv(16, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lstrcpyn(lf.lfFaceName, "Times New Roman", LF_FACESIZE);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // DrawText takes a rectangle it may change, so it gets a copy of the constant panel.
    RECT text = panel;
    DrawText(dc, "Korbo 4.0", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
}

} // namespace

std::string BuildDisplayAllText(size_t capacity) {
    std::string out;
    char folder[256] = {};
    line(out, wsprintfString("Frame Window: %04x   Client Window: %04x", hwndFrame.id, hwndMDIClient.id));
    line(out, "");
    GetWindowsDirectory(folder, sizeof folder);
    line(out, std::string("Windows Directory: ") + folder);
    line(out, "");
    GetSystemDirectory(folder, sizeof folder);
    line(out, std::string("Windows System Directory: ") + folder);
    line(out, "");
    // Cuts the heading lines for a small capacity, leaving room for a terminator: capacity 10
    // keeps 9 characters, capacity 0 keeps none.
    if (out.size() >= capacity) out.resize(capacity ? capacity - 1 : 0);

    HWND first{};
    int visited = 0;
    for (HWND child = hwndMDIClient ? GetWindow(hwndMDIClient, GW_CHILD) : HWND{}; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // Looks at the length reached so far, before the next chart is locked and formatted.
        if (++visited > kWalkWindowLimit || out.size() > kWalkTextLimit) break;
        if (GetWindow(child, GW_OWNER)) continue; // an iconised chart's title window
        // Ends the walk if it comes round to the first chart listed.
        if (child == first) break;
        const std::string lines = chartLines(child);
        if (lines.empty()) continue;
        // A chart is listed whole or not at all, and the first that does not fit ends the walk.
        // With 15000 characters and a capacity of 20000, 4999 more are taken and 5000 are not.
        if (out.size() + lines.size() >= capacity) break;
        out += lines;
        if (!first) first = child;
    }
    return out;
}

BOOL AboutBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        hbrAboutFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        return TRUE;
    case WM_CTLCOLOR: {
        // The high half of lParam tells what is about to be drawn. Dialog and static text get the
        // face colour behind their letters and the same colour as brush; the nonzero brush handle
        // is the answer.
        const UINT kind = HIHALF(lParam);
        if (kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC) {
            SetBkColor(HDC{static_cast<uint32_t>(wParam)}, GetSysColor(COLOR_BTNFACE));
            return static_cast<BOOL>(hbrAboutFace.id);
        }
        return FALSE;
    }
    case WM_PAINT:
        paintAbout(hwnd);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(hwnd, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == kDisplayAllButton) {
            DialogBox(hInstance, "DISPLAYALL", hwnd, DisplayAllDlgProc);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (hbrAboutFace) DeleteObject(hbrAboutFace);
        // Clearing the handle keeps a later message from using the deleted brush.
        hbrAboutFace = HBRUSH{};
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL DisplayAllDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        const std::string text = BuildDisplayAllText();
        SetDlgItemText(hwnd, kDisplayAllEdit, text.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        // Both ways of closing give the same result, which the caller does not look at.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
