// Fonts and text: logical fonts, the fixed face catalogue and its enumeration, text
// metrics and extents, TextOut and DrawText. Heights are in the logical units of the DC
// a font is selected into; a font is realised once per device resolution.
#pragma once

#include "platform/gdi.h"

#include <string_view>
#include <vector>

// Room for a face name and its terminator. Longer than GDI's 32, so that faces of long
// names (the font lists cut them at 60) reach the enumeration whole.
constexpr int LF_FACESIZE = 80;

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

struct LOGFONT {
    LONG lfHeight = 0; // < 0 the character (em) height, > 0 the cell height, 0 the default
    LONG lfWidth = 0;  // 0 the face's own width, else the average character width
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = ANSI_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    char lfFaceName[LF_FACESIZE] = {};
};

constexpr BYTE TMPF_FIXED_PITCH = 0x01; // set for a variable-pitch font, as GDI has it
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

struct TEXTMETRIC {
    LONG tmHeight = 0; // ascent + descent
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0; // tmHeight - the em height
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = FW_NORMAL;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    BYTE tmFirstChar = 0x20;
    BYTE tmLastChar = 0xFF;
    BYTE tmDefaultChar = 0x80;
    BYTE tmBreakChar = 0x20;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = ANSI_CHARSET;
};

// The font types an enumeration reports.
constexpr int RASTER_FONTTYPE = 0x0001;
constexpr int DEVICE_FONTTYPE = 0x0002;
constexpr int TRUETYPE_FONTTYPE = 0x0004;

// Makes a font; 0 when the face name is not terminated within LF_FACESIZE or a creation
// failure is injected. An unknown face is drawn with the catalogue's default face.
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face);

// Called once per face (face 0) or once per size of a raster face (face given); a return
// of 0 stops the enumeration. lParam is passed through.
using FONTENUMPROC = int (*)(const LOGFONT* lf, const TEXTMETRIC* tm, int fontType, LPARAM lParam);
// The faces of the DC's device in catalogue order (face 0), or the sizes of one face.
// Returns the last callback result (1 when nothing was reported).
int EnumFonts(HDC hdc, const char* face, FONTENUMPROC proc, LPARAM lParam);

// Metrics of the DC's font in its logical units; FALSE on a metafile DC.
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// The face of the DC's font; returns its length.
int GetTextFace(HDC hdc, int size, char* face);
// MAKELONG(width, height) of the text in logical units; 0 on a metafile DC.
// Tests: the system font's line (tmHeight + tmExternalLeading) reads as `pixels`; 0 gives
// the font's own metrics back.
void SetSystemFontLineHeight(int pixels);
DWORD GetTextExtent(HDC hdc, const char* text, int count);
BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size);
// With tab stops (in logical units; none: every 8 average character widths; one: every
// that many units).
DWORD GetTabbedTextExtent(HDC hdc, const char* text, int count, int tabCount, const int* tabStops);

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

// Draws the text at (x, y) by the text alignment: TA_TOP puts the top of the character
// cell at y, TA_BASELINE the baseline, TA_BOTTOM the cell's bottom. In OPAQUE mode the
// cell is filled with the background colour first.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
// TextOut with tabs expanded; returns MAKELONG(width, height) of what was drawn.
LONG TabbedTextOut(HDC hdc, int x, int y, const char* text, int count, int tabCount,
                   const int* tabStops, int tabOrigin);

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* r, const char* text, UINT count,
                const int* dx);

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_TABSTOP = 0x0080;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Formats text into the rectangle: lines end at CR LF or LF (unless DT_SINGLELINE) and,
// with DT_WORDBREAK, before a word that would not fit; "&x" underlines x unless
// DT_NOPREFIX ("&&" is one "&"). With DT_CALCRECT nothing is drawn and r's right and
// bottom are set to the text's extent. Returns the height of the text in logical units.
int DrawText(HDC hdc, const char* text, int count, RECT* r, UINT format);

// The break rule shared with the multi-line edit control: the number of characters of
// `text` that go on a line of at most `width` by `measure`. A line breaks after the last
// run of blanks (space or tab) before which the text fits; a word longer than the line is
// cut where it stops fitting (at least one character goes on a line). Blanks at the break
// belong to the line. Only the `count` characters of the piece are looked at.
// `hint`, when above 0, is a likely length of the fitting prefix (the previous line's):
// the search starts there and measures a few prefixes near it instead of the whole piece.
// `fitted`, when given, receives the length of the longest prefix that fits.
template <typename Measure>
int FitLineLength(const char* text, int count, int width, Measure&& measure, int hint = 0,
                  int* fitted = nullptr);

// One line of a wrapped text: where it starts in the text and how many characters it has
// (line breaks belong to no line).
struct WrapLine {
    int offset = 0;
    int length = 0;
};
// The one line-breaking function of the program: the text split at CR LF, CR and LF, each
// piece broken by FitLineLength at `width` as `measure`(chars, count) measures it. A text
// ending with a break has an empty last line; an empty text is one empty line.
template <typename Measure>
std::vector<WrapLine> WrapText(std::string_view text, int width, Measure&& measure);

// ---- inline part ----------------------------------------------------------------------------
template <typename Measure>
int FitLineLength(const char* text, int count, int width, Measure&& measure, int hint, int* fitted) {
    if (fitted) *fitted = count;
    if (count <= 0) return 0;
    auto fits = [&](int k) { return measure(text, k) <= width; };
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The longest prefix that fits, at least one character: lo fits (or is 1), hi + 1 does not.
    int lo = 1, hi = count;
    if (hint > 0 && hint < count) {
        // Step outwards from the hint until the boundary is bracketed.
        if (fits(hint)) {
            lo = hint;
            int step = 1;
            for (;;) {
                const int next = lo + step;
                if (next >= count) {
                    if (fits(count)) return count;
                    hi = count - 1;
                    break;
                }
                if (!fits(next)) {
                    hi = next - 1;
                    break;
                }
                lo = next;
                step *= 2;
            }
        } else {
            hi = hint - 1;
            int step = 1;
            for (;;) {
                const int next = hi - step + 1;
                if (next <= 1) break;
                if (fits(next)) {
                    lo = next;
                    break;
                }
                hi = next - 1;
                step *= 2;
            }
        }
    } else if (fits(count)) {
        return count;
    } else {
        hi = count - 1;
    }
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    const int fit = lo;
    if (fitted) *fitted = fit;
    if (fit >= count) return count;
    int end;
    if (blank(text[fit])) {
        end = fit;
    } else {
        int i = fit - 1;
        while (i >= 0 && !blank(text[i])) --i;
        if (i < 0) return fit; // one word longer than the line: cut it
        end = i + 1;
    }
    while (end < count && blank(text[end])) ++end;
    return end;
}

template <typename Measure>
std::vector<WrapLine> WrapText(std::string_view text, int width, Measure&& measure) {
    std::vector<WrapLine> lines;
    const int n = static_cast<int>(text.size());
    int start = 0;
    for (;;) {
        int end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
        if (end == start) {
            lines.push_back(WrapLine{start, 0});
        } else {
            int hint = 0;
            for (int p = start; p < end;) {
                int fit = 0;
                int take = FitLineLength(text.data() + p, end - p, width, measure, hint, &fit);
                if (take <= 0) take = 1;
                hint = fit;
                lines.push_back(WrapLine{p, take});
                p += take;
            }
        }
        if (end >= n) break;
        start = end + (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}
