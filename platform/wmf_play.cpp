// Playing metafiles onto a DC. Every size, count and slot is checked against the data: a
// record of size 0, or larger than the rest of the file, ends the play; unknown records
// are skipped; objects are made in the slots their records name and deleted at the end.
#include "platform/gdi_internal.h"
#include "platform/wmf.h"
#include "platform/wmf_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Reads a metafile as a chain of sized records and turns each known one into a GDI call. The entry
// points strip a placeable header, build a Player and call play(), which walks the records and
// hands them to dispatch(). The position of the current record, rec_ and params_, is shared state
// that the parameter readers depend on. Objects live in a slot table whose numbers the records
// refer to. For PlayMetaFileInto, fitInto() must run before play(), and the coordinates are then
// scaled here instead of by the DC.
class Player {
public:
    // The bytes are borrowed, not copied, and must outlive the player.
    Player(HDC hdc, const uint8_t* d, size_t n) : hdc_(hdc), d_(d), n_(n) {}
    // Plays into dst (logical units of the DC) instead: the metafile's window (from
    // `window`, else from its first window records, else one unit a pixel) is mapped onto
    // dst by the player itself, so the DC's own mapping stays as it is.
    void fitInto(const RECT& dst, const RECT* window) {
        fit_ = true;
        dst_ = dst;
        if (window) {
            wox_ = window->left, woy_ = window->top;
            wex_ = window->right - window->left, wey_ = window->bottom - window->top;
        } else {
            // The default extent is dst's own size, a scale of 1; scanWindow overwrites what it
            // finds.
            wex_ = dst.right - dst.left, wey_ = dst.bottom - dst.top;
            scanWindow();
        }
        // tx, ty and the length helpers divide by the extent, so it must not be 0.
        if (wex_ == 0) wex_ = 1;
        if (wey_ == 0) wey_ = 1;
    }

    bool play() {
        // The METAHEADER is 18 bytes, and word() checks no bounds itself. A bad header returns
        // before the DC is touched.
        if (n_ < 18) return false;
        uint16_t type = word(0), headerWords = word(2), version = word(4);
        if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0300 && version != 0x0100)) return false;
        size_t objects = word(14);
        slots_.assign(std::max<size_t>(objects, 1), HGDIOBJ{});
        size_t pos = 18;
        // Saved before the clip is set, so that the RestoreDC at the end takes back the clip, the
        // selections and the modes together.
        int saved = SaveDC(hdc_);
        if (fit_) IntersectClipRect(hdc_, dst_.left, dst_.top, dst_.right, dst_.bottom);
        bool ok = true;
        // Six bytes are the smallest record: a size of two words and the function word.
        while (pos + 6 <= n_) {
            // The size counts words, including these three. It is held in 64 bits so that doubling
            // cannot wrap: 0x80000001 words would become 2 bytes in 32 bits.
            uint64_t size = uint64_t{word(pos)} | (uint64_t{word(pos + 2)} << 16);
            uint16_t func = word(pos + 4);
            // A size of 0 would never move pos on; below 3, the parameter count would go negative.
            if (size < 3 || size * 2 > n_ - pos) {
                ok = false;
                break;
            }
            // EOF ends the play as a success; so does data that runs out after a whole record.
            if (func == wmf::kEof) break;
            rec_ = pos + 6;
            params_ = static_cast<size_t>(size - 3);
            if (!dispatch(func)) {
                ok = false;
                break;
            }
            pos += static_cast<size_t>(size * 2);
        }
        // Must come before the deletions: it puts the DC's former objects back, and an object
        // still selected cannot be deleted.
        if (saved) RestoreDC(hdc_, saved);
        for (HGDIOBJ h : slots_)
            if (h && h != kNothing) DeleteObject(h);
        for (HGDIOBJ h : orphans_) DeleteObject(h);
        return ok;
    }

private:
    // The first window origin and extent the records set, as the picture's window.
    void scanWindow() {
        // Looks ahead without drawing. A damaged record only stops the search, as play() meets it
        // again and reports it.
        bool org = false, ext = false;
        for (size_t pos = 18; pos + 6 <= n_ && !(org && ext);) {
            uint64_t size = uint64_t{word(pos)} | (uint64_t{word(pos + 2)} << 16);
            uint16_t func = word(pos + 4);
            if (size < 3 || size * 2 > n_ - pos || func == wmf::kEof) break;
            // Five words are the record's three and two parameters, y before x.
            if (size >= 5 && func == wmf::kSetWindowOrg && !org) {
                woy_ = int16_t(word(pos + 6)), wox_ = int16_t(word(pos + 8));
                org = true;
            } else if (size >= 5 && func == wmf::kSetWindowExt && !ext) {
                wey_ = int16_t(word(pos + 6)), wex_ = int16_t(word(pos + 8));
                ext = true;
            }
            pos += static_cast<size_t>(size * 2);
        }
    }
    // Maps a point from the window to dst: with a window 0..1000 and dst from 10, 200 wide, x =
    // 250 gives 10 + 250 * 200 / 1000 = 60. Without fitInto the value passes unchanged.
    int tx(int x) const {
        return fit_ ? int(dst_.left + std::lround((x - wox_) * double(dst_.right - dst_.left) / wex_)) : x;
    }
    // A negative extent flips the axis: origin 1000, extent -1000 and a dst of height 200 at 0 put
    // y = 1000 at 0 and y = 0 at 200.
    int ty(int y) const {
        return fit_ ? int(dst_.top + std::lround((y - woy_) * double(dst_.bottom - dst_.top) / wey_)) : y;
    }
    // Lengths are scaled without the origin and keep the axis direction, so they turn negative on
    // a flipped axis.
    int sx(int len) const { return fit_ ? int(std::lround(len * double(dst_.right - dst_.left) / wex_)) : len; }
    int sy(int len) const { return fit_ ? int(std::lround(len * double(dst_.bottom - dst_.top) / wey_)) : len; }
    // For pen widths and font sizes, which must not change sign on a flipped axis: a font height
    // of -100 with extent -1000 and a dst 200 high stays negative, -20.
    int sLen(int len) const { return fit_ ? int(std::lround(len * std::fabs(double(dst_.bottom - dst_.top) / wey_))) : len; }

    // Little-endian and read by bytes, so the data needs no alignment. The caller checks that both
    // bytes exist.
    uint16_t word(size_t at) const { return static_cast<uint16_t>(d_[at] | (d_[at + 1] << 8)); }
    // Parameter word i of the record; the caller checked that it exists.
    int16_t p(size_t i) const { return static_cast<int16_t>(word(rec_ + 2 * i)); }
    uint16_t pu(size_t i) const { return word(rec_ + 2 * i); }
    // Whether the record has this many parameter words; p, pu, dword and bytes rely on this check.
    bool has(size_t count) const { return params_ >= count; }
    const uint8_t* bytes(size_t wordIndex) const { return d_ + rec_ + 2 * wordIndex; }
    DWORD dword(size_t i) const { return DWORD{pu(i)} | (DWORD{pu(i + 1)} << 16); }

    // Puts a new object in the lowest free slot; a record this player makes nothing for
    // (or a creation that failed) still takes its slot, so that later slots keep their
    // numbers.
    bool putSlot(HGDIOBJ h) {
        if (!h) h = kNothing;
        for (HGDIOBJ& s : slots_)
            if (!s) {
                s = h;
                return true;
            }
        // More objects than the header said: grow the table (bounded by 16 bits).
        if (slots_.size() >= 0xFFFF) {
            // The table is full and nothing else holds the new object, so it is deleted here.
            if (h != kNothing) DeleteObject(h);
            return false;
        }
        slots_.push_back(h);
        return true;
    }
    // Marks a slot as taken without an object. It is no real handle, so it must be filtered out
    // before SelectObject or DeleteObject.
    static constexpr HGDIOBJ kNothing = HGDIOBJ(0xFFFFFFFFu);

    // False ends the play: it comes from a count that overruns its record, a missing ExtTextOut
    // rectangle or a full slot table. Other records that are too short are passed over, but one
    // that creates an object still takes its slot.
    bool dispatch(uint16_t func) {
        switch (func) {
        case wmf::kSaveDC: SaveDC(hdc_); return true;
        case wmf::kRestoreDC:
            if (has(1)) RestoreDC(hdc_, p(0));
            return true;
        case wmf::kSetBkMode:
            if (has(1)) SetBkMode(hdc_, p(0));
            return true;
        case wmf::kSetMapMode:
            // When fitting, points already arrive in the DC's units; a mapping change in the DC
            // would map them twice. The viewport records are dropped for the same reason.
            if (fit_) return true;
            if (has(1)) SetMapMode(hdc_, p(0));
            return true;
        case wmf::kSetRop2:
            if (has(1)) SetROP2(hdc_, p(0));
            return true;
        case wmf::kSetPolyFillMode:
            if (has(1)) SetPolyFillMode(hdc_, p(0));
            return true;
        case wmf::kSetTextAlign:
            if (has(1)) SetTextAlign(hdc_, pu(0));
            return true;
        case wmf::kSetBkColor:
            if (has(2)) SetBkColor(hdc_, dword(0));
            return true;
        case wmf::kSetTextColor:
            if (has(2)) SetTextColor(hdc_, dword(0));
            return true;
        case wmf::kSetWindowOrg:
            // Replaces the window fitInto began with, so the points that follow are mapped by the
            // new origin.
            if (has(2) && fit_) wox_ = p(1), woy_ = p(0);
            else if (has(2)) SetWindowOrg(hdc_, p(1), p(0));
            return true;
        case wmf::kSetWindowExt:
            if (has(2) && fit_) {
                wex_ = p(1) ? p(1) : 1;
                wey_ = p(0) ? p(0) : 1;
            } else if (has(2)) SetWindowExt(hdc_, p(1), p(0));
            return true;
        case wmf::kSetViewportOrg:
            if (has(2) && !fit_) SetViewportOrg(hdc_, p(1), p(0));
            return true;
        case wmf::kSetViewportExt:
            if (has(2) && !fit_) SetViewportExt(hdc_, p(1), p(0));
            return true;
        case wmf::kMoveTo:
            if (has(2)) MoveTo(hdc_, tx(p(1)), ty(p(0)));
            return true;
        case wmf::kLineTo:
            if (has(2)) LineTo(hdc_, tx(p(1)), ty(p(0)));
            return true;
        case wmf::kRectangle:
            // Parameters are stored in reverse of the call's order: bottom, right, top, left.
            if (has(4)) Rectangle(hdc_, tx(p(3)), ty(p(2)), tx(p(1)), ty(p(0)));
            return true;
        case wmf::kEllipse:
            if (has(4)) Ellipse(hdc_, tx(p(3)), ty(p(2)), tx(p(1)), ty(p(0)));
            return true;
        case wmf::kIntersectClipRect:
            if (has(4)) IntersectClipRect(hdc_, tx(p(3)), ty(p(2)), tx(p(1)), ty(p(0)));
            return true;
        case wmf::kExcludeClipRect:
            if (has(4)) ExcludeClipRect(hdc_, tx(p(3)), ty(p(2)), tx(p(1)), ty(p(0)));
            return true;
        case wmf::kRoundRect:
            // The corner's width and height are lengths, so they go through sx and sy, not tx and
            // ty.
            if (has(6)) RoundRect(hdc_, tx(p(5)), ty(p(4)), tx(p(3)), ty(p(2)), sx(p(1)), sy(p(0)));
            return true;
        case wmf::kSetPixel:
            if (has(4)) SetPixel(hdc_, tx(p(3)), ty(p(2)), dword(0));
            return true;
        case wmf::kPatBlt:
            if (has(6)) PatBlt(hdc_, tx(p(5)), ty(p(4)), sx(p(3)), sy(p(2)), dword(0));
            return true;
        case wmf::kPolyline:
        case wmf::kPolygon: {
            if (!has(1)) return true;
            int count = p(0);
            // Checked before the vector is sized: a count of 3 needs 1 + 6 = 7 words. The points
            // are stored x first, unlike the single-point records.
            if (count < 0 || !has(1 + 2 * static_cast<size_t>(count))) return false;
            std::vector<POINT> pts(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                pts[static_cast<size_t>(i)] = POINT{tx(p(1 + 2 * static_cast<size_t>(i))), ty(p(2 + 2 * static_cast<size_t>(i)))};
            if (func == wmf::kPolyline)
                Polyline(hdc_, pts.data(), count);
            else
                Polygon(hdc_, pts.data(), count);
            return true;
        }
        case wmf::kPolyPolygon: {
            if (!has(1)) return true;
            int polys = p(0);
            if (polys < 0 || !has(1 + static_cast<size_t>(polys))) return false;
            // The counts come first, then the points of the polygons in turn. For polygons of 3
            // and 4 points the counts are words 1 and 2, the points start at words 3 and 9, and 17
            // words are needed.
            size_t at = 1 + static_cast<size_t>(polys);
            for (int k = 0; k < polys; ++k) {
                int count = p(1 + static_cast<size_t>(k));
                // Checked polygon by polygon, so those before a bad count stay drawn.
                if (count < 0 || !has(at + 2 * static_cast<size_t>(count))) return false;
                std::vector<POINT> pts(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i)
                    pts[static_cast<size_t>(i)] = POINT{tx(p(at + 2 * static_cast<size_t>(i))), ty(p(at + 1 + 2 * static_cast<size_t>(i)))};
                Polygon(hdc_, pts.data(), count);
                at += 2 * static_cast<size_t>(count);
            }
            return true;
        }
        case wmf::kTextOut: {
            if (!has(1)) return true;
            int count = p(0);
            // Text is padded to whole words: 5 characters take 3, so y is word 4, x is word 5, and
            // the record needs 6. The max keeps a negative count from becoming a huge size_t
            // before it is refused.
            size_t strWords = (static_cast<size_t>(std::max(count, 0)) + 1) / 2;
            if (count < 0 || !has(1 + strWords + 2)) return false;
            const char* s = reinterpret_cast<const char*>(bytes(1));
            TextOut(hdc_, tx(p(1 + strWords + 1)), ty(p(1 + strWords)), s, count);
            return true;
        }
        case wmf::kExtTextOut: {
            if (!has(4)) return true;
            int y = p(0), x = p(1), count = p(2);
            uint16_t options = pu(3);
            size_t at = 4;
            RECT r{};
            // The rectangle is in the record only with one of these options, and it moves the text
            // from word 4 to word 8. It is stored left, top, right, bottom.
            bool withRect = options & (ETO_OPAQUE | ETO_CLIPPED);
            if (withRect) {
                if (!has(8)) return false;
                r = RECT{tx(p(4)), ty(p(5)), tx(p(6)), ty(p(7))};
                at = 8;
            }
            size_t strWords = (static_cast<size_t>(std::max(count, 0)) + 1) / 2;
            if (count < 0 || !has(at + strWords)) return false;
            const char* s = reinterpret_cast<const char*>(bytes(at));
            std::vector<int> dx;
            // The spacing array is optional. It is used only when there is an entry for each
            // character; otherwise a null pointer leaves the spacing to the font.
            if (has(at + strWords + static_cast<size_t>(count)))
                for (int i = 0; i < count; ++i) dx.push_back(sx(p(at + strWords + static_cast<size_t>(i))));
            ExtTextOut(hdc_, tx(x), ty(y), options, withRect ? &r : nullptr, s, static_cast<UINT>(count),
                       dx.empty() ? nullptr : dx.data());
            return true;
        }
        case wmf::kCreatePenIndirect: {
            if (!has(5)) return putSlot(HGDIOBJ{});
            // The width is stored as a point; its y, word 2, is not used, and the colour starts at
            // word 3.
            return putSlot(HGDIOBJ(CreatePen(pu(0), sLen(p(1)), dword(3))));
        }
        case wmf::kCreateBrushIndirect: {
            if (!has(4)) return putSlot(HGDIOBJ{});
            LOGBRUSH lb;
            lb.lbStyle = pu(0);
            lb.lbColor = dword(1);
            lb.lbHatch = p(3);
            HBRUSH b = CreateBrushIndirect(&lb);
            // When the described brush cannot be made, a solid one in its colour takes the slot.
            if (!b) b = CreateSolidBrush(lb.lbColor);
            return putSlot(HGDIOBJ(b));
        }
        case wmf::kCreateFontIndirect: {
            // Five words of numbers and eight single bytes make nine; the face name follows.
            if (!has(9)) return putSlot(HGDIOBJ{});
            LOGFONT lf;
            lf.lfHeight = sLen(p(0));
            lf.lfWidth = sLen(p(1));
            lf.lfEscapement = p(2);
            lf.lfOrientation = p(3);
            lf.lfWeight = p(4);
            const uint8_t* b = bytes(5);
            lf.lfItalic = b[0];
            lf.lfUnderline = b[1];
            lf.lfStrikeOut = b[2];
            lf.lfCharSet = b[3];
            lf.lfOutPrecision = b[4];
            lf.lfClipPrecision = b[5];
            lf.lfQuality = b[6];
            lf.lfPitchAndFamily = b[7];
            // At most 31 characters, to leave room for the terminator. The name may also end with
            // the record, without a zero byte.
            size_t faceBytes = std::min<size_t>((params_ - 9) * 2, 31);
            const char* face = reinterpret_cast<const char*>(bytes(9));
            size_t len = 0;
            while (len < faceBytes && face[len]) ++len;
            std::memcpy(lf.lfFaceName, face, len);
            lf.lfFaceName[len] = 0;
            return putSlot(HGDIOBJ(CreateFontIndirect(&lf)));
        }
        case wmf::kCreatePalette:
        case wmf::kCreatePatternBrush:
        case wmf::kDibCreatePatternBrush:
        case wmf::kCreateRegion: return putSlot(HGDIOBJ{});
        case wmf::kSelectObject: {
            if (!has(1)) return true;
            size_t s = pu(0);
            // An empty, unknown or placeholder slot leaves the current selection in force.
            if (s < slots_.size() && slots_[s] && slots_[s] != kNothing) SelectObject(hdc_, slots_[s]);
            return true;
        }
        case wmf::kDeleteObject: {
            if (!has(1)) return true;
            size_t s = pu(0);
            if (s < slots_.size() && slots_[s]) {
                // An object still selected is deleted once the DC lets it go.
                if (slots_[s] != kNothing && !DeleteObject(slots_[s])) orphans_.push_back(slots_[s]);
                // Emptied even when the deletion failed, because the next creation record expects
                // the lowest free number. The handle itself waits in orphans_ until play() has
                // restored the DC.
                slots_[s] = HGDIOBJ{};
            }
            return true;
        }
        case wmf::kStretchDib: {
            // Eleven parameter words and the 20 words of a 40-byte header, so the memcpy below
            // stays inside the record.
            if (!has(11 + 20)) return true;
            DWORD rop = dword(0);
            UINT usage = pu(2);
            int srcH = p(3), srcW = p(4), ySrc = p(5), xSrc = p(6);
            int dstH = p(7), dstW = p(8), yDst = p(9), xDst = p(10);
            const uint8_t* dib = bytes(11);
            size_t dibBytes = (params_ - 11) * 2;
            BITMAPINFOHEADER h;
            std::memcpy(&h, dib, sizeof h);
            if (h.biSize < 40 || h.biSize > dibBytes) return true;
            DWORD image = DibImageBytes(h);
            if (!image) return true;
            // A colour table exists up to 8 bits a pixel, and a biClrUsed of 0 means the full one:
            // 4 bits give 16 entries. Above 256 the table would not fit the buffer below.
            size_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) : 0;
            if (colours > 256) return true;
            size_t need = h.biSize + colours * sizeof(RGBQUAD) + image;
            if (need > dibBytes) return true;
            // An aligned copy of the header, the colour table and the rows.
            std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
            std::memcpy(info.data(), &h, sizeof h);
            // A longer header is cut to its first 40 bytes and the colours are put right behind
            // it, so biSize must say 40 for them to be found.
            reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = 40;
            std::memcpy(info.data() + sizeof h, dib + h.biSize, colours * sizeof(RGBQUAD));
            std::vector<uint8_t> bits(dib + h.biSize + colours * sizeof(RGBQUAD),
                                      dib + h.biSize + colours * sizeof(RGBQUAD) + image);
            // Only the destination is mapped; the source rectangle counts the bitmap's own pixels.
            StretchDIBits(hdc_, tx(xDst), ty(yDst), sx(dstW), sy(dstH), xSrc, ySrc, srcW, srcH, bits.data(),
                          reinterpret_cast<const BITMAPINFO*>(info.data()), usage, rop);
            return true;
        }
        default: return true;
        }
    }

    HDC hdc_;
    bool fit_ = false;
    RECT dst_{};
    // Window origin and extent, used only when fitting. The extents are kept nonzero.
    double wox_ = 0, woy_ = 0, wex_ = 1, wey_ = 1;
    const uint8_t* d_;
    size_t n_;
    // Byte offset of the current record's first parameter; params_ is the number of words from
    // there. play() sets both before each dispatch.
    size_t rec_ = 0;
    size_t params_ = 0;
    // A null entry is free, kNothing is taken without an object, and other values are objects this
    // player must delete.
    std::vector<HGDIOBJ> slots_;
    std::vector<HGDIOBJ> orphans_;
};

} // namespace

BOOL PlayMetaFileBytes(HDC hdc, const uint8_t* data, size_t size) {
    if (!FindDC(hdc) || !data) return FALSE;
    PlaceableHeader ph;
    if (ReadPlaceableHeader(data, size, &ph)) {
        data += 22;
        size -= 22;
    }
    Player player(hdc, data, size);
    return player.play() ? TRUE : FALSE;
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf) {
    // This local copy keeps the bytes alive for the whole play.
    std::vector<uint8_t> bytes = MetaFileBytes(hmf);
    if (bytes.empty()) return FALSE;
    return PlayMetaFileBytes(hdc, bytes.data(), bytes.size());
}

BOOL PlayMetaFileInto(HDC hdc, const uint8_t* data, size_t size, const RECT& dst) {
    if (!FindDC(hdc) || !data) return FALSE;
    PlaceableHeader ph;
    RECT window{};
    const bool placeable = ReadPlaceableHeader(data, size, &ph);
    if (placeable) {
        window = RECT{ph.left, ph.top, ph.right, ph.bottom};
        data += 22;
        size -= 22;
    }
    Player player(hdc, data, size);
    // A box without width or height gives no scale, so it is passed as null and the window records
    // are searched instead.
    player.fitInto(dst, placeable && window.right != window.left && window.bottom != window.top ? &window : nullptr);
    return player.play() ? TRUE : FALSE;
}
