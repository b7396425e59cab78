/*
 * Reads the settings of two older block layouts from an open file into the current chart. Both
 * entry points call readBlock, which walks kV30Groups in order, passes over groups and rows
 * without the layout's bit, and hands the others to Reader. Reader takes one field from the file,
 * stores it, applies the row's rule and returns a Step that goes on or ends the block. Values are
 * stored as they arrive, so a block that ends early leaves the earlier fields changed. Several
 * rules lean on fields read before them, so the row order matters.
 */
#include "files/settings_v30.h"

#include "core/current_chart.h"
#include "core/palette.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/old_color.h"
#include "files/settings_marks.h"
#include "files/settings_v30_table.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "render/device_colors.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLegendEntries = 15;
// Includes the terminating zero, so a name has at most 59 characters. Faces are copied whole at
// this size, so each face field must have room for it.
constexpr int kFaceBytes = 60;
// The part of szFieldBuf a field read through it clears first.
constexpr size_t kFieldBufUse = 200;

enum class Step {
    Next,
    Fail,   // the block ends with -1
    End,    // the block ends early with 0
    EndOne, // the block ends with 1 (a month name of the second block)
};

// Clearing first and copying at most 59 characters keeps the last byte zero, which strncpy alone
// would not ensure for a long name.
void setFace(char* face, const char* text) {
    std::memset(face, 0, kFaceBytes);
    std::strncpy(face, text, kFaceBytes - 1);
}

// An empty face takes the chart font.
void fillFace(SCHED& s, char* face) {
    // Uses the chart font as it stands at this moment, so the chart font must be set before the
    // faces that fall back on it.
    if (face[0] == '\0') std::memcpy(face, s.szChartFont, kFaceBytes);
}

// Replaces the background brush of the window's class by a solid brush of the colour
// and deletes the brush replaced.
void replaceClassBrush(HWND hwnd, int16_t color) {
    if (!hwnd || !IsWindow(hwnd)) return;
    const HBRUSH brush = CreateSolidBrush(PaletteRGB(color));
    // The new brush goes in before the old one is deleted, so the class never refers to a deleted
    // brush. A previous value of 0 means there is nothing to delete.
    const DWORD old = SetClassWord(hwnd, GCW_HBRBACKGROUND, brush);
    if (old) DeleteObject(HGDIOBJ(static_cast<uint32_t>(old)));
}

// The chart's background colour and the class brushes of its windows, which every open
// chart shares. Nothing while the program is still starting.
void applyBackground(SCHED& s) {
    if (bStartupState) return;
    // Colours 0 to 18 are kept; -1 or 19 becomes white, as does every colour when the device has
    // fewer than three.
    if (s.nBackColor < 0 || s.nBackColor > 18 || nDeviceColors < 3) s.nBackColor = nColorWhite;
    replaceClassBrush(s.hwndChart, s.nBackColor);
    if (s.hwndMainPane) replaceClassBrush(s.hwndMainPane, s.nBackColor);
}

struct Reader {
    SCHED& s;
    HFILE h;
    uint8_t block;
    // Starts at -1, so the legend groups read no entries unless a count row has come first. A
    // count of 0 means one entry.
    int legendCount = -1; // the last legend entry of the file

    Step field(const V30Field& f, int i, bool store);
    Step number(const V30Field& f, int i, bool store);
    Step text(const V30Field& f, int i, bool store);
};

Step Reader::field(const V30Field& f, int i, bool store) {
    switch (f.kind) {
    case V30Kind::Text:
    case V30Kind::HeadFace:
    case V30Kind::Spare:
        return text(f, i, store);
    default:
        return number(f, i, store);
    }
}

Step Reader::number(const V30Field& f, int i, bool store) {
    if (f.kind == V30Kind::Skip) {
        // The value is dropped, but it must still be read to bring the file to the next field.
        ReadIntField(h);
        return Step::Next;
    }
    if (f.kind == V30Kind::Real || f.kind == V30Kind::Single) {
        const double value = ReadRealField(h);
        const bool read = bFieldReadOK != 0;
        double* real = f.ref.real ? f.ref.real(s, i) : nullptr;
        float* single = f.ref.single ? f.ref.single(s, i) : nullptr;
        switch (f.rule) {
        // For a chart 10.0 wide, a failed read or a value such as -2.0 gives a paper width of 9.5
        // and ends the block with 0, not as a failure. This replaces the 9.3 that the chart-width
        // rule set beforehand.
        case V30Rule::PaperWidth:
            // A missing value is no paper size either.
            s.dPaperWidth = read && value >= -1.0 ? value : s.dChartWidth - 0.5;
            return read && value >= -1.0 ? Step::Next : Step::End;
        case V30Rule::PaperHeight:
            s.dPaperHeight = read && value >= -1.0 ? value : s.dChartHeight - 0.5;
            return read && value >= -1.0 ? Step::Next : Step::End;
        default:
            break;
        }
        if (real) *real = value;
        if (single) *single = SaturateToFloat(value);
        switch (f.rule) {
        case V30Rule::ChartWidth:
            if (s.dChartWidth < -1.0) return Step::Fail;
            s.dPaperWidth = s.dChartWidth - 0.7;
            return Step::Next;
        case V30Rule::ChartHeight:
            if (s.dChartHeight < -1.0) return Step::Fail;
            s.dPaperHeight = s.dChartHeight - 0.7;
            return Step::Next;
        case V30Rule::NotBelowMinusOne:
            return value < -1.0 ? Step::Fail : Step::Next;
        case V30Rule::LegendHeight:
            // Needs the chart height already read. With a height of 8.0, a legend of 5.0 is cut to
            // 4.0 and one of 0.05 becomes 0; a negative one is stored as 0 before the block fails.
            if (s.dLegendHeight < 0.0) {
                s.dLegendHeight = 0.0;
                return Step::Fail;
            }
            if (s.dLegendHeight < 0.1)
                s.dLegendHeight = 0.0;
            else if (s.dLegendHeight > s.dChartHeight / 2.0)
                s.dLegendHeight = s.dChartHeight / 2.0;
            return Step::Next;
        default:
            return Step::Next;
        }
    }

    const int16_t value = f.kind == V30Kind::Color ? ReadOldColorIndex(h) : ReadIntField(h);
    if (f.ref.letter) {
        // Only the low byte is kept, so 321 is stored as 65, and no rule is applied to a letter.
        if (store) *f.ref.letter(s, i) = static_cast<char>(static_cast<uint8_t>(value & 0xFF));
        return Step::Next;
    }
    // Entries past those the record holds are read and dropped, but still end the block
    // where a stored value would.
    int16_t scratch = 0;
    int16_t& word = store && f.ref.word ? *f.ref.word(s, i) : scratch;
    word = value;
    switch (f.rule) {
    case V30Rule::Zoom:
        if (value < 0) return Step::Fail;
        SetZoomCheckMarks(value);
        return Step::Next;
    case V30Rule::PageSwitch:
        return value < -1 ? Step::Fail : Step::Next;
    case V30Rule::PageSwitchLast:
        if (value < -1) return Step::Fail;
        SetPageNumberCheckMark(s.bShowPageNumber != 0);
        return Step::Next;
    case V30Rule::AllEntries:
        // The file holds one value for all 16 entries, so it is spread over them whatever i is.
        for (int k = 0; k < 16; ++k)
            *f.ref.word(s, k) = value;
        return Step::Next;
    case V30Rule::BackColor:
        applyBackground(s);
        return Step::Next;
    case V30Rule::NonPositiveIsBlack:
        if (word <= 0) word = nColorBlack;
        return Step::Next;
    case V30Rule::ZeroIsBlack:
        if (word == 0) word = nColorBlack;
        return Step::Next;
    case V30Rule::NegativeFails:
        return value < 0 ? Step::Fail : Step::Next;
    case V30Rule::BlackOrFail:
        if (value < 0) return Step::Fail;
        if (word == 0) word = nColorBlack;
        return Step::Next;
    case V30Rule::HeadUnderline:
        if (value < 0) s.aHeadFontColor[static_cast<size_t>(f.level)] = 0;
        return Step::Next;
    case V30Rule::LegendCount:
        legendCount = value;
        // The chart gets a count limited to -1..14, while legendCount keeps the file's own. With
        // 20 in the file, 21 entries are read to stay in step and the first 15 are stored.
        word = static_cast<int16_t>(std::clamp<int>(value, -1, kLegendEntries - 1));
        return Step::Next;
    case V30Rule::LinesPerPage:
        if (value < 2) {
            // The least allowed value is stored before failing, so the chart is not left with
            // fewer than two lines per page.
            word = 2;
            return Step::Fail;
        }
        return Step::Next;
    case V30Rule::Ends:
        return value < 0 ? Step::End : Step::Next;
    case V30Rule::HeadFreq:
        if (value <= 0 || value > 200) word = 1;
        return Step::Next;
    case V30Rule::LegendFrame:
    case V30Rule::NegativeIsOneEnds:
        if (value < 0) {
            word = 1;
            return Step::End;
        }
        return Step::Next;
    case V30Rule::LegendCols:
        if (value < 0) {
            word = 3;
            return Step::End;
        }
        if (value == 0) word = 3;
        return Step::Next;
    case V30Rule::LegendBackColor:
        if (value < 0) {
            word = 99;
            return Step::End;
        }
        return Step::Next;
    case V30Rule::NegativeIsOne:
        if (value < 0) word = 1;
        return Step::Next;
    case V30Rule::NegativeIsZeroEnds:
        if (value < 0) {
            word = 0;
            return Step::End;
        }
        return Step::Next;
    default:
        return Step::Next;
    }
}

Step Reader::text(const V30Field& f, int i, bool store) {
    if (f.kind == V30Kind::Spare || !store) {
        std::memset(szFieldBuf, 0, kFieldBufUse);
        const int16_t n = ReadStringField(szFieldBuf, f.max, h);
        if (f.rule == V30Rule::Name) return Step::Next;
        if (f.rule == V30Rule::MonthName) return n < 0 ? Step::EndOne : Step::Next;
        return n < 0 ? Step::Fail : Step::Next;
    }
    if (f.kind == V30Kind::HeadFace) {
        std::memset(szFieldBuf, 0, kFieldBufUse);
        if (ReadStringField(szFieldBuf, f.max, h) < 0) return Step::Fail;
        char* face = f.ref.text(s, i);
        // Reading goes through the buffer, so a failed read leaves the old face in place; an empty
        // name takes the chart font.
        std::memcpy(face, szFieldBuf[0] ? szFieldBuf : s.szChartFont, kFaceBytes);
        return Step::Next;
    }

    char* field = f.ref.text(s, i);
    // Cleared whole, so that a text is terminated whatever its field held before.
    std::memset(field, 0, static_cast<size_t>(f.fieldSize));
    const int16_t n = ReadStringField(field, f.max, h);
    switch (f.rule) {
    case V30Rule::Name:
        return Step::Next;
    case V30Rule::MonthName:
        return n < 0 ? Step::EndOne : Step::Next;
    default:
        break;
    }
    if (n < 0) return Step::Fail;
    switch (f.rule) {
    case V30Rule::Face:
        fillFace(s, field);
        break;
    case V30Rule::ChartFaceV30:
        if (field[0] == '\0') {
            setFace(field, "Modern");
            setFace(s.szChartFont, "Modern");
        }
        break;
    case V30Rule::ChartFaceV30B:
        if (field[0] == '\0') setFace(field, "Modern");
        // The chart font is set first because both fills below copy from it.
        std::memcpy(s.szChartFont, field, kFaceBytes);
        // The title-line-1 and default faces came before the chart face.
        fillFace(s, s.szTitle1Font);
        fillFace(s, s.szDefaultFont);
        break;
    default:
        break;
    }
    return Step::Next;
}

int16_t readBlock(uint8_t block, HFILE h) {
    if (!lpSched) return -1;
    SCHED& s = *lpSched;
    Reader reader{s, h, block};
    // Set before any field is read, so the frame stays on if the block ends before its row.
    s.bLegendFrame = 1;

    auto result = [](Step step) -> int16_t {
        // Next and End both give 0, so the caller cannot tell a complete block from one that ended
        // early.
        return step == Step::Fail ? -1 : step == Step::EndOne ? 1 : 0;
    };
    for (int g = 0; g < kV30GroupCount; ++g) {
        const V30Group& group = kV30Groups[g];
        if (!(group.blocks & block)) continue;
        for (int r = 0; r < group.headCount; ++r) {
            if (!(group.head[r].blocks & block)) continue;
            const Step step = reader.field(group.head[r], 0, true);
            if (step != Step::Next) return result(step);
        }
        int entries = group.count;
        // The legend count is the index of the last entry, hence the + 1: 4 gives entries 0 to 4,
        // and a negative count gives none.
        if (group.repeat == V30Repeat::Legend)
            entries = reader.legendCount >= 0 ? reader.legendCount + 1 : 0;
        for (int i = 0; i < entries; ++i) {
            const bool store = group.repeat != V30Repeat::Legend || i < kLegendEntries;
            for (int r = 0; r < group.entryCount; ++r) {
                if (!(group.entry[r].blocks & block)) continue;
                const Step step = reader.field(group.entry[r], i, store);
                if (step != Step::Next) return result(step);
            }
        }
    }
    return 0;
}

} // namespace

int16_t ReadSettingsV30(HWND /*hwnd*/, HFILE h) {
    return readBlock(kBlockV30, h);
}

int16_t ReadTemplateV30B(HWND /*hwnd*/, HFILE h) {
    return readBlock(kBlockV30B, h);
}
