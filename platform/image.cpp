// Pictures are read whole (at most 256 MB), recognised by their first bytes and decoded:
// PCX by the reader below, metafiles kept as bytes for the player, the other raster formats
// by the graphics backend. Decoded pictures are kept by path, size and modification time,
// so that a repaint does not decode again; a changed file is read anew.
#include "platform/image.h"

#include "platform/dospath.h"
#include "platform/fs.h"
#include "platform/gdi_backend.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_internal.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "platform/wmf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uintmax_t kMaxFileBytes = 256u * 1024 * 1024;
// Also the limit for the scaled copies that ImageDraw() lets scaledTo() make.
constexpr int64_t kMaxPixels = 64ll * 1024 * 1024; // 256 MB of 32-bit pixels
constexpr size_t kKeptPictures = 6;

// Holds either pixels or metafile bytes; a non-empty wmf is what ImageDraw() goes by. Width and
// height are 0 for a metafile without a placeable header.
struct Picture {
    Surface pixels;              // raster pictures
    std::vector<uint8_t> wmf;    // metafile pictures
    int width = 0, height = 0, bpp = 0;
    std::string format;
    // The pixels scaled to the last raster target's size (nearest pixel, as the canvas
    // scales), so that repaints at one zoom copy rows instead of scaling again.
    mutable Surface scaled;
};

// The caller has to pass positive sizes within kMaxPixels, as ImageDraw() checks. One size is
// kept, so the returned reference holds until a call for another size.
const Surface& scaledTo(const Picture& p, int w, int h) {
    if (p.scaled.width() == w && p.scaled.height() == h) return p.scaled;
    p.scaled = Surface(w, h);
    uint32_t* out = p.scaled.data();
    const uint32_t* in = p.pixels.data();
    for (int y = 0; y < h; ++y) {
        // Rounds down to a source row that lies inside the picture: from 100 rows to 40, row 1
        // reads source row 2 and row 39 reads row 97. The product is 64 bits wide to avoid
        // overflow.
        const int64_t sy = int64_t(y) * p.height / h;
        for (int x = 0; x < w; ++x)
            out[size_t(y) * size_t(w) + size_t(x)] = in[size_t(sy) * size_t(p.width) + size_t(int64_t(x) * p.width / w)];
    }
    return p.scaled;
}

int lastError = IMAGE_OK;
// The path of the last ImageOpen, for its error report.
std::string lastPath;
// Handles share ownership with the cache, so an open picture outlives its removal from kept.
std::map<uint32_t, std::shared_ptr<const Picture>> open;
// Starts at 1, so that 0 is left for the empty handle.
uint32_t nextHandle = 1;

// Path, size and time must all match for a picture to be used again.
struct Kept {
    std::string path;
    uintmax_t size;
    std::filesystem::file_time_type time;
    std::shared_ptr<const Picture> picture;
};
std::deque<Kept> kept;

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// ---- PCX ----------------------------------------------------------------------------------
// 1, 2, 4 or 8 bits a plane, 1 to 4 planes, run-length coded; 8-bit single-plane pictures
// take the 256-colour palette at the end of the file (grey when it is missing).
bool decodePcx(const std::vector<uint8_t>& d, Picture& out) {
    // The fixed header is 128 bytes long; checking that first makes the header reads below valid.
    if (d.size() < 128 || d[0] != 0x0A || d[2] > 1) return false;
    const int bits = d[3], planes = d[65];
    // The window's corners are inclusive: 0 to 639 is 640 pixels wide.
    const int width = int(le16(&d[8])) - int(le16(&d[4])) + 1;
    const int height = int(le16(&d[10])) - int(le16(&d[6])) + 1;
    const int bytesPerLine = le16(&d[66]);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
    if (planes < 1 || planes > 4 || width <= 0 || height <= 0) return false;
    if (int64_t(width) * height > kMaxPixels) return false;
    // A line must hold all its pixels, or the reads below would leave their plane. Ten pixels of 1
    // bit need 2 bytes, since 16 bits cover 10.
    if (bytesPerLine <= 0 || int64_t(bytesPerLine) * 8 < int64_t(width) * bits) return false;
    // Three or more planes of 8 bits are red, green and blue; a fourth is unpacked but not used.
    // The other layouts form an index of at most 8 bits, which fits the palette.
    const bool direct = bits == 8 && planes >= 3;
    if (!direct && bits * planes > 8) return false;

    std::array<uint32_t, 256> palette{};
    const int indexBits = bits * planes;
    if (!direct) {
        if (indexBits == 8) {
            // The palette is a marker byte and 256 triples, 769 bytes in total. The size test
            // keeps it from overlapping the header.
            const bool tail = d.size() >= 128 + 769 && d[d.size() - 769] == 0x0C;
            for (int i = 0; i < 256; ++i) {
                if (tail) {
                    const uint8_t* c = &d[d.size() - 768 + size_t(i) * 3];
                    palette[size_t(i)] = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
                } else {
                    palette[size_t(i)] = 0xFF000000u | (uint32_t(i) << 16) | (uint32_t(i) << 8) | uint32_t(i);
                }
            }
        } else if (indexBits == 1) {
            // Two-colour pictures are shown in black and white; the header's palette is not
            // consulted.
            palette[0] = 0xFF000000u;
            palette[1] = 0xFFFFFFFFu;
        } else {
            for (int i = 0; i < 16; ++i) {
                const uint8_t* c = &d[16 + size_t(i) * 3];
                palette[size_t(i)] = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
            }
        }
    }

    out.pixels = Surface(width, height);
    uint32_t* px = out.pixels.data();
    // One unpacked row holds its planes one after another, each bytesPerLine long.
    const size_t lineBytes = size_t(bytesPerLine) * size_t(planes);
    std::vector<uint8_t> line(lineBytes);
    size_t pos = 128;
    // Stops before the palette at the end, so that its bytes are not unpacked as pixels.
    const size_t end = indexBits == 8 && !direct && d.size() >= 128 + 769 && d[d.size() - 769] == 0x0C
                           ? d.size() - 769
                           : d.size();
    for (int y = 0; y < height; ++y) {
        size_t filled = 0;
        while (filled < lineBytes) {
            if (pos >= end) return y > 0; // a cut file keeps the rows it has
            uint8_t c = d[pos++];
            size_t count = 1;
            // Two set top bits mark a run with its length in the low six: 0xC5 0x07 stands for
            // five bytes of 7. Other bytes stand for themselves.
            if ((c & 0xC0) == 0xC0) {
                count = c & 0x3F;
                if (pos >= end) return y > 0;
                c = d[pos++];
            }
            // A run may cross from plane to plane, but what exceeds the row is dropped.
            for (size_t k = 0; k < count && filled < lineBytes; ++k) line[filled++] = c;
        }
        uint32_t* row = px + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            if (direct) {
                const uint32_t r = line[size_t(x)], g = line[size_t(bytesPerLine) + size_t(x)],
                               b = line[2 * size_t(bytesPerLine) + size_t(x)];
                row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                continue;
            }
            unsigned index = 0;
            for (int p = 0; p < planes; ++p) {
                // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 lies in byte 1 and
                // is shifted down by 8 - 1 - 2 = 5.
                const size_t bit = size_t(x) * size_t(bits);
                const uint8_t byte = line[size_t(p) * size_t(bytesPerLine) + bit / 8];
                const unsigned v = (byte >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1);
                // Plane 0 supplies the lowest bits: four 1-bit planes reading 1, 0, 1, 0 give
                // index 5.
                index |= v << (p * bits);
            }
            row[x] = palette[index & 0xFF];
        }
    }
    out.width = width;
    out.height = height;
    out.bpp = direct ? 24 : indexBits;
    out.format = "pcx";
    return true;
}

// ---- metafiles ---------------------------------------------------------------------------
bool isMetafile(const std::vector<uint8_t>& d, Picture& out) {
    size_t at = 0;
    PlaceableHeader ph;
    const bool placeable = ReadPlaceableHeader(d.data(), d.size(), &ph);
    // The placeable header takes 22 bytes, and the standard metafile header follows it.
    if (placeable) at = 22;
    if (d.size() < at + 18) return false;
    const uint16_t type = le16(&d[at]), words = le16(&d[at + 2]), version = le16(&d[at + 4]);
    // Metafiles have no signature of their own, so type, header length (9 words, the 18 bytes
    // checked above) and version must all fit. On refusal the picture is left untouched for the
    // next decoder.
    if ((type != 1 && type != 2) || words != 9 || (version != 0x0300 && version != 0x0100)) return false;
    out.wmf = d;
    out.width = placeable ? std::abs(ph.right - ph.left) : 0;
    out.height = placeable ? std::abs(ph.bottom - ph.top) : 0;
    out.format = "wmf";
    return true;
}

std::shared_ptr<const Picture> decode(const std::vector<uint8_t>& d) {
    auto p = std::make_shared<Picture>();
    if (isMetafile(d, *p)) return p;
    // The first byte settles it: a file that starts like PCX but does not decode is an error and
    // is not offered to the backend.
    if (!d.empty() && d[0] == 0x0A) {
        if (decodePcx(d, *p)) return p;
        lastError = IMAGE_BAD_FORMAT;
        return nullptr;
    }
    int bpp = 0;
    std::string format;
    if (!Graphics().decodePicture(d.data(), d.size(), p->pixels, bpp, format) || p->pixels.empty()) {
        lastError = IMAGE_BAD_FORMAT;
        return nullptr;
    }
    p->width = p->pixels.width();
    p->height = p->pixels.height();
    p->bpp = bpp;
    p->format = format;
    return p;
}

std::shared_ptr<const Picture> load(const char* path) {
    if (!path || !*path || !IsRegularFilePath(path)) {
        lastError = IMAGE_NOT_FOUND;
        return nullptr;
    }
    // The mapped path is also the cache key, so spellings that map to the same path share an
    // entry.
    const std::string native = IsDosStylePath(path) ? MapDosPath(path) : std::string(path);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(native, ec);
    if (ec || size > kMaxFileBytes) {
        lastError = ec ? IMAGE_UNREADABLE : IMAGE_TOO_LARGE;
        return nullptr;
    }
    const auto time = std::filesystem::last_write_time(native, ec);
    // A hit does not move the entry, so pictures leave the cache in the order they were loaded.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->path == native && it->size == size && it->time == time) return it->picture;

    std::ifstream in(native, std::ios::binary);
    if (!in) {
        lastError = IMAGE_UNREADABLE;
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // Keeps just what was read, in case the file has become shorter since its size was taken.
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::shared_ptr<const Picture> picture = decode(bytes);
    if (!picture) return nullptr;
    // Removes the entry of an older state of the file, so a path occurs once. Handles opened on
    // that state keep their picture.
    std::erase_if(kept, [&](const Kept& k) { return k.path == native; });
    kept.push_front(Kept{native, size, time, picture});
    if (kept.size() > kKeptPictures) kept.pop_back();
    return picture;
}

// The pointer is borrowed from the handle's entry and ends with ImageClose() unless something else
// holds the picture.
const Picture* find(HIMAGE h) {
    auto it = open.find(h.id);
    return it == open.end() ? nullptr : it->second.get();
}

// The picture as a bottom-up 24-bit DIB of at most w x h pixels (nearest pixel).
void drawAsDib(HDC dc, const Picture& p, const RECT& r) {
    const int tw = std::abs(r.right - r.left), th = std::abs(r.bottom - r.top);
    if (tw == 0 || th == 0) return;
    // Shrinks but does not enlarge: a picture 1000 wide drawn at 300 is stored with 300 pixels,
    // one 200 wide with 200, and StretchDIBits() does the rest. This limits the data in a recorded
    // metafile.
    const int w = std::min(p.width, tw), h = std::min(p.height, th);
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and use 16.
    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bits(size_t(stride) * size_t(h));
    const uint32_t* src = p.pixels.data();
    for (int y = 0; y < h; ++y) {
        const int sy = int(int64_t(y) * p.height / h);
        // The first row of the picture goes to the end of the buffer, as a positive biHeight means
        // bottom-up.
        uint8_t* row = bits.data() + size_t(h - 1 - y) * size_t(stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = src[size_t(sy) * size_t(p.width) + size_t(int64_t(x) * p.width / w)];
            row[x * 3] = uint8_t(v);
            row[x * 3 + 1] = uint8_t(v >> 8);
            row[x * 3 + 2] = uint8_t(v >> 16);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // The target extents keep their signs, unlike tw and th, so the direction of the rectangle
    // reaches the call.
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, w, h, bits.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

} // namespace

HIMAGE ImageOpen(const char* path) {
    lastError = IMAGE_OK;
    // Copied before loading, so that a failed open can name its path in ImageReportError(). At
    // most 4096 characters are taken.
    lastPath = path ? std::string(path, strnlen(path, 4096)) : std::string();
    std::shared_ptr<const Picture> picture = load(path);
    if (!picture) return HIMAGE{};
    const uint32_t id = nextHandle++;
    // After the counter wraps round, 0 is skipped, since it means "no image".
    if (nextHandle == 0) nextHandle = 1;
    open[id] = std::move(picture);
    return HIMAGE(id);
}

HGLOBAL ImageInfo(HIMAGE image) {
    const Picture* p = find(image);
    if (!p) {
        lastError = IMAGE_BAD_HANDLE;
        return HGLOBAL{};
    }
    // The block passes to the caller, who has to free it.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(IMAGEINFO));
    if (!block) return HGLOBAL{};
    auto* info = static_cast<IMAGEINFO*>(GlobalLock(block));
    info->width = p->width;
    info->height = p->height;
    info->bitsPerPixel = int16_t(p->bpp);
    // Copies one byte less than the field holds; GHND clears the block, so a terminator remains
    // even for a long name.
    std::strncpy(info->format, p->format.c_str(), sizeof info->format - 1);
    GlobalUnlock(block);
    lastError = IMAGE_OK;
    return block;
}

BOOL ImageDraw(HIMAGE image, HDC hdc, const RECT* r) {
    const Picture* p = find(image);
    DcState* dc = FindDC(hdc);
    if (!p || !dc || !r) {
        lastError = IMAGE_BAD_HANDLE;
        return FALSE;
    }
    lastError = IMAGE_OK;
    // Metafile pictures are played into screen and recording DCs alike, so this comes before the
    // test for a recording DC.
    if (!p->wmf.empty()) return PlayMetaFileInto(hdc, p->wmf.data(), p->wmf.size(), *r);
    if (dc->meta) {
        drawAsDib(hdc, *p, *r);
        return TRUE;
    }
    if (Logging(*dc)) {
        const RECT d = MapRectToDevice(*dc, *r);
        LogCall(hdc, *dc, "ImageDraw", {int(r->left), int(r->top), int(r->right), int(r->bottom)},
                {int(d.left), int(d.top), int(d.right), int(d.bottom)}, p->format);
    }
    std::optional<RasterCanvas> holder;
    Canvas* canvas = DcCanvas(*dc, holder);
    // Having nothing to draw on counts as success.
    if (!canvas) return TRUE;
    Region clip = DcClip(*dc);
    DrawAttrs attrs = DcDrawAttrs(*dc, &clip);
    const RECT d = MapRectToDevice(*dc, *r);
    const int64_t w = d.right - d.left, h = d.bottom - d.top;
    // Scaling ahead is for canvases with a surface and upright targets of another size within the
    // limit. In other cases, mirrored targets among them, the canvas gets the original pixels and
    // does the scaling.
    if (canvas->surface() && w > 0 && h > 0 && w * h <= kMaxPixels && (w != p->width || h != p->height)) {
        canvas->image(attrs, d, scaledTo(*p, int(w), int(h)), RECT{0, 0, int(w), int(h)}, SRCCOPY);
        return TRUE;
    }
    canvas->image(attrs, d, p->pixels, RECT{0, 0, p->width, p->height}, SRCCOPY);
    return TRUE;
}

// Drops the handle's share; the picture itself may stay in the cache. An unknown handle has no
// effect.
void ImageClose(HIMAGE image) {
    open.erase(image.id);
}

int ImageLastError() {
    return lastError;
}

int ImageOpenCount() {
    return int(open.size());
}

// Pictures that are open stay usable through their handles.
void ImageClearCache() {
    kept.clear();
}

// Uses the last error and the path of the last ImageOpen(), so it should be called before another
// image call replaces them.
void ImageReportError(HWND owner) {
    const char* reason = "";
    switch (lastError) {
    case IMAGE_NOT_FOUND: reason = "No such file."; break;
    case IMAGE_UNREADABLE: reason = "The file could not be read."; break;
    case IMAGE_BAD_FORMAT: reason = "Not a picture format that can be read, or the picture is damaged."; break;
    case IMAGE_TOO_LARGE: reason = "The picture is too large."; break;
    case IMAGE_BAD_HANDLE: reason = "No picture is open."; break;
    default: break;
    }
    const std::string text = "Unable to open picture file: " + lastPath + "\n\n" + reason;
    MessageBox(owner, text.c_str(), "Picture Import", MB_OK | MB_ICONSTOP);
}
