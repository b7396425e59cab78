// Printer driver modules: LoadLibrary of a driver's ".DRV" file name, its ExtDeviceMode,
// and the printer escapes.
#include "platform/gdi_internal.h"
#include "platform/msgbox.h"
#include "platform/print_internal.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Stands in for loaded driver modules: no code is loaded, a handle is just a key to a driver name.
// LoadLibrary() adds an entry, GetProcAddress() hands out ExtDeviceMode() for a live handle, and
// ExtDeviceMode() turns the handle back into the name to find the model. Escape() does not use
// this table; it works on the PrinterPages of a DC.
struct Modules {
    std::map<uint32_t, std::string> loaded; // handle -> driver name
    // Starts well above 2, the value LoadLibrary() returns for failure.
    uint32_t next = 0x100;
};

Modules& modules() {
    static Modules m;
    return m;
}

} // namespace

HINSTANCE LoadLibrary(const char* name) {
    if (!name) return HINSTANCE(2);
    // The two drivers of the layer, and those of the test printers.
    std::vector<std::string> drivers{"PDF", "CUPS"};
    // A driver name may appear twice; the first match returns, so that does no harm.
    for (const PrinterModel& m : PrinterModels()) drivers.push_back(m.name.driver);
    for (const std::string& d : drivers) {
        std::string file = d + ".DRV";
        if (lstrcmpi(file.c_str(), name) == 0) {
            Modules& t = modules();
            // Loading the same driver again gives a new handle, and freeing one leaves the other
            // valid.
            uint32_t id = t.next++;
            t.loaded[id] = d;
            return HINSTANCE(id);
        }
    }
    return HINSTANCE(2);
}

void FreeLibrary(HINSTANCE module) { modules().loaded.erase(module.id); }

FARPROC GetProcAddress(HINSTANCE module, const char* name) {
    if (!modules().loaded.count(module.id) || !name) return nullptr;
    if (lstrcmpi(name, "ExtDeviceMode") == 0) return reinterpret_cast<FARPROC>(&ExtDeviceMode);
    return nullptr;
}

int ExtDeviceMode(HWND, HINSTANCE driver, DEVMODE* out, const char* device, const char* port, const DEVMODE* in,
                  const char*, WORD mode) {
    (void)port;
    auto it = modules().loaded.find(driver.id);
    if (it == modules().loaded.end()) return -1;
    PrinterModel m;
    // The device must belong to the driver behind the handle.
    if (!FindPrinterModel(device, it->second.c_str(), &m)) return -1;
    if (mode == 0) return static_cast<int>(sizeof(DEVMODE));
    DEVMODE dm = DefaultDevMode(m);
    // Merged before the copy, so out receives the changed mode. Working on a local dm lets in and
    // out be the same buffer.
    if ((mode & DM_MODIFY) && in) ApplyDevModeFields(dm, *in);
    if ((mode & DM_COPY) && out) std::memcpy(out, &dm, sizeof dm);
    return IDOK;
}

int Escape(HDC hdc, int escape, int inputBytes, const void* in, void* out) {
    DcState* dc = FindDC(hdc);
    if (!dc || !dc->printer) return 0;
    PrinterPages& pp = *dc->printer;
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!in || inputBytes < static_cast<int>(sizeof(int))) return 0;
        int code;
        std::memcpy(&code, in, sizeof code);
        switch (code) {
        case QUERYESCSUPPORT: return 1;
        case GETPHYSPAGESIZE: return pp.model.physEscape ? 1 : 0;
        case GETPRINTINGOFFSET: return pp.model.offsetEscape ? 1 : 0;
        // Must agree with the refusal in the SETCOPYCOUNT case below.
        case SETCOPYCOUNT: return pp.model.pdf || (pp.model.test && !pp.model.copySupport) ? 0 : 1;
        default: return 0;
        }
    }
    case GETPHYSPAGESIZE:
        if (!pp.model.physEscape || !out) return 0;
        *static_cast<POINT*>(out) = POINT{pp.paperW, pp.paperH};
        return 1;
    case GETPRINTINGOFFSET:
        if (!pp.model.offsetEscape || !out) return 0;
        *static_cast<POINT*>(out) = POINT{pp.printable.left, pp.printable.top};
        return 1;
    case SETCOPYCOUNT: {
        // The PDF printer makes one copy; a CUPS queue (and a test printer with copy
        // support) takes a count of at least 1.
        if (!in || inputBytes < static_cast<int>(sizeof(int))) return 0;
        int count;
        std::memcpy(&count, in, sizeof count);
        // Recorded before the checks, so a refused count shows up in the test record too.
        if (pp.model.test) TestPrinterJobRecord(pp.model.name.device).copyCount = count;
        if (pp.model.pdf || (pp.model.test && !pp.model.copySupport) || count < 1) {
            // A refusal also cancels a count accepted earlier.
            pp.copies = 0;
            if (out) std::memset(out, 0, sizeof(int));
            return 0;
        }
        // Read by deliverToCups(), so it has to be set before EndDoc().
        pp.copies = count;
        if (out) std::memcpy(out, &count, sizeof count);
        return count;
    }
    default: return 0;
    }
}
