/*
 * Moves a settings block between the current chart record and a file by walking tables of field
 * rows, so that one row drives both directions. The writer repairs the record where a row says so
 * and emits the value; the reader parses a value, stores it, then runs the row's rule on the
 * record. Rules may depend on fields read earlier, so the order of rows matters beyond the file
 * layout. A Reader carries the merge state and the file's legend count from field to field. Data
 * already stored stays in the record when a later field fails.
 */
#include "files/settings_block.h"

#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "files/settings_marks.h"

#include <algorithm>
#include <cstring>

namespace {

// The part of szFieldBuf each field read through it clears first.
constexpr size_t kFieldBufUse = 200;

// The legend entries the writer writes: nLegendLast + 1, never more than the record holds.
int legendEntriesToWrite(const SCHED& s) {
    // The clamp keeps the loop inside the record: nLegendLast 20 gives 14 + 1 = 15 entries, and
    // -1, an empty legend, gives 0.
    return std::clamp<int>(s.nLegendLast, -1, kLegendEntries - 1) + 1;
}

// ---- Writing ----

bool writeField(SCHED& s, const SettingField& f, int i, HFILE h) {
    switch (f.kind) {
    case SettingKind::Int: {
        int16_t value = 0;
        if (f.flags & kSetZero) {
            value = 0;
        } else if (f.ref.letter) {
            // Going through signed char gives the same number whether plain char is signed or not:
            // byte 0xE9 is written as -23, and the reader's mask with 0xFF turns -23 back into
            // 0xE9.
            value = static_cast<int16_t>(static_cast<signed char>(*f.ref.letter(s, i)));
        } else {
            // A reference, so the repairs below change the open chart as well as the file: a zoom
            // of 450 becomes 0 in both.
            int16_t& word = *f.ref.word(s, i);
            switch (f.writeRule) {
            case WriteRule::Zoom:
                if (word < 0 || word > 400) word = 0;
                break;
            case WriteRule::ColorNot99:
                if (word < 0) word = 99;
                break;
            case WriteRule::None:
            case WriteRule::LegendCount:
                break;
            }
            // The count must agree with the entries that follow it, so it comes from the same
            // clamped number as the loop. With nLegendLast 20 the file gets 14, and the record
            // keeps 20.
            value = f.writeRule == WriteRule::LegendCount
                        ? static_cast<int16_t>(legendEntriesToWrite(s) - 1)
                        : word;
        }
        return WriteIntField(value, h) >= 0;
    }
    case SettingKind::Long:
        return WriteLongField(0, h) >= 0;
    case SettingKind::Real: {
        const double value = f.ref.real     ? *f.ref.real(s, i)
                             : f.ref.single ? *f.ref.single(s, i)
                                            : 0.0;
        return WriteRealField(value, h) >= 0.0;
    }
    case SettingKind::Text: {
        if (f.constant) return WriteStringField(f.constant, f.writeMax, h) >= 0;
        const char* text = f.ref.text(s, i);
        // Limiting the length to the field size as well keeps a row with too large a writeMax from
        // reaching past the record's field.
        return WriteStringField(text, std::min(f.writeMax, f.fieldSize), h) >= 0;
    }
    }
    return false;
}

// ---- Reading ----

enum class Step { Next, Fail, Stop };

// State for reading one block. The legend head row sets legendCount and the entry loop uses it
// afterwards, so one Reader has to serve the whole block.
struct Reader {
    SCHED& s;
    HFILE h;
    bool merging;
    SettingTextReader readText;
    int legendCount = -1; // the count of legend entries the file holds, less one

    Step field(const SettingField& f, int i, bool store);
    Step rule(const SettingField& f, int i, bool store, int16_t* word, int16_t value);
    Step textRule(const SettingField& f, int i, bool store, char* text);
};

// Copies the full 60 bytes, terminator and padding included, so both buffers must be at least that
// long.
void copyFace(char* face, const char* from) {
    std::memcpy(face, from, 60);
}

// An empty face takes the chart font.
void fillFace(SCHED& s, char* face) {
    if (face[0] == '\0') copyFace(face, s.szChartFont);
}

// Reads one field, stores it and hands it to its rule. With store false the field is still
// consumed, to keep the file position in step, but number fields get no pointer into the record. A
// Text row without kSetFieldBuf ignores store and resolves its address regardless, so it must not
// be used for entries that can lie beyond the record.
Step Reader::field(const SettingField& f, int i, bool store) {
    const bool plain = (f.flags & (kSetPlain | kSetZero)) != 0;
    switch (f.kind) {
    case SettingKind::Int: {
        if (f.flags & kSetZero) {
            const int16_t value = ReadIntField(h);
            if (!bFieldReadOK) return Step::Fail;
            // A dropped value still reaches its rule, with a null word. Rules that test only the
            // word then do nothing, while those that test the value, such as Zoom and NotNegative,
            // still work.
            return rule(f, i, store, nullptr, value);
        }
        if (f.ref.letter) {
            char* letter = store ? f.ref.letter(s, i) : nullptr;
            const int16_t current =
                letter ? static_cast<int16_t>(static_cast<signed char>(*letter)) : 0;
            const int16_t value = ReadIntFieldKeep(h, current);
            if (!bFieldReadOK) return Step::Fail;
            if (letter) *letter = static_cast<char>(static_cast<uint8_t>(value & 0xFF));
            return Step::Next;
        }
        int16_t* word = store ? f.ref.word(s, i) : nullptr;
        const int16_t current = word ? *word : 0;
        const int16_t value = plain ? ReadIntField(h) : ReadIntFieldKeep(h, current);
        if (!bFieldReadOK) return Step::Fail;
        // Stored before the rule runs, because the rules correct the value in the record. A rule
        // that fails the block therefore leaves this field already changed.
        if (word) *word = value;
        return rule(f, i, store, word, value);
    }
    case SettingKind::Long:
        ReadLongField(h);
        return bFieldReadOK ? Step::Next : Step::Fail;
    case SettingKind::Real: {
        double* real = store && f.ref.real ? f.ref.real(s, i) : nullptr;
        float* single = store && f.ref.single ? f.ref.single(s, i) : nullptr;
        const double current = real ? *real : single ? static_cast<double>(*single) : 0.0;
        const double value = plain ? ReadRealField(h) : ReadRealFieldKeep(h, current);
        if (!bFieldReadOK) return Step::Fail;
        if (real) *real = value;
        if (single) *single = SaturateToFloat(value);
        return rule(f, i, store, nullptr, 0);
    }
    case SettingKind::Text: {
        if (f.flags & kSetFieldBuf) {
            // The rules copy fixed lengths of 13, 50 or 60 bytes out of this buffer; clearing it
            // first keeps remains of a longer earlier text out of the record.
            std::memset(szFieldBuf, 0, kFieldBufUse);
            if (ReadStringField(szFieldBuf, f.readMax, h) < 0) return Step::Fail;
            return textRule(f, i, store, nullptr);
        }
        char* text = f.ref.text(s, i);
        // Cleared whole, so that a text is terminated whatever its field held before.
        if (!merging) std::memset(text, 0, static_cast<size_t>(f.fieldSize));
        if (readText(text, f.readMax, h) < 0) return Step::Fail;
        return textRule(f, i, store, text);
    }
    }
    return Step::Fail;
}

Step Reader::rule(const SettingField& f, int i, bool store, int16_t* word, int16_t value) {
    (void)i;
    (void)store;
    switch (f.readRule) {
    case ReadRule::Zoom:
        // Tested before the menu is touched, so a bad zoom leaves the check marks as they were.
        if (value < 0) return Step::Fail;
        SetZoomCheckMarks(value);
        return Step::Next;
    case ReadRule::PageNumberMark:
        SetPageNumberCheckMark(s.bShowPageNumber != 0);
        return Step::Next;
    case ReadRule::ChartWidth:
        s.dPaperWidth = s.dChartWidth - 0.7;
        return Step::Next;
    case ReadRule::ChartHeight:
        if (s.dChartHeight < -1.0) return Step::Fail;
        s.dPaperHeight = s.dChartHeight - 0.7;
        return Step::Next;
    case ReadRule::BackColor:
        ApplyChartBackground(s);
        return Step::Next;
    case ReadRule::ZeroIsBlack:
        if (word && *word == 0) *word = nColorBlack;
        return Step::Next;
    case ReadRule::DefaultSize:
        if (word && *word < 6) *word = 14;
        return Step::Next;
    case ReadRule::HeadUnderline:
        if (value < 0 && word) {
            // The rule gets just the address of the word, so the heading level is worked out from
            // its place in aHeadFontAttr; the address of aHeadFontAttr[2] gives level 2. The
            // colour must have been read before this field, or it would overwrite the 0.
            const auto level = word - s.aHeadFontAttr.data();
            if (level >= 0 && level < 4) s.aHeadFontColor[static_cast<size_t>(level)] = 0;
        }
        return Step::Next;
    case ReadRule::CellAlign:
        if (word && (*word < 0 || *word > 2)) *word = 0;
        return Step::Next;
    case ReadRule::NotNegative:
        return value < 0 ? Step::Fail : Step::Next;
    case ReadRule::SymStyle3Size:
        if (word && *word < 3) *word = 12;
        return Step::Next;
    case ReadRule::LegendCount:
        // The unclamped count is kept for the entry loop, which must consume what the file holds.
        // A file count of 20 leaves nLegendLast at 14, yet 21 entries are read.
        legendCount = value;
        if (word) *word = static_cast<int16_t>(std::clamp<int>(value, -1, kLegendEntries - 1));
        return Step::Next;
    case ReadRule::LinesPerPage:
        if (word && *word < 2) {
            *word = 2;
            return Step::Fail;
        }
        return Step::Next;
    case ReadRule::LegendHeight:
        if (s.dLegendHeight < 0.0) {
            s.dLegendHeight = 0.0;
            return Step::Fail;
        }
        // Depends on dChartHeight being set already. At a chart height of 8, a legend of 0.05
        // becomes 0, one of 5 becomes 4, and one of 3 is kept.
        if (s.dLegendHeight < 0.1)
            s.dLegendHeight = 0.0;
        else if (s.dLegendHeight > s.dChartHeight / 2.0)
            s.dLegendHeight = s.dChartHeight / 2.0;
        return Step::Next;
    case ReadRule::HeadFreq:
        // Negative frequencies down to -9999 are valid here, unlike in HeadFreqTo200.
        if (word && (*word < -9999 || *word > 9999 || *word == 0)) *word = 1;
        return Step::Next;
    case ReadRule::HeadFreqTo200:
        if (word && (*word < 1 || *word > 200)) *word = 1;
        return Step::Next;
    case ReadRule::LegendFrame:
        if (word && *word < 0) {
            *word = 1;
            return Step::Stop;
        }
        return Step::Next;
    case ReadRule::LegendCols:
        if (word && *word < 0) {
            *word = 3;
            return Step::Stop;
        }
        if (word && *word == 0) *word = 3;
        return Step::Next;
    case ReadRule::LegendBackColor:
        if (word && *word < 0) {
            *word = 99;
            return Step::Stop;
        }
        return Step::Next;
    case ReadRule::NegativeIsOne:
        if (word && *word < 0) *word = 1;
        return Step::Next;
    case ReadRule::NegativeIsZero:
        if (word && *word < 0) *word = 0;
        return Step::Next;
    case ReadRule::PaperWidth:
        if (s.dPaperWidth < -1.0) s.dPaperWidth = s.dChartWidth - 0.5;
        return Step::Next;
    case ReadRule::PaperHeight:
        if (s.dPaperHeight < -1.0) s.dPaperHeight = s.dChartHeight - 0.5;
        return Step::Next;
    case ReadRule::Margins:
        // Attach this to the last margin read, since it checks the four together. At a chart width
        // of 8, a margin of 4.5 exceeds 4 and becomes 0.5, while 4 is kept.
        for (float* margin : {&s.fMarginTop, &s.fMarginBottom, &s.fMarginLeft, &s.fMarginRight}) {
            if (*margin == 0.0f || *margin > s.dChartWidth / 2.0) *margin = 0.5f;
        }
        return Step::Next;
    case ReadRule::None:
    case ReadRule::BeginMarker:
    case ReadRule::ChartFace:
    case ReadRule::Face:
    case ReadRule::HeadFace:
    case ReadRule::OutlineFile:
    case ReadRule::LetterByte:
    case ReadRule::LegendText:
        return Step::Next;
    }
    return Step::Next;
}

Step Reader::textRule(const SettingField& f, int i, bool store, char* text) {
    switch (f.readRule) {
    case ReadRule::BeginMarker:
        s.bLegendFrame = 1;
        return Step::Next;
    case ReadRule::ChartFace:
        if (text[0] == '\0') {
            std::memset(text, 0, 60);
            std::strcpy(text, "Modern");
        }
        // szChartFont must be set before the fills below, which copy from it. While merging it is
        // left alone, so empty faces take the open chart's font.
        if (!merging) copyFace(s.szChartFont, s.szTitleFont);
        // The title-line-1 and default faces came before the chart face.
        fillFace(s, s.szTitle1Font);
        fillFace(s, s.szDefaultFont);
        return Step::Next;
    case ReadRule::Face:
        fillFace(s, text);
        return Step::Next;
    case ReadRule::HeadFace: {
        char* face = f.ref.text(s, i);
        if (!merging) copyFace(face, szFieldBuf);
        // Runs while merging too: a heading face that is empty in the open chart still gets the
        // chart font.
        fillFace(s, face);
        return Step::Next;
    }
    case ReadRule::OutlineFile:
        if (store && !merging) std::memcpy(f.ref.text(s, i), szFieldBuf, 13);
        return Step::Next;
    case ReadRule::LegendText:
        if (store && !merging) std::memcpy(f.ref.text(s, i), szFieldBuf, 50);
        return Step::Next;
    default:
        return Step::Next;
    }
}

} // namespace

// Rows go out strictly in table order, head fields before entries. Without a current chart nothing
// is written and -1 is returned.
int16_t WriteSettingsFields(const SettingGroup* groups, int groupCount, HFILE h) {
    if (!lpSched) return -1;
    SCHED& s = *lpSched;
    for (int g = 0; g < groupCount; ++g) {
        const SettingGroup& group = groups[g];
        for (int r = 0; r < group.headCount; ++r)
            if (!writeField(s, group.head[r], 0, h)) return -1;
        const int entries =
            group.repeat == SettingRepeat::Legend ? legendEntriesToWrite(s) : group.count;
        for (int i = 0; i < entries; ++i)
            for (int r = 0; r < group.entryCount; ++r)
                if (!writeField(s, group.entry[r], i, h)) return -1;
    }
    return 0;
}

// Walks the groups in the order the writer uses. endedEarly is cleared before anything else, so
// the caller finds a defined value on failure too.
int16_t ReadSettingsFields(const SettingGroup* groups, int groupCount, SettingTextReader readText,
                           HFILE h, int16_t* endedEarly) {
    if (endedEarly) *endedEarly = 0;
    if (!lpSched) return -1;
    SCHED& s = *lpSched;
    Reader reader{s, h, bMergeChart != 0, readText};

    // While merging, the open chart keeps its legend count, whichever way the block ends.
    struct LegendGuard {
        SCHED& s;
        bool merging;
        int16_t kept;
        // A destructor covers the failing, early and normal returns alike. It is needed because
        // the count is a plain field, so reading it overwrites nLegendLast even while merging.
        ~LegendGuard() {
            if (merging) s.nLegendLast = kept;
        }
    } legendGuard{s, reader.merging, s.nLegendLast};

    for (int g = 0; g < groupCount; ++g) {
        const SettingGroup& group = groups[g];
        for (int r = 0; r < group.headCount; ++r) {
            const Step step = reader.field(group.head[r], 0, true);
            if (step == Step::Fail) return -1;
            // An early end counts as success, and the fields not reached keep what the record
            // held. This holds for head fields; in an entry the same step fails the block.
            if (step == Step::Stop) {
                if (endedEarly) *endedEarly = 1;
                return 0;
            }
        }
        int entries = group.count;
        // The Reader's count starts at -1, so a Legend group whose count has not been read yet has
        // no entries. The head row holding the count must come first.
        if (group.repeat == SettingRepeat::Legend)
            entries = reader.legendCount >= 0 ? reader.legendCount + 1 : 0;
        for (int i = 0; i < entries; ++i) {
            // Entries beyond those the record holds are read and dropped.
            const bool store = group.repeat != SettingRepeat::Legend || i < kLegendEntries;
            for (int r = 0; r < group.entryCount; ++r)
                if (reader.field(group.entry[r], i, store) != Step::Next) return -1;
        }
    }
    return 0;
}
