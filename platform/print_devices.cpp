// The printers: test printers, the system's printers from the backend, and the built-in
// "PDF Printer" (papers Letter, Legal, A4, A3, no unprintable margin). A printer DC or IC
// gets its capabilities from the model and the device mode it was made with.
#include "platform/gdi_internal.h"
#include "platform/mem.h"
#include "platform/print_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Process-wide state that the whole printer lookup is built on. PrinterModels() rebuilds the model
// list from these fields at each call, FindPrinterModel() searches that list, and
// OpenPrinterDevice() copies the match into the PrinterPages of a DC and derives the DC's
// capabilities from it. The flags take effect at the next lookup, while a DC that is already open
// keeps its own copy of the model. The images in pages are shared with the DC that draws them, so
// they can still be read after that DC is gone.
struct Registry {
    std::vector<TestPrinter> tests;
    bool none = false;
    bool system = true;
    bool systemRead = false;
    std::vector<SystemPrinter> systemPrinters;
    std::map<std::string, std::shared_ptr<std::vector<Surface>>> pages;
};

Registry& reg() {
    static Registry r;
    return r;
}

// Folds a device name into the key of pages, so lookups ignore case. The cast through unsigned
// char keeps bytes above 0x7F from being sign-extended.
std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(AnsiUpper(static_cast<unsigned char>(c)));
    return u;
}

// The printable area starts out as the full sheet: right and bottom are set here, left and top
// keep their default of 0.
PrinterModel::Paper paperOf(int16_t dm, double w, double h) {
    PrinterModel::Paper p;
    p.dm = dm;
    p.width = w;
    p.height = h;
    p.right = w;
    p.bottom = h;
    return p;
}

PrinterModel pdfPrinter() {
    PrinterModel m;
    m.name = PrinterName{"PDF", "PDF Printer", "FILE:"};
    m.pdf = true;
    // Sizes are in inches, so the metric papers are divided by 25.4 (210 mm gives about 8.27).
    // Letter must stay first, because defaultPaper is left at 0.
    m.papers = {paperOf(DMPAPER_LETTER, 8.5, 11.0), paperOf(DMPAPER_LEGAL, 8.5, 14.0),
                paperOf(DMPAPER_A4, 210 / 25.4, 297 / 25.4), paperOf(DMPAPER_A3, 297 / 25.4, 420 / 25.4)};
    m.landscape = true;
    return m;
}

PrinterModel testModel(const TestPrinter& t) {
    PrinterModel m;
    m.name = PrinterName{t.driver, t.device, t.port};
    m.test = true;
    m.dpiX = t.dpiX;
    m.dpiY = t.dpiY;
    PrinterModel::Paper p = paperOf(t.dmPaper, t.paperWidth, t.paperHeight);
    p.left = t.offsetX;
    p.top = t.offsetY;
    // A negative printable width means "up to the paper's far edge": with an offset of 0.25 on 8.5
    // inch paper the right edge is 0.25 + 8.25 = 8.5. Otherwise the width counts from the offset,
    // so 8.0 ends at 8.25.
    p.right = t.offsetX + (t.printableWidth < 0 ? t.paperWidth - t.offsetX : t.printableWidth);
    p.bottom = t.offsetY + (t.printableHeight < 0 ? t.paperHeight - t.offsetY : t.printableHeight);
    m.papers = {p};
    m.landscape = t.landscape;
    m.technology = t.technology;
    m.numColors = t.numColors;
    m.physEscape = t.physPageEscape;
    m.offsetEscape = t.offsetEscape;
    m.keepImages = t.keepImages;
    m.isDefault = t.isDefault;
    m.copySupport = t.copySupport;
    m.failStartPageFrom = t.failStartPageFrom;
    m.logSheets = t.logSheets;
    m.onEndPage = t.onEndPage;
    return m;
}

PrinterModel systemModel(const SystemPrinter& s) {
    PrinterModel m;
    m.name = PrinterName{"CUPS", s.name, "CUPS:"};
    m.numColors = s.colour ? 256 : 2;
    m.isDefault = s.isDefault;
    for (const SystemPrinter::Paper& p : s.papers) {
        PrinterModel::Paper q = paperOf(static_cast<int16_t>(p.dmPaper), p.widthIn, p.heightIn);
        // The backend gives edges in thousandths of an inch, measured from the paper's top-left
        // corner: 250 becomes 0.25. They are positions, not margin widths.
        q.left = p.printable.left / 1000.0;
        q.top = p.printable.top / 1000.0;
        q.right = p.printable.right / 1000.0;
        q.bottom = p.printable.bottom / 1000.0;
        // An empty or inverted rectangle would give a DC without any drawing area, so such a paper
        // counts as printable to its edges.
        if (q.right <= q.left || q.bottom <= q.top) {
            q.left = q.top = 0;
            q.right = q.width;
            q.bottom = q.height;
        }
        m.papers.push_back(q);
    }
    // A model must have at least one paper: paperFor() and DefaultDevMode() compute papers.size()
    // - 1, which would wrap round on an empty list.
    if (m.papers.empty()) m.papers.push_back(paperOf(DMPAPER_LETTER, 8.5, 11.0));
    // A negative index becomes 0 and one past the end becomes the last paper: 7 with three papers
    // gives 2.
    m.defaultPaper = std::min<size_t>(static_cast<size_t>(std::max(s.defaultPaper, 0)), m.papers.size() - 1);
    return m;
}

const std::vector<SystemPrinter>& systemPrinters() {
    Registry& r = reg();
    if (!r.systemRead) {
        // Set before the query, so the backend is asked once per process and an empty answer is
        // kept as well.
        r.systemRead = true;
        r.systemPrinters = Graphics().systemPrinters();
    }
    return r.systemPrinters;
}

// Rounds to the nearest pixel: 8.5 inches at 300 dpi are 2550.
int px(double inches, int dpi) { return static_cast<int>(std::lround(inches * dpi)); }
int mmOf(double inches) { return static_cast<int>(std::lround(inches * 25.4)); }

// The paper of a device mode: its DMPAPER number when the printer offers it, a custom
// size from the length and width, else the printer's default paper.
PrinterModel::Paper paperFor(const PrinterModel& m, const DEVMODE& dm) {
    // The paper number wins over length and width. A number the printer does not offer falls
    // through to them.
    if (dm.dmFields & DM_PAPERSIZE)
        for (const PrinterModel::Paper& p : m.papers)
            if (p.dm == dm.dmPaperSize) return p;
    // Both sides must be named and positive. They are in tenths of a millimetre, 254 to the inch,
    // so 2100 gives about 8.27 inches. A custom paper has number 0 and no unprintable margin.
    if ((dm.dmFields & DM_PAPERLENGTH) && (dm.dmFields & DM_PAPERWIDTH) && dm.dmPaperLength > 0 && dm.dmPaperWidth > 0)
        return paperOf(0, dm.dmPaperWidth / 254.0, dm.dmPaperLength / 254.0);
    return m.papers[std::min(m.defaultPaper, m.papers.size() - 1)];
}

} // namespace

std::vector<PrinterModel> PrinterModels() {
    Registry& r = reg();
    std::vector<PrinterModel> out;
    // Forcing printers away hides the built-in PDF printer as well.
    if (r.none) return out;
    for (const TestPrinter& t : r.tests) out.push_back(testModel(t));
    // The switch is tested first, so the backend is not queried while system printers are turned
    // off.
    if (r.system)
        for (const SystemPrinter& s : systemPrinters()) out.push_back(systemModel(s));
    // Must stay last: GetDefaultPrinterName() falls back to the last model.
    out.push_back(pdfPrinter());
    return out;
}

bool FindPrinterModel(const char* device, const char* driver, PrinterModel* out) {
    if (!device) return false;
    // The first match in enumeration order wins, so a test printer hides a system printer of the
    // same device name. A null or empty driver matches any driver.
    for (PrinterModel& m : PrinterModels()) {
        if (lstrcmpi(m.name.device.c_str(), device) != 0) continue;
        if (driver && *driver && lstrcmpi(m.name.driver.c_str(), driver) != 0) continue;
        if (out) *out = m;
        return true;
    }
    return false;
}

DEVMODE DefaultDevMode(const PrinterModel& m) {
    DEVMODE dm;
    std::memset(&dm, 0, sizeof dm);
    lstrcpyn(dm.dmDeviceName, m.name.device.c_str(), CCHDEVICENAME);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmDriverVersion = 0x100;
    dm.dmSize = sizeof(DEVMODE);
    dm.dmDriverExtra = 0;
    dm.dmFields = 0x7F1F;
    const PrinterModel::Paper& p = m.papers[std::min(m.defaultPaper, m.papers.size() - 1)];
    dm.dmOrientation = m.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmPaperSize = p.dm;
    // Stored in tenths of a millimetre: Letter's 11 by 8.5 inches become 2794 by 2159.
    dm.dmPaperLength = static_cast<int16_t>(std::lround(p.height * 254));
    dm.dmPaperWidth = static_cast<int16_t>(std::lround(p.width * 254));
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmDefaultSource = 7;
    dm.dmPrintQuality = static_cast<int16_t>(m.dpiX);
    dm.dmColor = m.numColors > 2 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    dm.dmDuplex = 1;
    dm.dmYResolution = static_cast<int16_t>(m.dpiY);
    dm.dmTTOption = 1;
    return dm;
}

// Merges field by field and leaves dm's own dmFields, name and size members alone, so the result
// still describes the printer that dm was made for.
void ApplyDevModeFields(DEVMODE& dm, const DEVMODE& in) {
    DWORD f = in.dmFields;
    if (f & DM_ORIENTATION) dm.dmOrientation = in.dmOrientation;
    if (f & DM_PAPERSIZE) dm.dmPaperSize = in.dmPaperSize;
    if (f & DM_PAPERLENGTH) dm.dmPaperLength = in.dmPaperLength;
    if (f & DM_PAPERWIDTH) dm.dmPaperWidth = in.dmPaperWidth;
    if (f & DM_SCALE) dm.dmScale = in.dmScale;
    if (f & DM_COPIES) dm.dmCopies = in.dmCopies;
    if (f & DM_DEFAULTSOURCE) dm.dmDefaultSource = in.dmDefaultSource;
    if (f & DM_PRINTQUALITY) dm.dmPrintQuality = in.dmPrintQuality;
    if (f & DM_COLOR) dm.dmColor = in.dmColor;
    if (f & DM_DUPLEX) dm.dmDuplex = in.dmDuplex;
    if (f & DM_YRESOLUTION) dm.dmYResolution = in.dmYResolution;
    if (f & DM_TTOPTION) dm.dmTTOption = in.dmTTOption;
}

// Works in a fixed order: model, default mode, caller's fields, paper, orientation, pixels,
// capabilities. A failed lookup returns before dc is touched.
bool OpenPrinterDevice(const char* driver, const char* device, const char* port, const DEVMODE* dmIn, bool infoOnly,
                       DcState& dc) {
    (void)port;
    PrinterModel m;
    if (!FindPrinterModel(device, driver, &m)) return false;
    auto pp = std::make_shared<PrinterPages>();
    pp->model = m;
    pp->dm = DefaultDevMode(m);
    // Only the fields the caller's mode names change the printer's defaults.
    if (dmIn) ApplyDevModeFields(pp->dm, *dmIn);
    // Read after the merge, so the caller's mode can override the model's own orientation.
    pp->landscape = pp->dm.dmOrientation == DMORIENT_LANDSCAPE;
    pp->paper = paperFor(m, pp->dm);
    const PrinterModel::Paper& p = pp->paper;
    // Portrait geometry in inches, turned for landscape (the paper's left edge becomes
    // its top).
    double pw = p.width, ph = p.height, l = p.left, t = p.top, r = p.right, b = p.bottom;
    if (pp->landscape) {
        std::swap(pw, ph);
        // All four edges are worked out before any is overwritten. Letter with left 0.25, top 0.5,
        // right 8.0, bottom 10.5 turns into left 0.5, top 0.5, right 10.5, bottom 8.25 on an 11 by
        // 8.5 sheet.
        double nl = t, nt = p.width - r, nr = b, nb = p.width - l;
        l = nl;
        t = nt;
        r = nr;
        b = nb;
    }
    pp->paperW = px(pw, m.dpiX);
    pp->paperH = px(ph, m.dpiY);
    // Each edge is rounded by itself and the resolution is taken as their difference, so offset
    // plus resolution lands exactly on the rounded far edge.
    pp->printable = RECT{px(l, m.dpiX), px(t, m.dpiY), px(r, m.dpiX), px(b, m.dpiY)};
    pp->info = infoOnly;
    DeviceCaps& c = dc.caps;
    c.logPixelsX = m.dpiX;
    c.logPixelsY = m.dpiY;
    c.horzRes = pp->printable.right - pp->printable.left;
    c.vertRes = pp->printable.bottom - pp->printable.top;
    c.horzSizeMm = mmOf(r - l);
    c.vertSizeMm = mmOf(b - t);
    c.numColors = m.numColors;
    c.technology = m.technology;
    c.bitsPixel = m.numColors <= 2 ? 1 : 8;
    c.planes = 1;
    dc.screenFonts = false;
    if (m.test && m.keepImages && !infoOnly) {
        pp->pages = std::make_shared<std::vector<Surface>>();
        // Opening the same device again replaces the registry's entry, while an older DC goes on
        // drawing into its own vector.
        reg().pages[upper(m.name.device)] = pp->pages;
    }
    dc.printer = std::move(pp);
    return true;
}

// Gives the page being drawn, creating the first one on demand. The pointer leads into the vector,
// so adding a page can invalidate it; fetch it again after a page change.
Surface* PrinterSurface(const DcState& dc) {
    PrinterPages* pp = dc.printer.get();
    if (!pp || pp->info || !pp->pages) return nullptr;
    if (pp->pages->empty()) {
        int w = std::max(dc.caps.horzRes, 0), h = std::max(dc.caps.vertRes, 0);
        // The product is widened to 64 bits before the test against 67,108,864 pixels. Letter at
        // 300 dpi needs 2550 * 3300 = 8,415,000.
        if (static_cast<int64_t>(w) * h > (int64_t{1} << 26)) return nullptr;
        pp->pages->emplace_back(w, h);
    }
    return &pp->pages->back();
}

Canvas* PrinterCanvas(const DcState& dc) {
    PrinterPages* pp = dc.printer.get();
    return pp && !pp->info ? pp->pdf.get() : nullptr;
}

BOOL PrinterNextPage(HDC hdc) {
    DcState* dc = FindDC(hdc);
    if (!dc || !dc->printer || dc->printer->info) return FALSE;
    PrinterPages& pp = *dc->printer;
    if (pp.pages) {
        // Asks for the implicit first page, so a page that was left without any drawing still
        // counts before the next one is added.
        if (pp.pages->empty()) PrinterSurface(*dc);
        pp.pages->emplace_back(std::max(dc->caps.horzRes, 0), std::max(dc->caps.vertRes, 0));
        return TRUE;
    }
    if (pp.pdf) return Graphics().pdfNewPage(*pp.pdf) ? TRUE : FALSE;
    return TRUE;
}

std::vector<PrinterName> EnumPrinterNames() {
    std::vector<PrinterName> out;
    for (const PrinterModel& m : PrinterModels()) out.push_back(m.name);
    return out;
}

// Order of choice: the first test printer flagged as default, then the first flagged system
// printer, then the last model. It returns false only when the list is empty.
bool GetDefaultPrinterName(PrinterName* out) {
    std::vector<PrinterModel> models = PrinterModels();
    if (models.empty()) return false;
    const PrinterModel* pick = nullptr;
    for (const PrinterModel& m : models)
        if (m.test && m.isDefault) {
            pick = &m;
            break;
        }
    if (!pick)
        for (const PrinterModel& m : models)
            if (!m.test && !m.pdf && m.isDefault) {
                pick = &m;
                break;
            }
    if (!pick) pick = &models.back(); // the PDF printer
    if (out) *out = pick->name;
    return true;
}

bool FindPrinterName(const char* device, const char* driver, PrinterName* out) {
    PrinterModel m;
    if (!FindPrinterModel(device, driver, &m)) return false;
    if (out) *out = m.name;
    return true;
}

std::vector<int16_t> PrinterPapers(const char* device) {
    std::vector<int16_t> out;
    PrinterModel m;
    if (!FindPrinterModel(device, nullptr, &m)) return out;
    for (const PrinterModel::Paper& p : m.papers) out.push_back(p.dm);
    return out;
}

// The environment is read at each call, and an empty variable counts as unset. The folder is not
// created here; StartDoc() does that.
std::string PdfPrintFolder() {
    if (const char* d = std::getenv("KORBO_PRINT_DIR"); d && *d) return d;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/korbo/print";
}

void RegisterTestPrinter(const TestPrinter& p) { reg().tests.push_back(p); }

// Also lifts ForceNoPrinters(), but leaves the system switch and the cached system printers as
// they are. Open DCs keep their images through their own shared pointer.
void ClearTestPrinters() {
    reg().tests.clear();
    reg().pages.clear();
    reg().none = false;
}

void ForceNoPrinters(bool on) { reg().none = on; }

void UseSystemPrinters(bool on) { reg().system = on; }

// Returns copies of the images, so later drawing does not change them.
std::vector<Surface> TestPrinterPages(const char* device) {
    auto it = reg().pages.find(upper(device ? device : ""));
    if (it == reg().pages.end() || !it->second) return {};
    return *it->second;
}

// ---- device modes and names in global blocks ----------------------------------------------------

bool ReadDevModeBlock(HGLOBAL h, DEVMODE* out) {
    DWORD size = GlobalSize(h);
    if (size < sizeof(DEVMODE)) return false;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (!p) return false;
    DEVMODE dm;
    std::memcpy(&dm, p, sizeof dm);
    GlobalUnlock(h);
    // The mode may be larger than DEVMODE or carry driver data, but all it claims must fit the
    // block; only the DEVMODE part is returned.
    if (dm.dmSize < sizeof(DEVMODE) || DWORD{dm.dmSize} + dm.dmDriverExtra > size) return false;
    // The name comes from the caller's memory, so it is terminated before anyone reads it as a
    // string.
    dm.dmDeviceName[CCHDEVICENAME - 1] = 0;
    if (out) *out = dm;
    return true;
}

bool ReadDevNamesBlock(HGLOBAL h, std::string* driver, std::string* device, std::string* port, WORD* defaultFlag) {
    DWORD size = GlobalSize(h);
    if (size < sizeof(DEVNAMES)) return false;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (!p) return false;
    DEVNAMES dn;
    std::memcpy(&dn, p, sizeof dn);
    auto name = [&](WORD off, std::string* to) {
        // An offset into the header or beyond the block is refused.
        if (off < sizeof(DEVNAMES) || off >= size) return false;
        // The terminator must lie inside the block, or building the string would read past its
        // end. At offset 30 in a 40 byte block only 10 bytes are searched.
        const void* end = std::memchr(p + off, 0, size - off);
        if (!end) return false;
        if (to) *to = std::string(reinterpret_cast<const char*>(p + off));
        return true;
    };
    // Stops at the first bad name, so strings before it may already have been written when the
    // result is false.
    bool ok = name(dn.wDriverOffset, driver) && name(dn.wDeviceOffset, device) && name(dn.wOutputOffset, port);
    GlobalUnlock(h);
    if (ok && defaultFlag) *defaultFlag = dn.wDefault;
    return ok;
}

HGLOBAL MakeDevNamesBlock(const char* driver, const char* device, const char* port, WORD defaultFlag) {
    std::string a = driver ? driver : "", b = device ? device : "", c = port ? port : "";
    // The 3 are the terminators of the three strings.
    size_t total = sizeof(DEVNAMES) + a.size() + b.size() + c.size() + 3;
    // The offsets are 16-bit, so a larger block could not be addressed.
    if (total > 0xFFFF) return HGLOBAL{};
    HGLOBAL h = GlobalAlloc(GHND, static_cast<DWORD>(total));
    if (!h) return h;
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    DEVNAMES dn;
    dn.wDriverOffset = sizeof(DEVNAMES);
    // With a header of H bytes and the names "PDF" and "PDF Printer", the device starts at H + 4
    // and the port at H + 4 + 12 = H + 16.
    dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + a.size() + 1);
    dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + b.size() + 1);
    dn.wDefault = defaultFlag;
    std::memcpy(p, &dn, sizeof dn);
    std::memcpy(p + dn.wDriverOffset, a.c_str(), a.size() + 1);
    std::memcpy(p + dn.wDeviceOffset, b.c_str(), b.size() + 1);
    std::memcpy(p + dn.wOutputOffset, c.c_str(), c.size() + 1);
    GlobalUnlock(h);
    return h;
}
