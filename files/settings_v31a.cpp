#include "files/settings_v31a.h"

#include "chartwin/page_geometry.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "files/settings_marks.h"
#include "files/settings_v31a_table.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLegendEntries = 15;
constexpr int kFaceBytes = 60;
// The part of szFieldBuf each field read through it clears first.
constexpr size_t kFieldBufUse = 200;

// The legend entries the writer writes: nLegendLast + 1, never more than the record holds.
int legendEntriesToWrite(const SCHED& s) { return std::clamp<int>(s.nLegendLast, -1, kLegendEntries - 1) + 1; }

// ---- Writing ----

bool writeField(SCHED& s, const V31Field& f, int i, HFILE h) {
    switch (f.kind) {
    case V31Kind::Int: {
        int16_t value = 0;
        if (f.flags & kV31Zero) {
            value = 0;
        } else if (f.ref.letter) {
            value = static_cast<int16_t>(static_cast<signed char>(*f.ref.letter(s, i)));
        } else {
            int16_t& word = *f.ref.word(s, i);
            switch (f.writeRule) {
            case V31Write::Zoom:
                if (word < 0 || word > 400) word = 0;
                break;
            case V31Write::ColorNot99:
                if (word < 0) word = 99;
                break;
            case V31Write::None:
            case V31Write::LegendCount: break;
            }
            value = f.writeRule == V31Write::LegendCount ? static_cast<int16_t>(legendEntriesToWrite(s) - 1) : word;
        }
        return WriteIntField(value, h) >= 0;
    }
    case V31Kind::Real: {
        const double value = f.ref.real ? *f.ref.real(s, i) : f.ref.single ? *f.ref.single(s, i) : 0.0;
        return WriteRealField(value, h) >= 0.0;
    }
    case V31Kind::Text: {
        if (f.constant) return WriteStringField(f.constant, f.writeMax, h) >= 0;
        // The writer's maximum cuts the text; a field without a terminator is read no
        // further than its size.
        return WriteStringField(f.ref.text(s, i), std::min(f.writeMax, f.fieldSize), h) >= 0;
    }
    }
    return false;
}

// ---- Reading ----

enum class Step { Next, Fail, Stop };

struct Reader {
    SCHED& s;
    HFILE h;
    bool merging;
    int legendCount = -1; // the file's last legend entry, as the file has it

    Step field(const V31Field& f, int i, bool store);
    Step rule(const V31Field& f, int16_t* word, int16_t value);
    Step textRule(const V31Field& f, int i, bool store, char* text);
};

void copyFace(char* face, const char* from) { std::memcpy(face, from, kFaceBytes); }

// An empty face takes the chart font.
void fillFace(SCHED& s, char* face) {
    if (face[0] == '\0') copyFace(face, s.szChartFont);
}

Step Reader::field(const V31Field& f, int i, bool store) {
    const bool plain = (f.flags & (kV31Plain | kV31Zero)) != 0;
    switch (f.kind) {
    case V31Kind::Int: {
        if (f.flags & kV31Zero) {
            const int16_t value = ReadIntField(h);
            if (!bFieldReadOK) return Step::Fail;
            return rule(f, nullptr, value);
        }
        if (f.ref.letter) {
            // The letter is a byte: its low 8 bits.
            char* letter = store ? f.ref.letter(s, i) : nullptr;
            const int16_t current = letter ? static_cast<int16_t>(static_cast<signed char>(*letter)) : 0;
            const int16_t value = ReadIntFieldKeep(h, current);
            if (!bFieldReadOK) return Step::Fail;
            if (letter) *letter = static_cast<char>(static_cast<uint8_t>(value & 0xFF));
            return Step::Next;
        }
        int16_t* word = store ? f.ref.word(s, i) : nullptr;
        const int16_t current = word ? *word : 0;
        const int16_t value = plain ? ReadIntField(h) : ReadIntFieldKeep(h, current);
        if (!bFieldReadOK) return Step::Fail;
        if (word) *word = value;
        return rule(f, word, value);
    }
    case V31Kind::Real: {
        double* real = store && f.ref.real ? f.ref.real(s, i) : nullptr;
        float* single = store && f.ref.single ? f.ref.single(s, i) : nullptr;
        const double current = real ? *real : single ? static_cast<double>(*single) : 0.0;
        const double value = ReadRealFieldKeep(h, current);
        if (!bFieldReadOK) return Step::Fail;
        if (real) *real = value;
        if (single) *single = SaturateToFloat(value);
        return rule(f, nullptr, 0);
    }
    case V31Kind::Text: {
        if (f.flags & kV31FieldBuf) {
            std::memset(szFieldBuf, 0, kFieldBufUse);
            if (ReadStringField(szFieldBuf, f.readMax, h) < 0) return Step::Fail;
            return textRule(f, i, store, nullptr);
        }
        char* text = f.ref.text(s, i);
        // Cleared whole, so that a text is terminated whatever its field held before.
        if (!merging) std::memset(text, 0, static_cast<size_t>(f.fieldSize));
        if (ReadStringFieldKeepOld(text, f.readMax, h) < 0) return Step::Fail;
        return textRule(f, i, store, text);
    }
    }
    return Step::Fail;
}

Step Reader::rule(const V31Field& f, int16_t* word, int16_t value) {
    switch (f.readRule) {
    case V31Read::Zoom:
        if (value < 0) return Step::Fail;
        SetZoomCheckMarks(value);
        return Step::Next;
    case V31Read::PageNumberMark: SetPageNumberCheckMark(s.bShowPageNumber != 0); return Step::Next;
    case V31Read::ChartWidth: s.dPaperWidth = s.dChartWidth - 0.7; return Step::Next;
    case V31Read::ChartHeight:
        if (s.dChartHeight < -1.0) return Step::Fail;
        s.dPaperHeight = s.dChartHeight - 0.7;
        return Step::Next;
    case V31Read::BackColor: ApplyChartBackground(s); return Step::Next;
    case V31Read::ZeroIsBlack:
        if (word && *word == 0) *word = nColorBlack;
        return Step::Next;
    case V31Read::DefaultSize:
        if (word && *word < 6) *word = 14;
        return Step::Next;
    case V31Read::HeadUnderline:
        if (value < 0 && word) {
            const auto level = word - s.aHeadFontAttr.data();
            if (level >= 0 && level < 4) s.aHeadFontColor[static_cast<size_t>(level)] = 0;
        }
        return Step::Next;
    case V31Read::NotNegative: return value < 0 ? Step::Fail : Step::Next;
    case V31Read::SymStyle3Size:
        if (word && *word < 3) *word = 12;
        return Step::Next;
    case V31Read::LegendCount:
        legendCount = value;
        if (word) *word = static_cast<int16_t>(std::clamp<int>(value, -1, kLegendEntries - 1));
        return Step::Next;
    case V31Read::LinesPerPage:
        if (word && *word < 2) {
            *word = 2;
            return Step::Fail;
        }
        return Step::Next;
    case V31Read::LegendHeight:
        if (s.dLegendHeight < 0.0) {
            s.dLegendHeight = 0.0;
            return Step::Fail;
        }
        if (s.dLegendHeight < 0.1) s.dLegendHeight = 0.0;
        else if (s.dLegendHeight > s.dChartHeight / 2.0) s.dLegendHeight = s.dChartHeight / 2.0;
        return Step::Next;
    case V31Read::HeadFreq:
        if (word && (*word < 1 || *word > 200)) *word = 1;
        return Step::Next;
    case V31Read::LegendFrame:
        if (word && *word < 0) {
            *word = 1;
            return Step::Stop;
        }
        return Step::Next;
    case V31Read::LegendCols:
        if (word && *word < 0) {
            *word = 3;
            return Step::Stop;
        }
        if (word && *word == 0) *word = 3;
        return Step::Next;
    case V31Read::LegendBackColor:
        if (word && *word < 0) {
            *word = 99;
            return Step::Stop;
        }
        return Step::Next;
    case V31Read::NegativeIsOne:
        if (word && *word < 0) *word = 1;
        return Step::Next;
    case V31Read::NegativeIsZero:
        if (word && *word < 0) *word = 0;
        return Step::Next;
    case V31Read::PaperWidth:
        if (s.dPaperWidth < -1.0) s.dPaperWidth = s.dChartWidth - 0.5;
        return Step::Next;
    case V31Read::PaperHeight:
        if (s.dPaperHeight < -1.0) s.dPaperHeight = s.dChartHeight - 0.5;
        return Step::Next;
    case V31Read::Margins:
        for (float* margin : {&s.fMarginTop, &s.fMarginBottom, &s.fMarginLeft, &s.fMarginRight})
            if (*margin == 0.0f || *margin > s.dChartWidth / 2.0) *margin = 0.5f;
        return Step::Next;
    case V31Read::None:
    case V31Read::ChartFace:
    case V31Read::Face:
    case V31Read::HeadFace:
    case V31Read::OutlineFile:
    case V31Read::LegendText: return Step::Next;
    }
    return Step::Next;
}

Step Reader::textRule(const V31Field& f, int i, bool store, char* text) {
    switch (f.readRule) {
    case V31Read::ChartFace:
        if (text[0] == '\0') {
            std::memset(text, 0, kFaceBytes);
            std::strcpy(text, "Modern");
        }
        if (!merging) {
            std::memset(s.szChartFont, 0, kFaceBytes);
            copyFace(s.szChartFont, s.szTitleFont);
        }
        // The title-line-1 and default faces came before the chart face.
        fillFace(s, s.szTitle1Font);
        fillFace(s, s.szDefaultFont);
        return Step::Next;
    case V31Read::Face: fillFace(s, text); return Step::Next;
    case V31Read::HeadFace: {
        char* face = f.ref.text(s, i);
        if (!merging) copyFace(face, szFieldBuf);
        fillFace(s, face);
        return Step::Next;
    }
    case V31Read::OutlineFile:
        if (store && !merging) std::memcpy(f.ref.text(s, i), szFieldBuf, 13);
        return Step::Next;
    case V31Read::LegendText:
        if (store && !merging) std::memcpy(f.ref.text(s, i), szFieldBuf, 50);
        return Step::Next;
    default: return Step::Next;
    }
}

} // namespace

int16_t WriteSettingsV31A(HFILE h) {
    RestorePageGeometry();
    if (!lpSched) return -1;
    SCHED& s = *lpSched;
    for (int g = 0; g < kV31GroupCount; ++g) {
        const V31Group& group = kV31Groups[g];
        for (int r = 0; r < group.headCount; ++r)
            if (!writeField(s, group.head[r], 0, h)) return -1;
        const int entries = group.repeat == V31Repeat::Legend ? legendEntriesToWrite(s) : group.count;
        for (int i = 0; i < entries; ++i)
            for (int r = 0; r < group.entryCount; ++r)
                if (!writeField(s, group.entry[r], i, h)) return -1;
    }
    return 0;
}

int16_t ReadSettingsV31A(HWND /*hwnd*/, HFILE h, int16_t* endedEarly) {
    if (endedEarly) *endedEarly = 0;
    if (!lpSched) return -1;
    SCHED& s = *lpSched;
    Reader reader{s, h, bMergeChart != 0};
    s.bLegendFrame = 1;

    // While merging, the open chart keeps its legend count, whichever way the block ends.
    struct LegendGuard {
        SCHED& s;
        bool merging;
        int16_t kept;
        ~LegendGuard() {
            if (merging) s.nLegendLast = kept;
        }
    } legendGuard{s, reader.merging, s.nLegendLast};

    for (int g = 0; g < kV31GroupCount; ++g) {
        const V31Group& group = kV31Groups[g];
        for (int r = 0; r < group.headCount; ++r) {
            const Step step = reader.field(group.head[r], 0, true);
            if (step == Step::Fail) return -1;
            if (step == Step::Stop) {
                if (endedEarly) *endedEarly = 1;
                return 0;
            }
        }
        int entries = group.count;
        if (group.repeat == V31Repeat::Legend) entries = reader.legendCount >= 0 ? reader.legendCount + 1 : 0;
        for (int i = 0; i < entries; ++i) {
            // Entries beyond those the record holds are read and dropped.
            const bool store = group.repeat != V31Repeat::Legend || i < kLegendEntries;
            for (int r = 0; r < group.entryCount; ++r)
                if (reader.field(group.entry[r], i, store) != Step::Next) return -1;
        }
    }
    return 0;
}
