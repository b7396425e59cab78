// The metafile recorder kept by metafile DCs. Not for the program's code.
#pragma once

#include "platform/gdi_dc.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// WMF record functions.
namespace wmf {
constexpr WORD kEof = 0x0000;
constexpr WORD kSaveDC = 0x001E;
constexpr WORD kSetBkMode = 0x0102;
constexpr WORD kSetMapMode = 0x0103;
constexpr WORD kSetRop2 = 0x0104;
constexpr WORD kSetPolyFillMode = 0x0106;
constexpr WORD kRestoreDC = 0x0127;
constexpr WORD kSelectObject = 0x012D;
constexpr WORD kSetTextAlign = 0x012E;
constexpr WORD kDeleteObject = 0x01F0;
constexpr WORD kSetBkColor = 0x0201;
constexpr WORD kSetTextColor = 0x0209;
constexpr WORD kSetWindowOrg = 0x020B;
constexpr WORD kSetWindowExt = 0x020C;
constexpr WORD kSetViewportOrg = 0x020D;
constexpr WORD kSetViewportExt = 0x020E;
constexpr WORD kLineTo = 0x0213;
constexpr WORD kMoveTo = 0x0214;
constexpr WORD kCreatePenIndirect = 0x02FA;
constexpr WORD kCreateFontIndirect = 0x02FB;
constexpr WORD kCreateBrushIndirect = 0x02FC;
constexpr WORD kPolygon = 0x0324;
constexpr WORD kPolyline = 0x0325;
constexpr WORD kExcludeClipRect = 0x0415;
constexpr WORD kIntersectClipRect = 0x0416;
constexpr WORD kEllipse = 0x0418;
constexpr WORD kRectangle = 0x041B;
constexpr WORD kSetPixel = 0x041F;
constexpr WORD kTextOut = 0x0521;
constexpr WORD kPolyPolygon = 0x0538;
constexpr WORD kRoundRect = 0x061C;
constexpr WORD kPatBlt = 0x061D;
constexpr WORD kExtTextOut = 0x0A32;
constexpr WORD kStretchDib = 0x0F43;
// Records that create an object (and so take a slot) that the player does not draw with.
constexpr WORD kCreatePalette = 0x00F7;
constexpr WORD kCreatePatternBrush = 0x01F9;
constexpr WORD kDibCreatePatternBrush = 0x0142;
constexpr WORD kCreateRegion = 0x06FF;
} // namespace wmf

struct MetaRecorder {
    bool disk = false; // written to `path` at the close
    std::string path;
    std::vector<uint16_t> words; // the records
    uint32_t maxRecord = 0;      // in words
    std::vector<uint32_t> slots; // object id per slot, 0 free
    std::unordered_map<uint32_t, size_t> slotOf;
    size_t slotsUsed = 0; // highest slot count ever in use

    MetaRecorder();
    ~MetaRecorder();
    MetaRecorder(const MetaRecorder&) = delete;
    MetaRecorder& operator=(const MetaRecorder&) = delete;

    void record(WORD func, const std::vector<uint16_t>& params);
    void saveDC();
    void restoreDC(int n);
    void select(HGDIOBJ obj, const GdiObject& o);
    void setColor(WORD func, COLORREF c);
    void setWord(WORD func, int v);
    void setPoint(WORD func, int x, int y); // recorded as y, x
    void points(WORD func, const POINT* pts, int n);
    void rect(WORD func, const RECT& r);    // recorded as bottom, right, top, left
    void roundRect(const RECT& r, int w, int h);
    // Selects the brush, PATCOPY, selects `back` again.
    void fillRect(const RECT& r, HBRUSH brush, HBRUSH back);
    void patBlt(const RECT& r, DWORD rop);
    void setPixel(int x, int y, COLORREF c);
    void textOut(int x, int y, const char* s, int n);
    void stretchDib(const RECT& dst, const RECT& src, const BITMAPINFO* info, const void* bits, UINT usage, DWORD rop);
    // The object is being deleted: DELETEOBJECT frees its slot.
    void objectDeleted(HGDIOBJ obj);
    // METAHEADER (type 1) and the records, ended by EOF.
    std::vector<uint8_t> finish();

private:
    // The slot of an object, recording its creation when it has none yet.
    size_t slotFor(HGDIOBJ obj, const GdiObject& o);
    size_t freeSlot();
    void createRecord(const GdiObject& o);
};
