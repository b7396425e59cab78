/*
 * Converts one character at a time between Windows-1252 bytes and UTF-16 units, through one table
 * for 0x80 to 0x9F and by plain value elsewhere.
 */
#include "platform/qt/qt_text.h"

namespace {

// The characters of 0x80..0x9F in Windows-1252; 0 where the code is unused.
const char16_t k1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString FromAnsi(std::string_view s) {
    QString out;
    out.reserve(static_cast<qsizetype>(s.size()));
    for (unsigned char c : s) {
        // 0x80 becomes U+20AC; an unused code such as 0x81 becomes '?' and does not survive a
        // round trip.
        if (c >= 0x80 && c < 0xA0) out += QChar(k1252[c - 0x80] ? k1252[c - 0x80] : u'?');
        else out += QChar(static_cast<char16_t>(c));
    }
    return out;
}

std::string ToAnsi(const QString& s) {
    std::string out;
    out.reserve(static_cast<size_t>(s.size()));
    for (QChar qc : s) {
        char16_t u = qc.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        // Stays '?' when the search finds nothing. A character outside the BMP is two units and so
        // gives two of them.
        char found = '?';
        for (int i = 0; i < 32; ++i)
            if (k1252[i] && k1252[i] == u) found = static_cast<char>(0x80 + i);
        out += found;
    }
    return out;
}

QString MenuTextFromAnsi(std::string_view s) {
    QString t = FromAnsi(s);
    t.replace(QChar(u'\b'), QChar(u'\t'));
    return t;
}
