// PrintDlg: the default printer's blocks (PD_RETURNDEFAULT) and Printer Setup
// (PD_PRINTSETUP): printers, orientation and paper, answered by the handler.
#include "platform/cdlg_print.h"

#include "platform/cdlg.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "platform/print_internal.h"

#include <cstring>

namespace {

struct SetupState {
    PrintSetupHandler handler;
    std::vector<PrintSetupRequest> log;
};

SetupState& setup() {
    static SetupState s;
    return s;
}

BOOL fail(DWORD code) {
    SetCommDlgExtendedError(code);
    return FALSE;
}

// Puts bytes into a block: the given one, grown or shrunk to fit, or a new one.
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

} // namespace

BOOL PrintDlg(PRINTDLG* pd) {
    SetCommDlgExtendedError(0);
    if (!pd || pd->lStructSize != kPrintDlgSize) return fail(0x0001); // CDERR_STRUCTSIZE
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (pd->hDevMode || pd->hDevNames) return fail(PDERR_RETDEFFAILURE);
        PrinterName def;
        if (!GetDefaultPrinterName(&def)) return fail(PDERR_NODEFAULTPRN);
        PrinterModel m;
        if (!FindPrinterModel(def.device.c_str(), def.driver.c_str(), &m)) return fail(PDERR_NODEFAULTPRN);
        DEVMODE dm = DefaultDevMode(m);
        pd->hDevNames = storeNames(HGLOBAL{}, def, DN_DEFAULTPRN);
        pd->hDevMode = store(HGLOBAL{}, &dm, sizeof dm);
        if (!pd->hDevNames || !pd->hDevMode) return fail(0x0009); // CDERR_MEMALLOCFAILURE
        if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
            pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDC(def.driver.c_str(), def.device.c_str(), def.port.c_str(), &dm)
                                                : CreateIC(def.driver.c_str(), def.device.c_str(), def.port.c_str(), &dm);
            if (!pd->hDC) return fail(PDERR_CREATEICFAILURE);
        }
        return TRUE;
    }
    if (!(pd->Flags & PD_PRINTSETUP)) return fail(0xFFFF); // CDERR_DIALOGFAILURE: the Print dialog comes later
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
    PrintSetupRequest req;
    req.owner = pd->hwndOwner;
    for (size_t k = 0; k < printers.size(); ++k) {
        req.printers.push_back(printers[k].device);
        if (lstrcmpi(printers[k].device.c_str(), current.device.c_str()) == 0) req.current = k;
    }
    req.orientation = dm.dmOrientation;
    req.paper = dm.dmPaperSize;
    req.papers = PrinterPapers(current.device.c_str());
    setup().log.push_back(req);
    PrintSetupAnswer a = setup().handler ? setup().handler(req) : PrintSetupAnswer::Cancelled();
    if (a.kind == PrintSetupAnswer::Cancel) return FALSE;
    if (a.kind == PrintSetupAnswer::Error) return fail(a.error);
    if (!a.printer.empty() && lstrcmpi(a.printer.c_str(), current.device.c_str()) != 0) {
        if (!FindPrinterName(a.printer.c_str(), nullptr, &current)) return fail(PDERR_PRINTERNOTFOUND);
        FindPrinterModel(current.device.c_str(), current.driver.c_str(), &model);
        int16_t orientation = dm.dmOrientation;
        dm = DefaultDevMode(model);
        dm.dmOrientation = orientation;
    }
    if (a.orientation == 1 || a.orientation == 2) dm.dmOrientation = a.orientation;
    if (a.paper) dm.dmPaperSize = a.paper;
    HGLOBAL names = storeNames(pd->hDevNames, current, 0);
    HGLOBAL mode = store(pd->hDevMode, &dm, sizeof dm);
    if (!names || !mode) return fail(0x0009);
    pd->hDevNames = names;
    pd->hDevMode = mode;
    return TRUE;
}

void SetPrintSetupHandler(PrintSetupHandler handler) { setup().handler = std::move(handler); }

const std::vector<PrintSetupRequest>& PrintSetupLog() { return setup().log; }

void ClearPrintSetupLog() { setup().log.clear(); }
