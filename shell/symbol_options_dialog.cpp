/*
 * Edits one entry of the toolbox's symbol palette through a working copy. Opening loads the entry
 * into the copy and the lists; later changes read the lists back into the copy and redraw the
 * sample, and the preview items of the lists are painted from the same copy. OK alone writes the
 * copy to the chart, so Cancel has nothing of it to undo. A file mode flag decides between the
 * shape list and the outline file list, and unscaled drawing is switched on at opening and off at
 * closing.
 */
#include "shell/symbol_options_dialog.h"

#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/dlg_dir.h"
#include "platform/msgbox.h"
#include "render/output.h"
#include "render/symbols.h"
#include "shell/palette_dialog_items.h"
#include "shell/program_state.h"
#include "shell/symbol_text_defaults.h"
#include "shell/toolbox_refresh.h"

#include <cstring>
#include <string>

namespace {

constexpr int kShapes = 1000, kMarking = 1001, kLetter = 1002, kFill = 1005, kOutline = 1006, kSample = 1007;
constexpr int kMarkColour = 1009, kFillPattern = 1011, kLinePattern = 1012, kMore = 203;
constexpr int kFiles = 2003, kFolder = 2004;
constexpr int kOutlineShape = 99;

// The working copy of the entry, loaded at every opening, and the dialog's mode.
struct SymCopy {
    char mark = 0;
    int16_t fill = 0, shape = 0, markPos = 1, markKind = 0, outline = 18, markColour = 18, pattern = 0, pen = 0;
};
SymCopy work;
// True while the outline file list decides the symbol; using either list sets or clears it, so
// just one of the two counts.
bool bFileMode = false;
// Keeps the shape and file handlers and the sample's painting from reading lists that init has not
// filled yet, which would overwrite the values just loaded.
bool bOpening = false;
bool bWriting = false; // the procedure writes a field itself

SCHED* chart() {
    LockCurrentChart();
    return bChartLocked ? lpSched : nullptr;
}

// Index of the current entry, 0 to 15. A value outside that range is reset to 0 in the chart
// itself, so 16 becomes 0 for later readers too.
int entryOf(SCHED& s) {
    if (s.nCurSymShape < 0 || s.nCurSymShape > 15) s.nCurSymShape = 0;
    return s.nCurSymShape;
}

// The file chosen in 2003, "" when none.
std::string chosenFile(HWND dlg) {
    const LRESULT sel = SendDlgItemMessage(dlg, kFiles, CB_GETCURSEL, 0, 0);
    if (sel < 0) return {};
    char name[64] = {};
    // The text and its terminator must fit in the 64 bytes, because CB_GETLBTEXT is given no size;
    // a name of 63 characters passes, one of 64 counts as no choice.
    if (SendDlgItemMessage(dlg, kFiles, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) >= LRESULT(sizeof name)) return {};
    SendDlgItemMessage(dlg, kFiles, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
    return name;
}

// The first character other than a blank among the first three of 1002; 0 when none.
char letterOf(HWND dlg) {
    char text[4] = {};
    GetDlgItemText(dlg, kLetter, text, sizeof text);
    for (char c : text) {
        if (c == '\0') break;
        if (c != ' ') return c;
    }
    return 0;
}

// Copies the lists' selections into the working copy. In file mode, or with no shape selected, the
// shape becomes 99; the mark letter and its position are not touched here. The sample's own
// painting passes redraw as false, because each paint would otherwise ask for another one.
void refresh(HWND dlg, bool redraw = true) {
    const int shape = SelectedValue(dlg, kShapes);
    work.shape = static_cast<int16_t>(!bFileMode && shape >= 0 ? shape : kOutlineShape);
    work.fill = static_cast<int16_t>(SelectedValue(dlg, kFill));
    work.markKind = static_cast<int16_t>(SelectedValue(dlg, kMarking));
    work.outline = static_cast<int16_t>(SelectedValue(dlg, kOutline));
    work.markColour = static_cast<int16_t>(SelectedValue(dlg, kMarkColour));
    work.pattern = static_cast<int16_t>(SelectedValue(dlg, kFillPattern));
    work.pen = static_cast<int16_t>(SelectedValue(dlg, kLinePattern));
    if (redraw) RedrawSample(dlg, kSample);
}

// Selects again, so that the list's field is drawn anew.
void reselect(HWND dlg, int id, int value) {
    SelectValue(dlg, id, value);
    InvalidateRect(GetDlgItem(dlg, id), nullptr, TRUE);
}

void reselectMarkingAndPattern(HWND dlg) {
    reselect(dlg, kMarking, work.markKind < 0 ? 0 : work.markKind);
    reselect(dlg, kFillPattern, work.pattern); // a negative pattern: no selection
}

void drawOutline(HDC hdc, int x, int y, int fill, int markKind, int outline, int markColour, int pattern, char mark,
                 const std::string& file, int pen) {
    DrawNamedCustomSymbol(kOutlineShape, hdc, x, y, 0, -1, fill, markKind, outline, 0, markColour, pattern, mark,
                          file.c_str(), pen);
}

// Paints the sample and the owner-drawn list items. Each preview list draws its item number as the
// one property it offers and takes the rest from the working copy or a plain value, so item 3 of
// the pattern list shows the current shape with pattern 3.
void drawItem(HWND dlg, const DRAWITEMSTRUCT* d) {
    if (!d || !d->hDC) return;
    const bool outlineFile = work.shape == kOutlineShape;
    if (d->CtlID == static_cast<UINT>(kSample)) {
        if (!bOpening) {
            refresh(dlg, false);
            work.mark = letterOf(dlg);
        }
        bUnscaledDrawing = 1;
        const RECT& r = d->rcItem;
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        if (outlineFile)
            drawOutline(d->hDC, x, y, work.fill, work.markKind, work.outline, SelectedValue(dlg, kMarkColour),
                        work.pattern, work.mark, chosenFile(dlg), work.pen);
        else
            DrawSymbol(work.shape, d->hDC, x, y, 0, -1, work.fill, work.markKind, work.outline, work.markPos,
                       work.markColour, work.pattern, work.mark, work.pen);
        return;
    }
    RECT box;
    if (!PrepareItem(d, &box)) return;
    const int item = static_cast<int>(d->itemID);
    const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    const int black = nColorBlack;
    switch (d->CtlID) {
    case kShapes:
        DrawSymbol(item, d->hDC, x, y, 0, -1, work.fill, 0, black, work.markPos, black, 0, 0, 0);
        break;
    case kFillPattern:
        if (outlineFile)
            drawOutline(d->hDC, x, y, work.fill, work.markKind, work.outline, SelectedValue(dlg, kMarkColour), item,
                        work.mark, chosenFile(dlg), work.pen);
        else
            DrawSymbol(work.shape, d->hDC, x, y, 0, -1, work.fill, 0, black, work.markPos, black, item, 0, 0);
        break;
    case kMarking:
        if (outlineFile)
            drawOutline(d->hDC, x, y, work.fill, item, black, black, work.pattern, work.mark, chosenFile(dlg),
                        work.pen);
        else
            DrawSymbol(work.shape, d->hDC, x, y, 0, -1, work.fill, item, black, work.markPos, black, 0, 0, 0);
        break;
    case kFill:
    case kOutline:
    case kMarkColour: DrawColourItem(d, box); break;
    case kLinePattern: DrawPenKindItem(d->hDC, box, item); break;
    default: break;
    }
}

void init(HWND dlg) {
    bOpening = true;
    bFileMode = false;
    std::string spec = szSymbolsDir;
    if (!spec.empty() && spec.back() != '\\' && spec.back() != '/') spec += '\\';
    spec += "*.sym";
    DlgDirListComboBox(dlg, spec.c_str(), kFiles, kFolder, DDL_READWRITE | DDL_READONLY);
    bUnscaledDrawing = 1;
    SCHED* s = chart();
    if (!s) {
        bOpening = false;
        return;
    }
    const int e = entryOf(*s);
    const PALETTESYM& p = s->aPaletteSym;
    work.mark = p.aMarkLetters[static_cast<size_t>(e)];
    work.fill = p.fillColor()[e];
    work.shape = p.shape()[e];
    work.markPos = p.markLetterPos()[e];
    work.markKind = p.marking()[e];
    work.outline = p.outlineColor()[e];
    work.markColour = p.markColor()[e];
    work.pattern = p.fillPattern()[e];
    work.pen = s->aPaletteSymPlace.aShapeLinePattern()[e];
    FillValueList(dlg, kShapes, 38);
    FillValueList(dlg, kMarking, 8);
    FillValueList(dlg, kLinePattern, 3);
    FillValueList(dlg, kFillPattern, 7);
    FillColourList(dlg, kFill);
    FillColourList(dlg, kOutline);
    FillColourList(dlg, kMarkColour);

    SelectValue(dlg, kMarking, work.markKind < 0 ? 0 : work.markKind);
    if (work.shape < kOutlineShape) {
        SelectValue(dlg, kShapes, work.shape);
    } else {
        // The entry's file (its first 12 characters), found without regard to case.
        char stored[13] = {};
        // The stored name need not end in a zero byte when it uses all 12, so the 13th byte of the
        // copy ends it.
        std::memcpy(stored, s->aPaletteSymFile[e], 12);
        const int count = static_cast<int>(SendDlgItemMessage(dlg, kFiles, CB_GETCOUNT, 0, 0));
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i) {
            char name[64] = {};
            if (SendDlgItemMessage(dlg, kFiles, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= LRESULT(sizeof name))
                continue;
            SendDlgItemMessage(dlg, kFiles, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
            if (lstrcmpi(name, stored) == 0) found = i;
        }
        // An index of -1 clears the selection when the file is gone from the folder; OK then finds
        // no file name and falls back to the shape list, which the next line sets to shape 0.
        SendDlgItemMessage(dlg, kFiles, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        SelectValue(dlg, kShapes, 0);
        bFileMode = true;
    }
    // A colour below 0 is shown as 18, and OK, which reads the lists again, then stores 18 in its
    // place.
    SelectValue(dlg, kFill, work.fill < 0 ? 18 : work.fill);
    SelectValue(dlg, kOutline, work.outline < 0 ? 18 : work.outline);
    SelectValue(dlg, kMarkColour, work.markColour < 0 ? 18 : work.markColour);
    SelectValue(dlg, kFillPattern, work.pattern);
    SelectValue(dlg, kLinePattern, work.pen);
    const char letter[2] = {work.mark, 0};
    // SetDlgItemText sends EN_CHANGE back to the procedure before it returns; the flag lets that
    // notification pass without a refresh.
    bWriting = true;
    SetDlgItemText(dlg, kLetter, letter);
    bWriting = false;
    bOpening = false;
}

// Commits the dialog. The lists are read once more instead of relying on the last refresh, and
// unscaled drawing is switched off before the early return for a missing chart or an index out of
// range. The mark letter's position is not among the values written here.
void ok(HWND dlg) {
    SCHED* s = chart();
    if (s) s->bModified = 1;
    work.mark = letterOf(dlg);
    std::string file;
    if (bFileMode) {
        file = chosenFile(dlg);
        // File mode without a chosen file turns back into a built-in shape, so 99 is not stored
        // without a name to go with it.
        if (file.empty()) bFileMode = false;
    }
    work.shape = static_cast<int16_t>(bFileMode ? kOutlineShape : SelectedValue(dlg, kShapes));
    work.fill = static_cast<int16_t>(SelectedValue(dlg, kFill));
    work.markKind = static_cast<int16_t>(SelectedValue(dlg, kMarking));
    work.outline = static_cast<int16_t>(SelectedValue(dlg, kOutline));
    work.markColour = static_cast<int16_t>(SelectedValue(dlg, kMarkColour));
    work.pattern = static_cast<int16_t>(SelectedValue(dlg, kFillPattern));
    work.pen = static_cast<int16_t>(SelectedValue(dlg, kLinePattern));
    bUnscaledDrawing = 0;
    if (!s || s->nCurSymShape < 0 || s->nCurSymShape > 15) return;
    const int e = s->nCurSymShape;
    PALETTESYM& p = s->aPaletteSym;
    if (bFileMode) {
        // The whole name is replaced: nothing of a longer earlier one stays after it.
        std::memset(s->aPaletteSymFile[e], 0, sizeof s->aPaletteSymFile[e]);
        std::memcpy(s->aPaletteSymFile[e], file.data(), std::min<size_t>(file.size(), 12));
    }
    p.shape()[e] = work.shape;
    p.fillColor()[e] = work.fill;
    p.marking()[e] = work.markKind;
    p.outlineColor()[e] = work.outline;
    p.markColor()[e] = work.markColour;
    p.fillPattern()[e] = work.pattern;
    s->aPaletteSymPlace.aShapeLinePattern()[e] = work.pen;
    p.aMarkLetters[static_cast<size_t>(e)] = work.mark;
    InvalidateToolbox();
}

} // namespace

BOOL SymSelDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: init(dlg); return TRUE;
    // For fixed-height owner-drawn combo boxes this arrives before WM_INITDIALOG, so the height
    // cannot depend on anything init sets up.
    case WM_MEASUREITEM:
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) m->itemHeight = 23;
        return TRUE;
    case WM_DRAWITEM: drawItem(dlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_CLOSE:
        // Each way out has to clear this flag, or it would stay set after the dialog is gone.
        bUnscaledDrawing = 0;
        EndDialog(dlg, 0);
        return TRUE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIHALF(lParam);
    switch (id) {
    case IDOK:
        ok(dlg);
        EndDialog(dlg, 1);
        return TRUE;
    case IDCANCEL:
        bUnscaledDrawing = 0;
        EndDialog(dlg, 0);
        return TRUE;
    case kShapes:
        if (code != CBN_SELCHANGE && code != CBN_DROPDOWN) return TRUE;
        if (!bOpening) {
            bFileMode = false;
            refresh(dlg);
        }
        reselectMarkingAndPattern(dlg);
        return TRUE;
    case kFiles:
        // Dropping the list down counts as well as a new selection, so opening the file list is
        // enough to switch to file mode, and opening the shape list to switch back.
        if ((code == CBN_SELCHANGE || code == CBN_DROPDOWN) && !bOpening) {
            bFileMode = true;
            refresh(dlg);
        }
        return TRUE;
    case kLetter:
    case kMarking:
    case kFill:
    case kOutline:
    case kMarkColour:
    case kFillPattern:
    case kLinePattern: {
        if (bWriting) return TRUE;
        char text[4] = {};
        GetDlgItemText(dlg, kLetter, text, sizeof text);
        if (text[0]) work.mark = letterOf(dlg);
        refresh(dlg);
        // The shape list's items and field show the new fill.
        if (id == kFill) reselect(dlg, kShapes, work.shape);
        return TRUE;
    }
    case kMore:
        if (DialogBox(HINSTANCE{}, "DSYMTEXT", dlg, DSymTextDlgProc) == 1) {
            if (SCHED* s = chart()) {
                s->bModified = 1;
                // The position is fetched from the entry because the sample draws from the working
                // copy and refresh has no list to read this value from.
                work.markPos = s->aPaletteSym.markLetterPos()[entryOf(*s)];
            }
            RedrawSample(dlg, kSample);
        }
        return TRUE;
    default: return FALSE;
    }
}
