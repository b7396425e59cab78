// PrintDlg: the default printer's blocks (PD_RETURNDEFAULT), Printer Setup and the Print
// dialog: the printers, the orientation and the paper (and, printing, the page range and
// copies), answered by the handler. Without a handler they run as dialogs of the window
// layer (PRNSETUP; PRINTDLG, or the caller's template with PD_ENABLEPRINTTEMPLATE); a
// Print dialog with the caller's hook or template always does.
#include "platform/cdlg_print.h"

#include "platform/cdlg.h"
#include "platform/dlg.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/print_internal.h"

#include <charconv>
#include <cstring>

namespace {

// Settles the printer, device mode and page range of a PRINTDLG record and returns printer and
// mode as global memory blocks. PrintDlg answers PD_RETURNDEFAULT at once; otherwise it works out
// the current printer and mode, publishes the choices, logs the record, and goes to the handler,
// runPrintDialog or runSetupDialog. The Print dialog's Setup button calls PrintDlg again with
// PD_PRINTSETUP, so the same rules answer it. Blocks are written through store, which gives back
// the caller's handle when there is one; cleanup after a failure relies on that to tell new blocks
// from the caller's.
struct PrintDialogState {
    PrintDialogHandler handler;
    std::vector<PRINTDLG> log;
    PrintDialogChoices choices;
};

// Built on first use, so it is ready even for a handler installed during static initialisation.
PrintDialogState& st() {
    static PrintDialogState s;
    return s;
}

// Returns FALSE so that a caller can set the error and leave in one statement.
BOOL fail(DWORD code) {
    SetCommDlgExtendedError(code);
    return FALSE;
}

// Puts bytes into a block: the given one, resized to fit, or a new one.
HGLOBAL store(HGLOBAL h, const void* data, size_t n) {
    if (h) {
        // Resized only when the size differs. If that fails the result is null and the given block
        // still belongs to the caller.
        if (GlobalSize(h) != n && !GlobalReAlloc(h, static_cast<DWORD>(n), GMEM_MOVEABLE)) return HGLOBAL{};
    } else {
        h = GlobalAlloc(GHND, static_cast<DWORD>(n));
        if (!h) return h;
    }
    void* p = GlobalLock(h);
    if (!p) return HGLOBAL{};
    // The block is exactly n bytes by now, so the copy fills it completely.
    std::memcpy(p, data, n);
    GlobalUnlock(h);
    return h;
}

// Builds the names in a temporary block, copies its bytes out and frees it, then stores them
// through h. The detour keeps the caller's handle in use instead of replacing it with a new one.
HGLOBAL storeNames(HGLOBAL h, const PrinterName& n, WORD def) {
    HGLOBAL fresh = MakeDevNamesBlock(n.driver.c_str(), n.device.c_str(), n.port.c_str(), def);
    if (!fresh) return HGLOBAL{};
    DWORD size = GlobalSize(fresh);
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), GlobalLock(fresh), size);
    GlobalUnlock(fresh);
    GlobalFree(fresh);
    return store(h, bytes.data(), bytes.size());
}

// Callers pass info as "PD_RETURNDC is not set", so when both return flags are set a full device
// context is made, not an information context.
HDC deviceFor(const PrinterName& n, const DEVMODE& dm, bool info) {
    return info ? CreateIC(n.driver.c_str(), n.device.c_str(), n.port.c_str(), &dm)
                : CreateDC(n.driver.c_str(), n.device.c_str(), n.port.c_str(), &dm);
}

constexpr DWORD kStructSize = 0x0001;   // CDERR_STRUCTSIZE
constexpr DWORD kNoHook = 0x000B;       // CDERR_NOHOOK
constexpr DWORD kMemory = 0x0009;       // CDERR_MEMALLOCFAILURE
constexpr DWORD kFindRes = 0x0006;      // CDERR_FINDRESFAILURE

// ---- the Print dialog on the window layer ----

constexpr int kPrinterLine = 1093;
// The three range ids must stay consecutive with All first and Pages last: CheckRadioButton gets
// these two as the ends of the group and clears every button between them.
constexpr int kRangeAll = 1056;
constexpr int kRangeSelection = 1057;
constexpr int kRangePages = 1058;
constexpr int kFrom = 1152;
constexpr int kTo = 1153;
constexpr int kCopies = 1154;
constexpr int kCollate = 1041;
constexpr int kSetup = 1024;

// The working data of one open Print dialog, held on the stack of runPrintDialog. printer and dm
// are working copies that Setup may change; they reach the record's blocks when Setup is opened
// and again when the dialog closes.
struct PrintDialogRun {
    PRINTDLG* pd = nullptr;
    PrinterName printer;
    DEVMODE dm{};
    bool ready = false; // WM_INITDIALOG is done: edits now mean the Pages range
};

// to_chars writes no terminator, so the string is built from the end pointer. 24 characters are
// enough for a 64-bit value, which needs at most 20 with its sign.
std::string numberText(long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void showPrinterLine(HWND dlg, const PrintDialogRun& run) {
    std::string line = run.printer.device + " on " + run.printer.port;
    SetDlgItemText(dlg, kPrinterLine, line.c_str());
}

// A number field inside lo..hi; otherwise a box, the field selected, and false.
bool readField(HWND dlg, int id, long lo, long hi, long* out) {
    // The field is read as text rather than as a number so that an empty or malformed entry can be
    // told from a real 0.
    char text[32] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    const char* b = text;
    while (*b == ' ') ++b;
    const char* e = b + std::strlen(b);
    while (e > b && e[-1] == ' ') --e;
    long v = 0;
    auto r = std::from_chars(b, e, v);
    // The whole trimmed text must be a number: "12a" stops before the end and "" has nothing to
    // read, so both fail, as does a value too large for a long.
    if (b != e && r.ec == std::errc() && r.ptr == e && v >= lo && v <= hi) {
        *out = v;
        return true;
    }
    std::string msg = "This value is not within the page range.\nEnter a number between " + numberText(lo) +
                      " and " + numberText(hi) + ".";
    if (id == kCopies) msg = "The number of copies must be between " + numberText(lo) + " and " + numberText(hi) + ".";
    MessageBox(dlg, msg.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, id));
    // Start 0 and end 0xFFFF, packed into lParam, select the whole text, so the next key typed
    // replaces the bad entry.
    SendDlgItemMessage(dlg, id, EM_SETSEL, 0, MAKELPARAM32(0, 0xFFFF));
    return false;
}

// OK: the fields checked and written into the record; false keeps the dialog open.
bool acceptFields(HWND dlg, PrintDialogRun& run) {
    PRINTDLG& pd = *run.pd;
    long copies = 1;
    // All checks come before the first write to the record, so a refused field leaves it as it
    // was.
    if (!readField(dlg, kCopies, 1, 9999, &copies)) return false;
    // When the Pages range is not chosen these values go back unchanged, and the From and To
    // fields are not checked at all.
    WORD from = pd.nFromPage, to = pd.nToPage;
    const bool pages = IsDlgButtonChecked(dlg, kRangePages) == BST_CHECKED;
    if (pages) {
        // A maximum below the minimum counts as equal to it: with 5 and 0, page 5 is the only
        // number accepted.
        long lo = pd.nMinPage, hi = pd.nMaxPage < pd.nMinPage ? pd.nMinPage : pd.nMaxPage, f = 0, t = 0;
        if (!readField(dlg, kFrom, lo, hi, &f)) return false;
        if (!readField(dlg, kTo, lo, hi, &t)) return false;
        // Both pages can be in range and still be reversed, such as 7 to 3, so the order needs its
        // own test.
        if (f > t) {
            MessageBox(dlg, "The From page is after the To page.", "Print", MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dlg, kFrom));
            return false;
        }
        from = static_cast<WORD>(f);
        to = static_cast<WORD>(t);
    }
    // Cleared together and then set from the controls, so a flag from an earlier call cannot
    // linger. PD_SELECTION is not set again, because its button is disabled.
    pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
    if (pages) pd.Flags |= PD_PAGENUMS;
    // A box that is not visible does not count, even when it is checked.
    if (IsWindowVisible(GetDlgItem(dlg, kCollate)) && IsDlgButtonChecked(dlg, kCollate) == BST_CHECKED)
        pd.Flags |= PD_COLLATE;
    pd.nFromPage = from;
    pd.nToPage = to;
    pd.nCopies = static_cast<WORD>(copies);
    return true;
}

// Printer Setup on the dialog's device mode and names; the printer line follows.
void runSetup(HWND dlg, PrintDialogRun& run) {
    PRINTDLG& pd = *run.pd;
    // The dialog's working printer and mode are written out first, so Setup opens on what the
    // Print dialog shows now.
    HGLOBAL names = storeNames(pd.hDevNames, run.printer, 0);
    HGLOBAL mode = store(pd.hDevMode, &run.dm, sizeof run.dm);
    if (!names || !mode) {
        // A handle that differs from the record's was made just above and has no other owner yet.
        if (names && names != pd.hDevNames) GlobalFree(names);
        if (mode && mode != pd.hDevMode) GlobalFree(mode);
        return;
    }
    // Handed to the record before Setup runs, so new blocks have an owner even if Setup is
    // cancelled.
    pd.hDevNames = names;
    pd.hDevMode = mode;
    PRINTDLG setup{};
    setup.lStructSize = kPrintDlgSize;
    setup.hwndOwner = dlg;
    setup.hDevMode = mode;
    setup.hDevNames = names;
    // With this flag the nested call cannot open a second Print dialog: PrintDlg sends it to the
    // handler or to runSetupDialog.
    setup.Flags = PD_PRINTSETUP;
    setup.hInstance = pd.hInstance;
    // After Cancel or a failure the working printer and mode stay as they were.
    if (!PrintDlg(&setup)) return;
    std::string driver, device, port;
    PrinterName chosen;
    // The printer is taken over only if the returned names can be read and match a known one;
    // otherwise the previous one remains.
    if (ReadDevNamesBlock(setup.hDevNames, &driver, &device, &port) &&
        FindPrinterName(device.c_str(), driver.c_str(), &chosen))
        run.printer = chosen;
    DEVMODE dm;
    if (ReadDevModeBlock(setup.hDevMode, &dm)) run.dm = dm;
    showPrinterLine(dlg, run);
}

PrintDialogRun* runOf(HWND dlg) { return reinterpret_cast<PrintDialogRun*>(GetWindowLongPtr(dlg, DWL_USER)); }

// Handles the messages of the Print dialog. The PrintDialogRun arrives in lParam of WM_INITDIALOG
// and is fetched from the window for all later messages.
BOOL PrintDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* run = reinterpret_cast<PrintDialogRun*>(lParam);
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        PRINTDLG& pd = *run->pd;
        showPrinterLine(dlg, *run);
        CheckRadioButton(dlg, kRangeAll, kRangePages, (pd.Flags & PD_PAGENUMS) ? kRangePages : kRangeAll);
        // Printing a selection is not offered, whatever the record's flags say.
        EnableWindow(GetDlgItem(dlg, kRangeSelection), FALSE);
        if (pd.Flags & PD_NOPAGENUMS) {
            for (int id : {kRangePages, kFrom, kTo}) EnableWindow(GetDlgItem(dlg, id), FALSE);
        }
        SetDlgItemInt(dlg, kFrom, pd.nFromPage, FALSE);
        SetDlgItemInt(dlg, kTo, pd.nToPage, FALSE);
        // A record with 0 copies shows 1, since acceptFields would refuse 0.
        SetDlgItemInt(dlg, kCopies, pd.nCopies ? pd.nCopies : 1, FALSE);
        CheckDlgButton(dlg, kCollate, (pd.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
        if ((pd.Flags & PD_ENABLEPRINTHOOK) && pd.lpfnPrintHook) pd.lpfnPrintHook(dlg, msg, wParam, LPARAM(&pd));
        // Set last because filling From and To above sends EN_CHANGE too; with ready already true,
        // that would switch the range to Pages. Changes the hook makes during WM_INITDIALOG are
        // covered as well.
        run->ready = true;
        return TRUE;
    }
    PrintDialogRun* run = runOf(dlg);
    if (!run) return FALSE;
    PRINTDLG& pd = *run->pd;
    // The hook sees the message first, and a nonzero result keeps it from the code below.
    if ((pd.Flags & PD_ENABLEPRINTHOOK) && pd.lpfnPrintHook && pd.lpfnPrintHook(dlg, msg, wParam, lParam))
        return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIHALF(lParam);
    switch (id) {
    case IDOK:
        // The dialog ends only if every field was accepted; otherwise the user is back at the
        // faulty field.
        if (acceptFields(dlg, *run)) EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case kSetup: runSetup(dlg, *run); return TRUE;
    case kFrom:
    case kTo:
        // Typing a page number chooses the Pages range.
        if (code == EN_CHANGE && run->ready && IsWindowEnabled(GetDlgItem(dlg, kRangePages)))
            CheckRadioButton(dlg, kRangeAll, kRangePages, kRangePages);
        return TRUE;
    default: return FALSE;
    }
}

// ---- Printer Setup on the window layer (when no handler answers it) ----

constexpr int kSetupPrinter = 1136;
constexpr int kSetupPaper = 1137;
// Portrait and Landscape must stay neighbours, being the two ends of one radio group. They share
// numbers with the range buttons, which is harmless because those belong to another dialog.
constexpr int kPortrait = 1056;
constexpr int kLandscape = 1057;

// The working data of one Printer Setup dialog. current indexes printers and must be in range, so
// the list may not be empty; PrintDlg makes sure of that. papers follows the items of the paper
// list, and answer is filled on OK.
struct SetupRun {
    std::vector<PrinterName> printers;
    size_t current = 0;
    int16_t orientation = DMORIENT_PORTRAIT;
    int16_t paper = DMPAPER_LETTER;
    std::vector<int16_t> papers;
    PrintDialogAnswer answer;
};

std::string paperName(int16_t dm) {
    switch (dm) {
    case DMPAPER_LETTER: return "Letter 8 1/2 x 11 in";
    case DMPAPER_LEGAL: return "Legal 8 1/2 x 14 in";
    case DMPAPER_A3: return "A3 297 x 420 mm";
    case DMPAPER_A4: return "A4 210 x 297 mm";
    // A size without a name here is still listed by its number, for example "Paper 11".
    default: return "Paper " + numberText(dm);
    }
}

// Lists the papers of the current printer and selects the wanted one. If the printer does not
// offer it, pick stays 0 and the first paper is selected.
void fillPapers(HWND dlg, SetupRun& run, int16_t wanted) {
    // Replaced together with the list, so that an item's index keeps matching an index in papers.
    run.papers = PrinterPapers(run.printers[run.current].device.c_str());
    SendDlgItemMessage(dlg, kSetupPaper, CB_RESETCONTENT, 0, 0);
    int pick = 0;
    for (size_t k = 0; k < run.papers.size(); ++k) {
        const std::string name = paperName(run.papers[k]);
        SendDlgItemMessage(dlg, kSetupPaper, CB_ADDSTRING, 0, LPARAM(name.c_str()));
        if (run.papers[k] == wanted) pick = static_cast<int>(k);
    }
    SendDlgItemMessage(dlg, kSetupPaper, CB_SETCURSEL, WPARAM(pick), 0);
}

SetupRun* setupOf(HWND dlg) { return reinterpret_cast<SetupRun*>(GetWindowLongPtr(dlg, DWL_USER)); }

BOOL SetupDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* run = reinterpret_cast<SetupRun*>(lParam);
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        for (const PrinterName& p : run->printers)
            SendDlgItemMessage(dlg, kSetupPrinter, CB_ADDSTRING, 0, LPARAM(p.device.c_str()));
        // Works because the printers were added in the order of run->printers; a sorted list would
        // select the wrong one.
        SendDlgItemMessage(dlg, kSetupPrinter, CB_SETCURSEL, WPARAM(run->current), 0);
        CheckRadioButton(dlg, kPortrait, kLandscape, run->orientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
        fillPapers(dlg, *run, run->paper);
        return TRUE;
    }
    SetupRun* run = setupOf(dlg);
    if (!run || msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(static_cast<DWORD>(wParam));
    if (id == kSetupPrinter && HIHALF(lParam) == CBN_SELCHANGE) {
        const LRESULT sel = SendDlgItemMessage(dlg, kSetupPrinter, CB_GETCURSEL, 0, 0);
        // A negative result means that nothing is selected; current then keeps its valid index.
        if (sel >= 0 && static_cast<size_t>(sel) < run->printers.size()) {
            run->current = static_cast<size_t>(sel);
            // Each printer has its own papers, so the list is rebuilt as soon as the printer
            // changes.
            fillPapers(dlg, *run, run->paper);
        }
        return TRUE;
    }
    if (id == IDOK) {
        // The answer is written only here, so Cancel leaves nothing to undo.
        run->answer.printer = run->printers[run->current].device;
        run->answer.orientation =
            IsDlgButtonChecked(dlg, kLandscape) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        const LRESULT sel = SendDlgItemMessage(dlg, kSetupPaper, CB_GETCURSEL, 0, 0);
        if (sel >= 0 && static_cast<size_t>(sel) < run->papers.size()) run->answer.paper = run->papers[size_t(sel)];
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// The answer of the window layer's Printer Setup; nothing for Cancel.
std::optional<PrintDialogAnswer> runSetupDialog(const PRINTDLG& pd, const PrintDialogChoices& c,
                                                const std::vector<PrinterName>& printers) {
    SetupRun run;
    run.printers = printers;
    // An index outside the list falls back to the first printer, which keeps every later use of
    // current in range.
    run.current = c.current < printers.size() ? c.current : 0;
    run.orientation = c.orientation;
    run.paper = c.paper;
    const int r = DialogBoxParam(pd.hInstance, "PRNSETUP", pd.hwndOwner, SetupDialogProc, LPARAM(&run));
    if (r != IDOK) return std::nullopt;
    return run.answer;
}

// Runs the Print dialog on copies of the printer and mode, then stores both and makes the device
// context if one was asked for.
BOOL runPrintDialog(PRINTDLG* pd, const PrinterName& current, const DEVMODE& dm) {
    PrintDialogRun run;
    run.pd = pd;
    run.printer = current;
    run.dm = dm;
    const char* templ = (pd->Flags & PD_ENABLEPRINTTEMPLATE) && pd->lpPrintTemplateName ? pd->lpPrintTemplateName
                                                                                          : "PRINTDLG";
    // The dialog is modal, so the address of the local run stays valid for as long as the window
    // can use it.
    int r = DialogBoxParam(pd->hInstance, templ, pd->hwndOwner, PrintDialogProc, LPARAM(&run));
    // The dialog could not be created, so the record's blocks are left alone.
    if (r == -1) return fail(kFindRes);
    // The blocks hold the printer shown last, also after Cancel.
    HGLOBAL names = storeNames(pd->hDevNames, run.printer, 0);
    HGLOBAL mode = store(pd->hDevMode, &run.dm, sizeof run.dm);
    if (!names || !mode) {
        // A block made here for the failed call goes; the caller's blocks stay its own.
        if (names && names != pd->hDevNames) GlobalFree(names);
        if (mode && mode != pd->hDevMode) GlobalFree(mode);
        return fail(kMemory);
    }
    pd->hDevNames = names;
    pd->hDevMode = mode;
    // Checked after the blocks are stored, so a printer chosen through Setup is remembered even
    // though the call returns FALSE.
    if (r != IDOK) return FALSE;
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        pd->hDC = deviceFor(run.printer, run.dm, !(pd->Flags & PD_RETURNDC));
        if (!pd->hDC) return fail(PDERR_CREATEICFAILURE);
    }
    return TRUE;
}

} // namespace

BOOL PrintDlg(PRINTDLG* pd) {
    SetCommDlgExtendedError(0);
    // Two sizes are accepted, kPrintDlgSize and the size of the structure as compiled here.
    if (!pd || (pd->lStructSize != kPrintDlgSize && pd->lStructSize != sizeof(PRINTDLG))) return fail(kStructSize);
    // A hook flag without its function is refused up front.
    if (((pd->Flags & PD_ENABLEPRINTHOOK) && !pd->lpfnPrintHook) ||
        ((pd->Flags & PD_ENABLESETUPHOOK) && !pd->lpfnSetupHook))
        return fail(kNoHook);
    if (pd->Flags & PD_RETURNDEFAULT) {
        // The blocks are created here, so the record must come in with both handles empty.
        if (pd->hDevMode || pd->hDevNames) return fail(PDERR_RETDEFFAILURE);
        PrinterName def;
        PrinterModel m;
        if (!GetDefaultPrinterName(&def) || !FindPrinterModel(def.device.c_str(), def.driver.c_str(), &m))
            return fail(PDERR_NODEFAULTPRN);
        DEVMODE dm = DefaultDevMode(m);
        // Both blocks are attempted before either is checked, so the cleanup below has to cope
        // with one, both or neither having been made.
        pd->hDevNames = storeNames(HGLOBAL{}, def, DN_DEFAULTPRN);
        pd->hDevMode = store(HGLOBAL{}, &dm, sizeof dm);
        if (!pd->hDevNames || !pd->hDevMode) {
            // Nothing is handed back from a failed call: the block that was made goes.
            for (HGLOBAL* h : {&pd->hDevNames, &pd->hDevMode}) {
                if (*h) GlobalFree(*h);
                *h = HGLOBAL{};
            }
            return fail(kMemory);
        }
        if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
            pd->hDC = deviceFor(def, dm, !(pd->Flags & PD_RETURNDC));
            if (!pd->hDC) return fail(PDERR_CREATEICFAILURE);
        }
        return TRUE;
    }
    PrintDialogState& s = st();
    std::vector<PrinterName> printers = EnumPrinterNames();
    // The code below and Printer Setup need at least one printer to index.
    if (printers.empty()) return fail(PDERR_NODEFAULTPRN);
    // The printer of the given names, else the default one.
    PrinterName current;
    std::string driver, device, port;
    // The order matters: ReadDevNamesBlock fills driver and device, which FindPrinterName then
    // looks up. If any step fails, the default printer is used.
    bool named = pd->hDevNames && ReadDevNamesBlock(pd->hDevNames, &driver, &device, &port) &&
                 FindPrinterName(device.c_str(), driver.c_str(), &current);
    if (!named && !GetDefaultPrinterName(&current)) return fail(PDERR_NODEFAULTPRN);
    PrinterModel model;
    FindPrinterModel(current.device.c_str(), current.driver.c_str(), &model);
    // Starts from the model's defaults, and the caller's device mode is applied on top if it can
    // be read.
    DEVMODE dm = DefaultDevMode(model);
    DEVMODE given;
    if (pd->hDevMode && ReadDevModeBlock(pd->hDevMode, &given)) ApplyDevModeFields(dm, given);
    PrintDialogChoices c;
    for (size_t k = 0; k < printers.size(); ++k) {
        c.printers.push_back(printers[k].device);
        // Names are compared without regard to case, as in the check for a changed printer below.
        if (lstrcmpi(printers[k].device.c_str(), current.device.c_str()) == 0) c.current = k;
    }
    c.orientation = dm.dmOrientation;
    c.paper = dm.dmPaperSize;
    c.papers = PrinterPapers(current.device.c_str());
    // Published before anyone answers, so a handler can call LastPrintDialogChoices to see what is
    // on offer.
    s.choices = c;
    s.log.push_back(*pd);
    // The caller's own layout or hook needs the real dialog; so does a Print dialog that
    // nobody answers.
    if (!(pd->Flags & PD_PRINTSETUP) &&
        (!s.handler || (pd->Flags & (PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE))))
        return runPrintDialog(pd, current, dm);
    // A copy, so the handler may install another one while it is running.
    PrintDialogHandler h = s.handler;
    // With no handler only Printer Setup gets this far, since a Print dialog has already gone to
    // runPrintDialog.
    std::optional<PrintDialogAnswer> a = h ? h(*pd) : runSetupDialog(*pd, c, printers);
    if (!a) return FALSE;
    if (a->error) return fail(a->error);
    // An empty name, or the current printer's own, keeps the mode worked out above with all the
    // caller's settings.
    if (!a->printer.empty() && lstrcmpi(a->printer.c_str(), current.device.c_str()) != 0) {
        if (!FindPrinterName(a->printer.c_str(), nullptr, &current)) return fail(PDERR_PRINTERNOTFOUND);
        FindPrinterModel(current.device.c_str(), current.driver.c_str(), &model);
        int16_t orientation = dm.dmOrientation;
        // Another printer starts from its own defaults, because the old mode described a different
        // device. Only the orientation is carried over; the paper is the new default unless the
        // answer names one.
        dm = DefaultDevMode(model);
        dm.dmOrientation = orientation;
    }
    // Any other value means no choice, and the present orientation stays.
    if (a->orientation == DMORIENT_PORTRAIT || a->orientation == DMORIENT_LANDSCAPE) dm.dmOrientation = a->orientation;
    // 0 likewise keeps the present paper.
    if (a->paper) dm.dmPaperSize = a->paper;
    HGLOBAL names = storeNames(pd->hDevNames, current, 0);
    HGLOBAL mode = store(pd->hDevMode, &dm, sizeof dm);
    if (!names || !mode) {
        // A block made here for the failed call goes; the caller's blocks stay its own.
        if (names && names != pd->hDevNames) GlobalFree(names);
        if (mode && mode != pd->hDevMode) GlobalFree(mode);
        return fail(kMemory);
    }
    pd->hDevNames = names;
    pd->hDevMode = mode;
    // Printer Setup returns printer and mode only; it changes no page range, copies or flags and
    // makes no device context.
    if (!(pd->Flags & PD_PRINTSETUP)) {
        // Flags are added, not replaced, so an answer cannot clear one the caller set. They are
        // merged before the test below, so an answer can itself ask for a device context.
        pd->Flags |= a->flags;
        pd->nFromPage = a->fromPage;
        pd->nToPage = a->toPage;
        pd->nCopies = a->copies;
        if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
            // A context supplied with the answer is used as it is; otherwise one is made for the
            // chosen printer and mode.
            pd->hDC = a->dc ? a->dc : deviceFor(current, dm, !(pd->Flags & PD_RETURNDC));
            if (!pd->hDC) return fail(PDERR_CREATEICFAILURE);
        }
    }
    return TRUE;
}

void SetPrintDialogHandler(PrintDialogHandler handler) { st().handler = std::move(handler); }
// A reference to the live log. Setup opened from within a Print dialog adds a record of its own,
// because it passes through PrintDlg too.
const std::vector<PRINTDLG>& PrintDialogLog() { return st().log; }
void ClearPrintDialogLog() { st().log.clear(); }
// Overwritten by each call that gets as far as a dialog or handler; ClearPrintDialogLog does not
// reset it.
const PrintDialogChoices& LastPrintDialogChoices() { return st().choices; }
