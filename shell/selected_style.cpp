/*
 * Carries text styles between the locked chart record and the shared transfer fields.
 * LoadSelectedStyle fills the fields and StoreSelectedStyle writes them back; both look at
 * bDefaultStyleMode first and otherwise at nSelKind. Elements with a common set of members are
 * reached through a StyleGroup of pointers into the record, while column headings, free-form
 * texts, lines and symbols are handled case by case. Loading starts by emptying szCurStyleFace and
 * storing does nothing while it is empty, so a selection that gave no face is not written to.
 */
#include "shell/selected_style.h"

#include "chartwin/chart_modes.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/selection_symbols.h"
#include "render/style_transfer.h"
#include "shell/button_bar.h"
#include "shell/commands.h"

#include <algorithm>
#include <cstring>

namespace {

// One text style of the chart record: where each member lives (null: the group has none).
struct StyleGroup {
    char* face = nullptr;
    int16_t* size = nullptr;
    int16_t* style = nullptr;
    int16_t* underline = nullptr;
    int16_t* colour = nullptr;
    int16_t* align = nullptr;
};

// Heading level 0..3 of a heading-row selection kind, else -1.
int headLevel(int kind) {
    // A heading row and its bottom row counterpart give the same level and so share one style:
    // SEL_HEADROW2 and SEL_BOTTOMROW2 both give 1.
    switch (kind) {
    case SEL_HEADROW1:
    case SEL_BOTTOMROW1: return 0;
    case SEL_HEADROW2:
    case SEL_BOTTOMROW2: return 1;
    case SEL_HEADROW3:
    case SEL_BOTTOMROW3: return 2;
    case SEL_HEADROW4:
    case SEL_BOTTOMROW4: return 3;
    default: return -1;
    }
}

int titleLine(int kind) {
    switch (kind) {
    case SEL_TITLE1: return 0;
    case SEL_TITLE2: return 1;
    case SEL_TITLE3: return 2;
    default: return -1;
    }
}

// The group of an element kind with a style of its own in the record (not the column
// heading, free-form text, line or symbol), else an empty group.
StyleGroup elementGroup(SCHED& s, int kind) {
    // Each title line has its own face, size, style, underline and colour, but all three point at
    // the one nTitleAlign, so their alignment can't differ.
    if (int t = titleLine(kind); t >= 0) {
        char* faces[3] = {s.szTitle1Font, s.szTitle2Font, s.szTitle3Font};
        return {faces[t], &s.aTitleLineSize[size_t(t)], &s.aTitleLineStyle.style(t), &s.aTitleLineStyle.underline(t),
                &s.aTitleLineColor[size_t(t)], &s.nTitleAlign};
    }
    if (int h = headLevel(kind); h >= 0) {
        const auto k = size_t(h);
        return {s.aHeadFont[k], &s.aHeadFontSize[k], &s.aHeadFontStyle[k], &s.aHeadFontAttr[k], &s.aHeadFontColor[k],
                &s.aHeadAlign[k]};
    }
    switch (kind) {
    case SEL_PAGENUMBER:
        return {s.szPageFont, &s.nPageFontSize, &s.nPageFontStyle, &s.nPageFontAttr, &s.nPageFontColor, nullptr};
    case SEL_ASOFDATE:
        return {s.szAsOfFont, &s.nAsOfFontSize, &s.nAsOfFontStyle, &s.nAsOfFontAttr, &s.nAsOfFontColor, nullptr};
    // These are the fields defaultGroup gives for DEFSTYLE_LEGEND too, so restyling the selected
    // legend also changes the legend default.
    case SEL_LEGEND:
        return {s.szLegendFont, &s.nLegendFontSize, &s.nLegendFontStyle, &s.nLegendFontAttr, &s.nLegendFontColor,
                nullptr};
    default: return {};
    }
}

StyleGroup defaultGroup(SCHED& s, int kind) {
    switch (kind) {
    case DEFSTYLE_CHART:
        return {s.szTitleFont, &s.nChartFontSize, &s.nTitleFontStyle, &s.nTitleFontAttr, &s.nChartTextColor, nullptr};
    case DEFSTYLE_COLUMNTEXT:
        return {s.szLineFont, &s.nLineTextSize, &s.nLineTextStyle, &s.nLineTextUnderline, &s.nLineTextColor, nullptr};
    case DEFSTYLE_LEGEND:
        return {s.szLegendFont, &s.nLegendFontSize, &s.nLegendFontStyle, &s.nLegendFontAttr, &s.nLegendFontColor,
                nullptr};
    case DEFSTYLE_SYMBOLTEXT:
        return {s.szSymFont, &s.aSymFontSize[0], &s.aSymFontStyle[0], &s.aSymFontAttr[0], &s.aSymFontColor[0], nullptr};
    case DEFSTYLE_SYMBOLMARK:
        return {s.szSymFont3, &s.aSymFontSize[2], &s.aSymFontStyle[2], &s.aSymFontAttr[2], &s.aSymFontColor[2], nullptr};
    case DEFSTYLE_FREETEXT:
        return {s.szDefaultFont, &s.nDefaultFontSize, &s.nDefaultFontStyle, &s.nDefaultFontAttr, &s.nDefaultTextColor,
                nullptr};
    default: return {};
    }
}

// The selected column heading's definition, or null for a side or column outside the ten.
COLUMNDEF* selectedHeading(SCHED& s) {
    if (nSelHeadColumn < 0 || nSelHeadColumn > 4) return nullptr;
    if (nSelHeadSide == 0) return &s.aLeftCols[size_t(nSelHeadColumn)];
    if (nSelHeadSide == 1) return &s.aRightCols[size_t(nSelHeadColumn)];
    return nullptr;
}

// The selected free-form text, or null when nActiveFreeText names none.
FREETEXTOBJ* selectedFreeText(SCHED& s) {
    const int n = nActiveFreeText;
    // Without any record LastFreeTextRecord gives -1, so every index is refused here. The caller
    // must hold the lock for as long as it uses the returned pointer.
    if (n < 0 || n > LastFreeTextRecord()) return nullptr;
    return &s.lpFreeTexts[n];
}

// A face field (60 bytes, its text perhaps filling them) into the transfer face, and back.
void loadFace(const char* field) {
    // The clear comes first and the copy stops one byte short of the buffer, so the transfer face
    // ends in a zero even when the field has none.
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    std::memcpy(szCurStyleFace, field, strnlen(field, sizeof szCurStyleFace - 1));
}
void storeFace(char* field) {
    std::memset(field, 0, 60);
    std::memcpy(field, szCurStyleFace, strnlen(szCurStyleFace, sizeof szCurStyleFace - 1));
}

// Splits a stored style (0 plain, 1 bold, 2 italic, 3 both) into two fields. Bold is kept as 0 or
// 1 and italic as 0 or 2, so that styleValue can join them by adding: 3 loads as 1 and 2, which
// store as 3 again. Other values load as plain.
void loadStyleValue(int v) {
    CurStyleBold() = (v == 1 || v == 3) ? 1 : 0;
    CurStyleItalic() = (v == 2 || v == 3) ? 2 : 0;
}

// A member the group lacks leaves its transfer field as it was. The alignment isn't taken here;
// loadSelection copies it for the kinds that have one.
void loadGroup(const StyleGroup& g) {
    if (g.colour) nCurStyleColor = *g.colour;
    if (g.size) CurStyleSize() = *g.size;
    if (g.underline) CurStyleUnderline() = *g.underline;
    if (g.face) loadFace(g.face);
    if (g.style) loadStyleValue(*g.style);
}

int16_t styleValue() { return static_cast<int16_t>(CurStyleBold() + CurStyleItalic()); }

// With colour false the group keeps its own colour, which storeDefault uses for the legend and the
// symbol mark. The alignment is not written.
void storeGroup(const StyleGroup& g, bool colour = true) {
    if (g.colour && colour) *g.colour = nCurStyleColor;
    if (g.style) *g.style = styleValue();
    if (g.size) *g.size = CurStyleSize();
    if (g.underline) *g.underline = CurStyleUnderline();
    if (g.face) storeFace(g.face);
}

// The free-form texts locked for the lifetime, when they were not.
class FreeTextsLocked {
public:
    // Remembers whether the texts were locked already, so that a guard inside an outer lock
    // neither locks again nor releases the block while the outer code still uses it.
    FreeTextsLocked() : was_(lpSched && lpSched->bFreeTextsLocked) {
        if (!was_) LockFreeTexts();
    }
    ~FreeTextsLocked() {
        if (!was_) UnlockFreeTexts();
    }
    FreeTextsLocked(const FreeTextsLocked&) = delete;
    FreeTextsLocked& operator=(const FreeTextsLocked&) = delete;

private:
    bool was_;
};

class BlocksLocked {
public:
    BlocksLocked() : was_(lpSched && lpSched->bBlocksLocked) {
        if (!was_) LockChartBlocks();
    }
    ~BlocksLocked() {
        if (!was_) UnlockChartBlocks();
    }
    BlocksLocked(const BlocksLocked&) = delete;
    BlocksLocked& operator=(const BlocksLocked&) = delete;

private:
    bool was_;
};

void loadSelection(SCHED& s) {
    const int kind = s.nSelKind;
    if (StyleGroup g = elementGroup(s, kind); g.face) {
        loadGroup(g);
        // Only title and heading groups carry an align pointer; for the page number, as-of date
        // and legend it is null and must not be followed.
        if (titleLine(kind) >= 0 || headLevel(kind) >= 0) nCurStyleAlign = *g.align;
        return;
    }
    switch (kind) {
    case SEL_COLHEADING:
        if (COLUMNDEF* c = selectedHeading(s)) {
            CurStyleUnderline() = c->nColFontAttr;
            loadStyleValue(c->nColFontStyle);
            CurStyleSize() = c->nColFontSize;
            nCurStyleAlign = c->nColHeadAlign;
            loadFace(c->szColFont);
        }
        return;
    case SEL_FREETEXT: {
        FreeTextsLocked lock;
        if (FREETEXTOBJ* t = selectedFreeText(s)) {
            CurStyleUnderline() = t->bFTUnderline;
            nCurStyleColor = t->nFTTextColor;
            // A free-form text keeps bold and italic as separate flags, and any positive value
            // counts as set. Italic becomes 2 to suit styleValue, whether the record holds the 1
            // written by storeDefault or the 2 written by StoreSelectedStyle.
            CurStyleBold() = t->bFTBold > 0 ? 1 : 0;
            CurStyleItalic() = t->bFTItalic > 0 ? 2 : 0;
            CurStyleSize() = t->nFTFontSize;
            nCurStyleAlign = t->nFTAlign;
            loadFace(t->szFTFont);
        }
        return;
    }
    case SEL_LINE: {
        BlocksLocked lock;
        const int n = SelectedSingleLine(s);
        if (n < 0) return;
        const TASKLINE& l = s.lpTaskLines[n];
        loadStyleValue(l.nTextStyle);
        // The bar's buttons write the underline back into the line: it is the line's own.
        CurStyleUnderline() = l.nTextUnderline == 1 ? 1 : 0;
        // A text size below 3 means the line has none of its own: with nTextSize 0 the chart's
        // nLineTextSize is loaded, with 10 the 10 itself. The face is the chart's in both cases.
        CurStyleSize() = l.nTextSize < 3 ? s.nLineTextSize : l.nTextSize;
        loadFace(s.szLineFont);
        return;
    }
    case SEL_SYMBOL: {
        BlocksLocked lock;
        const int32_t sym = SelectedSingleSymbol(s);
        if (sym < 0) return;
        const SYM1& y = s.lpSym1[sym];
        loadStyleValue(y.nSymTextStyle);
        CurStyleUnderline() = y.nSymTextUnderline == 1 ? 1 : 0;
        CurStyleSize() = y.nSymTextSize < 3 ? s.aSymFontSize[0] : y.nSymTextSize;
        loadFace(s.szSymFont);
        return;
    }
    case SEL_COLUMN:
        if (s.nSelColIndex >= 0 && s.nSelColIndex <= 4 && (s.nSelColSide == 0 || s.nSelColSide == 1))
            nCurStyleAlign = (s.nSelColSide == 0 ? s.aLeftColCellAlign : s.aRightColCellAlign)[size_t(s.nSelColIndex)];
        return;
    default: return;
    }
}

// The kinds for which loadSelection sets nCurStyleAlign; a kind added there must be added here
// too, or its alignment button won't be set.
bool alignFollows(int kind) {
    return titleLine(kind) >= 0 || headLevel(kind) >= 0 || kind == SEL_COLHEADING || kind == SEL_FREETEXT ||
           kind == SEL_COLUMN;
}

// Spreads the chart default over the record. The face goes to the titles, headings, free-form
// texts, page number, date, legend, line and symbol texts, while sizes follow only when
// bReplaceDefaultSize is set. Style and underline go to the title font alone, and the colour to
// nChartTextColor alone.
void storeChartDefault(SCHED& s) {
    const bool sizes = bReplaceDefaultSize != 0;
    s.nChartTextColor = nCurStyleColor;
    s.nTitleFontStyle = styleValue();
    s.nTitleFontAttr = CurStyleUnderline();
    if (sizes) {
        s.nTitleFontSize = CurStyleSize();
        s.nChartFontSize = CurStyleSize();
        for (int16_t& h : s.aHeadFontSize) h = CurStyleSize();
    }
    storeFace(s.szTitleFont);
    storeFace(s.szChartFont);
    for (char* face : s.aHeadFont) storeFace(face);
    {
        FreeTextsLocked lock;
        for (int k = 0; k <= LastFreeTextRecord(); ++k) {
            storeFace(s.lpFreeTexts[k].szFTFont);
            if (sizes) s.lpFreeTexts[k].nFTFontSize = CurStyleSize();
        }
    }
    // Read after the update above, so with sizes on it equals the transfer size: at 12, each group
    // below gets 12. With sizes off it goes unused.
    const int16_t size = s.nTitleFontSize;
    const auto group = [&](char* face, int16_t* groupSize) {
        storeFace(face);
        if (sizes && groupSize) *groupSize = size;
    };
    group(s.szTitleFont, &s.nTitleFontSize);
    group(s.szTitle1Font, &s.aTitleLineSize[0]);
    group(s.szTitle2Font, &s.aTitleLineSize[1]);
    group(s.szTitle3Font, &s.aTitleLineSize[2]);
    group(s.szLineFont, &s.nLineTextSize);
    group(s.szPageFont, &s.nPageFontSize);
    group(s.szAsOfFont, &s.nAsOfFontSize);
    group(s.szSymFont, &s.aSymFontSize[0]);
    group(s.szSymFont2, &s.aSymFontSize[1]);
    group(s.szSymFont3, &s.aSymFontSize[2]);
    group(s.szLegendFont, &s.nLegendFontSize);
    for (COLUMNDEF& c : s.aLeftCols) group(c.szColFont, &c.nColFontSize);
    for (COLUMNDEF& c : s.aRightCols) group(c.szColFont, &c.nColFontSize);
    group(s.szDefaultFont, &s.nDefaultFontSize);
}

void storeDefault(SCHED& s) {
    const int kind = s.nDefaultStyleKind;
    switch (kind) {
    case DEFSTYLE_COLUMNTEXT:
    case DEFSTYLE_SYMBOLTEXT: storeGroup(defaultGroup(s, kind)); return;
    case DEFSTYLE_LEGEND:
    case DEFSTYLE_SYMBOLMARK:
        // White leaves the group's colour as it was.
        storeGroup(defaultGroup(s, kind), nCurStyleColor > 0);
        return;
    case DEFSTYLE_FREETEXT: {
        // The default is stored before the loop because each text then copies its face, underline
        // and colour from the record. The texts keep their own alignment.
        storeGroup(defaultGroup(s, kind));
        const int v = styleValue();
        FreeTextsLocked lock;
        for (int k = 0; k <= LastFreeTextRecord(); ++k) {
            FREETEXTOBJ& t = s.lpFreeTexts[k];
            std::memcpy(t.szFTFont, s.szDefaultFont, sizeof t.szFTFont);
            t.bFTBold = (v == 1 || v == 3) ? 1 : 0;
            t.bFTItalic = (v == 2 || v == 3) ? 1 : 0;
            t.bFTUnderline = s.nDefaultFontAttr;
            t.nFTTextColor = s.nDefaultTextColor;
            t.nFTFontSize = CurStyleSize();
        }
        return;
    }
    case DEFSTYLE_CHART: storeChartDefault(s); return;
    default: return;
    }
}

} // namespace

int LastFreeTextRecord() {
    if (!lpSched || !lpSched->lpFreeTexts || lpSched->dwBytesFreeTexts <= 0) return -1;
    // Counts the whole records that fit the block, while the result is a last index. A block of 4
    // records with nFreeTextLast 6 gives min(6, 3) = 3; a block too small for one record gives a
    // negative result, so loops up to it don't run.
    const int records = static_cast<int>(lpSched->dwBytesFreeTexts / static_cast<int32_t>(sizeof(FREETEXTOBJ)));
    return std::min<int>(lpSched->nFreeTextLast, records - 1);
}

void LoadSelectedStyle(HWND) {
    // The face, style and buttons are reset before the first return, so a load that finds no chart
    // or no target doesn't show those of the selection before.
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    CurStyleBold() = 0;
    CurStyleItalic() = 0;
    for (UINT id : {CMD_BOLD, CMD_ITALIC, CMD_ALIGNLEFT, CMD_ALIGNCENTER, CMD_ALIGNRIGHT}) SetBarButtonState(id, 0);
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    if (bDefaultStyleMode) {
        loadGroup(defaultGroup(s, s.nDefaultStyleKind));
        return;
    }
    loadSelection(s);
    if (CurStyleBold()) SetBarButtonState(CMD_BOLD, 1);
    if (CurStyleItalic()) SetBarButtonState(CMD_ITALIC, 1);
    // nCurStyleAlign isn't reset above, so alignFollows keeps a value left by an earlier selection
    // from setting a button. The value is added to CMD_ALIGNLEFT, so the left, centre and right
    // ids must stay consecutive: 2 has to give CMD_ALIGNRIGHT.
    if (alignFollows(s.nSelKind) && nCurStyleAlign >= 0 && nCurStyleAlign <= 2)
        SetBarButtonState(CMD_ALIGNLEFT + UINT(nCurStyleAlign), 1);
}

void StoreSelectedStyle(HWND) {
    if (!bChartLocked || !lpSched || szCurStyleFace[0] == 0) return;
    SCHED& s = *lpSched;
    if (bDefaultStyleMode) {
        storeDefault(s);
        return;
    }
    const int kind = s.nSelKind;
    if (StyleGroup g = elementGroup(s, kind); g.face) {
        storeGroup(g);
        return;
    }
    if (kind == SEL_COLHEADING) {
        if (COLUMNDEF* c = selectedHeading(s)) {
            c->nColFontAttr = CurStyleUnderline();
            c->nColColor = nCurStyleColor;
            c->nColFontStyle = styleValue();
            c->nColFontSize = CurStyleSize();
            storeFace(c->szColFont);
        }
    } else if (kind == SEL_FREETEXT) {
        FreeTextsLocked lock;
        if (FREETEXTOBJ* t = selectedFreeText(s)) {
            t->bFTUnderline = CurStyleUnderline();
            t->nFTTextColor = nCurStyleColor;
            t->bFTBold = CurStyleBold();
            t->bFTItalic = CurStyleItalic();
            t->nFTFontSize = CurStyleSize();
            t->nFTAlign = nCurStyleAlign;
            storeFace(t->szFTFont);
        }
    }
}

// Only an exact match counts; there is no search for the nearest colour. If two entries have the
// same components, the lower index wins.
int ColourIndexFromRgb(int red, int green, int blue) {
    for (int i = 0; i < kPaletteColors; ++i)
        if (PALETTE.red[size_t(i)] == red && PALETTE.green[size_t(i)] == green && PALETTE.blue[size_t(i)] == blue)
            return i;
    return nColorBlack;
}
