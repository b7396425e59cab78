/*
 * Encodes a Surface as an RGB PNG without an image library. WriteSurfacePng turns the pixels into
 * filtered rows, deflate packs them into one zlib stream with fixed Huffman codes, and chunk wraps
 * each part with its length, type and CRC. The only matches sought are repeats of the previous
 * byte, which suits flat areas; everything else goes out as literals and compresses little.
 */
#include "tests/kit/png_writer.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace kit {

namespace {

// Table-driven CRC-32 with the reflected polynomial, as PNG uses. Inverting on entry and exit lets
// an earlier result be passed as `crc` to carry on over further data.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

class BitWriter {
  public:
    std::vector<uint8_t> bytes;
    void bits(uint32_t value, int count) { // least significant bit first
        for (int i = 0; i < count; ++i) {
            // `used_` counts the bits taken in the last byte; at 0 that byte is full or none
            // exists yet, so a new one starts.
            if (used_ == 0) bytes.push_back(0);
            if (value >> i & 1) bytes.back() |= uint8_t(1 << used_);
            used_ = (used_ + 1) & 7;
        }
    }
    void huffman(uint32_t code, int count) { // most significant bit first
        for (int i = count - 1; i >= 0; --i)
            bits(code >> i & 1, 1);
    }

  private:
    int used_ = 0;
};

// A literal or length symbol of the fixed code.
void fixedSymbol(BitWriter& w, int sym) {
    // Deflate fixes these ranges and code lengths: literal 65 becomes 0x71 in 8 bits, the end mark
    // 256 becomes 0 in 7.
    if (sym < 144)
        w.huffman(0x30 + sym, 8);
    else if (sym < 256)
        w.huffman(0x190 + sym - 144, 9);
    else if (sym < 280)
        w.huffman(sym - 256, 7);
    else
        w.huffman(0xC0 + sym - 280, 8);
}

// A run of `len` (3..258) copies at distance 1.
void run(BitWriter& w, int len) {
    static const int base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    // Finds the largest base not above `len`. For 20 that is 19 at i = 12: symbol 269, then 2
    // extra bits holding 1. A `len` below 3 would step off the table's start.
    int i = 28;
    while (base[i] > len)
        --i;
    fixedSymbol(w, 257 + i);
    w.bits(uint32_t(len - base[i]), extra[i]);
    w.huffman(0, 5); // distance code 0: distance 1
}

std::vector<uint8_t> deflate(const std::vector<uint8_t>& raw) {
    BitWriter w;
    w.bits(1, 1); // final block
    w.bits(1, 2); // fixed codes
    size_t i = 0;
    while (i < raw.size()) {
        if (i > 0) {
            // A match may overlap its own output, so ten equal bytes become one literal and a run
            // of 9. Repeats shorter than 3 go out as literals, since deflate has no shorter match.
            size_t n = 0;
            while (i + n < raw.size() && raw[i + n] == raw[i - 1] && n < 258)
                ++n;
            if (n >= 3) {
                run(w, int(n));
                i += n;
                continue;
            }
        }
        fixedSymbol(w, raw[i++]);
    }
    fixedSymbol(w, 256);
    // Adler-32 runs over the uncompressed bytes and is appended high byte first, as zlib expects.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::vector<uint8_t> out = {0x78, 0x01};
    out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    const uint32_t adler = b << 16 | a;
    for (int k = 3; k >= 0; --k)
        out.push_back(uint8_t(adler >> (8 * k)));
    return out;
}

void chunk(std::ofstream& out, const char* type, const std::vector<uint8_t>& data) {
    const uint32_t n = uint32_t(data.size());
    const uint8_t len[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    out.write(reinterpret_cast<const char*>(len), 4);
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
    // The CRC covers the type and the data but not the length.
    const uint32_t c = crc32(body.data(), body.size());
    const uint8_t crc[4] = {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
    out.write(reinterpret_cast<const char*>(crc), 4);
}

} // namespace

bool WriteSurfacePng(const Surface& surface, const std::string& path) {
    const int w = surface.width(), h = surface.height();
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(1); // Sub filter: flat areas become runs of zeros
        // Each row starts from zero, so its first pixel is stored as it is; later differences wrap
        // modulo 256, for example 10 after 20 gives 246.
        uint8_t prev[3] = {0, 0, 0};
        for (int x = 0; x < w; ++x) {
            const uint32_t p = surface.pixel(x, y);
            const uint8_t rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
            for (int k = 0; k < 3; ++k) {
                raw.push_back(uint8_t(rgb[k] - prev[k]));
                prev[k] = rgb[k];
            }
        }
    }
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.write(reinterpret_cast<const char*>(sig), 8);
    std::vector<uint8_t> ihdr = {uint8_t(w >> 24),
                                 uint8_t(w >> 16),
                                 uint8_t(w >> 8),
                                 uint8_t(w),
                                 uint8_t(h >> 24),
                                 uint8_t(h >> 16),
                                 uint8_t(h >> 8),
                                 uint8_t(h),
                                 8,
                                 2,
                                 0,
                                 0,
                                 0};
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", deflate(raw));
    chunk(out, "IEND", {});
    // A failed write leaves the stream in a failed state, so this one test answers for all the
    // chunks.
    return bool(out);
}

} // namespace kit
