// PrintDlg: the default printer's blocks (PD_RETURNDEFAULT), Printer Setup and the Print
// dialog: the printers, the orientation and the paper (and, printing, the page range and
// copies), answered by the handler.
#include "platform/cdlg_print.h"

#include "platform/cdlg.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "platform/print_internal.h"

#include <cstring>

namespace {

struct PrintDialogState {
    PrintDialogHandler handler;
    std::vector<PRINTDLG> log;
    PrintDialogChoices choices;
};

PrintDialogState& st() {
    static PrintDialogState s;
    return s;
}

BOOL fail(DWORD code) {
    SetCommDlgExtendedError(code);
    return FALSE;
}

// Puts bytes into a block: the given one, resized to fit, or a new one.
HGLOBAL store(HGLOBAL h, const void* data, size_t n) {
    if (h) {
        if (GlobalSize(h) != n && !GlobalReAlloc(h, static_cast<DWORD>(n), GMEM_MOVEABLE)) return HGLOBAL{};
    } else {
        h = GlobalAlloc(GHND, static_cast<DWORD>(n));
        if (!h) return h;
    }
    void* p = GlobalLock(h);
    if (!p) return HGLOBAL{};
    std::memcpy(p, data, n);
    GlobalUnlock(h);
    return h;
}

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

HDC deviceFor(const PrinterName& n, const DEVMODE& dm, bool info) {
    return info ? CreateIC(n.driver.c_str(), n.device.c_str(), n.port.c_str(), &dm)
                : CreateDC(n.driver.c_str(), n.device.c_str(), n.port.c_str(), &dm);
}

constexpr DWORD kStructSize = 0x0001;   // CDERR_STRUCTSIZE
constexpr DWORD kNoHook = 0x000B;       // CDERR_NOHOOK
constexpr DWORD kMemory = 0x0009;       // CDERR_MEMALLOCFAILURE

} // namespace

BOOL PrintDlg(PRINTDLG* pd) {
    SetCommDlgExtendedError(0);
    if (!pd || (pd->lStructSize != kPrintDlgSize && pd->lStructSize != sizeof(PRINTDLG))) return fail(kStructSize);
    if (((pd->Flags & PD_ENABLEPRINTHOOK) && !pd->lpfnPrintHook) ||
        ((pd->Flags & PD_ENABLESETUPHOOK) && !pd->lpfnSetupHook))
        return fail(kNoHook);
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (pd->hDevMode || pd->hDevNames) return fail(PDERR_RETDEFFAILURE);
        PrinterName def;
        PrinterModel m;
        if (!GetDefaultPrinterName(&def) || !FindPrinterModel(def.device.c_str(), def.driver.c_str(), &m))
            return fail(PDERR_NODEFAULTPRN);
        DEVMODE dm = DefaultDevMode(m);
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
    if (printers.empty()) return fail(PDERR_NODEFAULTPRN);
    // The printer of the given names, else the default one.
    PrinterName current;
    std::string driver, device, port;
    bool named = pd->hDevNames && ReadDevNamesBlock(pd->hDevNames, &driver, &device, &port) &&
                 FindPrinterName(device.c_str(), driver.c_str(), &current);
    if (!named && !GetDefaultPrinterName(&current)) return fail(PDERR_NODEFAULTPRN);
    PrinterModel model;
    FindPrinterModel(current.device.c_str(), current.driver.c_str(), &model);
    DEVMODE dm = DefaultDevMode(model);
    DEVMODE given;
    if (pd->hDevMode && ReadDevModeBlock(pd->hDevMode, &given)) ApplyDevModeFields(dm, given);
    PrintDialogChoices c;
    for (size_t k = 0; k < printers.size(); ++k) {
        c.printers.push_back(printers[k].device);
        if (lstrcmpi(printers[k].device.c_str(), current.device.c_str()) == 0) c.current = k;
    }
    c.orientation = dm.dmOrientation;
    c.paper = dm.dmPaperSize;
    c.papers = PrinterPapers(current.device.c_str());
    s.choices = c;
    s.log.push_back(*pd);
    PrintDialogHandler h = s.handler;
    std::optional<PrintDialogAnswer> a = h ? h(*pd) : std::nullopt;
    if (!a) return FALSE;
    if (a->error) return fail(a->error);
    if (!a->printer.empty() && lstrcmpi(a->printer.c_str(), current.device.c_str()) != 0) {
        if (!FindPrinterName(a->printer.c_str(), nullptr, &current)) return fail(PDERR_PRINTERNOTFOUND);
        FindPrinterModel(current.device.c_str(), current.driver.c_str(), &model);
        int16_t orientation = dm.dmOrientation;
        dm = DefaultDevMode(model);
        dm.dmOrientation = orientation;
    }
    if (a->orientation == DMORIENT_PORTRAIT || a->orientation == DMORIENT_LANDSCAPE) dm.dmOrientation = a->orientation;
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
    if (!(pd->Flags & PD_PRINTSETUP)) {
        pd->Flags |= a->flags;
        pd->nFromPage = a->fromPage;
        pd->nToPage = a->toPage;
        pd->nCopies = a->copies;
        if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
            pd->hDC = a->dc ? a->dc : deviceFor(current, dm, !(pd->Flags & PD_RETURNDC));
            if (!pd->hDC) return fail(PDERR_CREATEICFAILURE);
        }
    }
    return TRUE;
}

void SetPrintDialogHandler(PrintDialogHandler handler) { st().handler = std::move(handler); }
const std::vector<PRINTDLG>& PrintDialogLog() { return st().log; }
void ClearPrintDialogLog() { st().log.clear(); }
const PrintDialogChoices& LastPrintDialogChoices() { return st().choices; }
