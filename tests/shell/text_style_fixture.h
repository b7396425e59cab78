// A started program with one chart for the text-style tests: free-form texts added to
// the chart, the chart record compared whole, and the style transfer fields set.
#pragma once

#include "chartwin/chart_modes.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "render/style_transfer.h"
#include "shell/button_bar.h"
#include "tests/shell/program_fixture.h"

#include <cstring>
#include <memory>
#include <string>

namespace kit {

class TextStyleTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        chart = ActiveChart();
        ASSERT_TRUE(chart);
        bDefaultStyleMode = 0;
        bReplaceDefaultSize = 0;
        nCurStyleAlign = 0;
        nCurStyleColor = 99;
        nActiveFreeText = -1;
        nSelHeadSide = nSelHeadColumn = -1;
        rcEditedFreeText = RECT{0, 0, 0, 0};
    }

public:
    SCHED& S() { return Chart(chart); }
    // Free-form texts 0..last, each with a face, size 12 and one line of 5 characters.
    void FreeTexts(int last) {
        SCHED& s = S();
        while (s.dwBytesFreeTexts / static_cast<int32_t>(sizeof(FREETEXTOBJ)) <= last) ASSERT_TRUE(GrowFreeTexts());
        LockFreeTexts();
        for (int k = s.nFreeTextLast + 1; k <= last; ++k) {
            FREETEXTOBJ& t = s.lpFreeTexts[k];
            std::memset(&t, 0, sizeof t);
            std::strcpy(t.szFTFont, "Arial");
            t.nFTFontSize = 12;
            t.nFTLastTextLine = 0;
            t.aFTLineLen[0] = 5;
            t.nFTPage = -1;
        }
        s.nFreeTextLast = static_cast<int16_t>(last);
    }
    FREETEXTOBJ& Text(int k) {
        LockFreeTexts();
        return S().lpFreeTexts[k];
    }
    // A byte copy of the record, to compare whole later.
    std::unique_ptr<SCHED> Copy() {
        auto c = std::make_unique<SCHED>();
        std::memcpy(static_cast<void*>(c.get()), &S(), sizeof(SCHED));
        return c;
    }
    static bool Same(const SCHED& a, const SCHED& b) { return std::memcmp(&a, &b, sizeof(SCHED)) == 0; }
    static std::string Face(const char* field) { return std::string(field, strnlen(field, 60)); }
    static void SetFace(char* field, const char* face) {
        std::memset(field, 0, 60);
        std::strncpy(field, face, 59);
    }
    void Transfer(const char* face, int size, int bold, int italic, int underline, int colour) {
        std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
        std::strcpy(szCurStyleFace, face);
        CurStyleSize() = int16_t(size);
        CurStyleBold() = int16_t(bold);
        CurStyleItalic() = int16_t(italic);
        CurStyleUnderline() = int16_t(underline);
        nCurStyleColor = int16_t(colour);
    }
    void Select(int kind) { S().nSelKind = int16_t(kind); }

    HWND chart;
};

} // namespace kit
