// The call log of DCs, for tests: every primitive with its arguments, its device points
// and the DC's objects, colours and modes.
#include "platform/gdi_internal.h"

// Keeps one process-wide list of logged calls, each with a snapshot of its DC's state, which is
// read back whole or by name. LogCallV itself tests no switch, so callers ask Logging first;
// LogCall only turns its lists into vectors for it.
bool gGdiLogAll = false;

namespace {

std::vector<GdiCall>& log() {
    static std::vector<GdiCall> l;
    return l;
}

} // namespace

void GdiLogAll(bool on) { gGdiLogAll = on; }

void GdiLogDC(HDC hdc, bool on) {
    if (DcState* dc = FindDC(hdc)) dc->log = on;
}

// This is the live list: later calls grow it and GdiClearCallLog empties it. GdiCallsNamed gives
// copies.
const std::vector<GdiCall>& GdiCallLog() { return log(); }

void GdiClearCallLog() { log().clear(); }

std::vector<GdiCall> GdiCallsNamed(const std::string& name) {
    std::vector<GdiCall> out;
    for (const GdiCall& c : log())
        if (c.name == name) out.push_back(c);
    return out;
}

void LogCallV(HDC hdc, const DcState& dc, const char* name, const std::vector<int>& args,
              const std::vector<int>& device, std::string_view text) {
    GdiCall c;
    c.hdc = hdc;
    c.name = name;
    c.args = args;
    c.device = device;
    c.text = std::string(text);
    c.pen = dc.pen;
    // The attributes are copied now, since the pen may be deleted before the log is read.
    if (dc.pen) GetObject(HGDIOBJ(dc.pen), sizeof c.penInfo, &c.penInfo);
    c.brush = dc.brush;
    c.font = dc.font;
    if (dc.font) GetObject(HGDIOBJ(dc.font), sizeof c.fontInfo, &c.fontInfo);
    c.textColor = dc.textColor;
    c.bkColor = dc.bkColor;
    c.bkMode = dc.bkMode;
    c.rop2 = dc.rop2;
    c.textAlign = dc.textAlign;
    c.mapMode = dc.mapMode;
    log().push_back(std::move(c));
}

void LogCall(HDC hdc, const DcState& dc, const char* name, std::initializer_list<int> args,
             std::initializer_list<int> device, std::string_view text) {
    LogCallV(hdc, dc, name, std::vector<int>(args), std::vector<int>(device), text);
}
