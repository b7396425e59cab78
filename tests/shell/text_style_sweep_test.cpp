// Every text-style command, the Font dialog and both size dialogs (OK and Cancel) over
// hostile chart states: stale and damaged selections, counts and sizes, faces without a
// terminator, an empty printer face list. Nothing may crash or write outside its field
// (the sanitizer build runs the same sweep).
#include "tests/shell/text_style_fixture.h"

#include "core/font_tables.h"
#include "render/font_lists.h"
#include "shell/commands.h"
#include "shell/size_dialog.h"

#include <functional>

namespace {

using kit::TextStyleTest;

// One damaged chart state: what goes into the failure trace, and apply writes the bad values
// straight into the chart record and the selection globals, bypassing the commands.
struct Hostile {
    const char* what;
    std::function<void(TextStyleTest&, SCHED&)> apply;
};

// Writes exactly 60 bytes and no terminating zero, so the field passed in must have room for all
// 60.
void fill60(char* face) { std::memset(face, 'W', 60); }

// Order matters: the sweep applies these one after another to the same chart, and a state sets
// only the fields it names, so values left by earlier entries carry over unless something
// overwrites them.
const Hostile kStates[] = {
    {"a heading side and column outside the ten",
     [](TextStyleTest&, SCHED& s) {
         s.nSelKind = SEL_COLHEADING;
         nSelHeadSide = 4;
         nSelHeadColumn = 9;
     }},
    {"a free-form text past the last object",
     [](TextStyleTest& t, SCHED& s) {
         t.FreeTexts(2);
         s.nSelKind = SEL_FREETEXT;
         nActiveFreeText = 40;
     }},
    {"sixty text lines",
     [](TextStyleTest& t, SCHED& s) {
         t.FreeTexts(2);
         // Only the stored line index is raised to 60; no text is added to back it.
         t.Text(0).nFTLastTextLine = 60;
         s.nSelKind = SEL_FREETEXT;
         nActiveFreeText = 0;
     }},
    {"no selected line", [](TextStyleTest&, SCHED& s) { s.nSelKind = SEL_LINE, s.Select_LineNo = -1; }},
    {"a line past the chart", [](TextStyleTest&, SCHED& s) { s.nSelKind = SEL_LINE, s.Select_LineNo = 9000; }},
    {"sixty selected lines",
     [](TextStyleTest&, SCHED& s) {
         s.nSelKind = SEL_LINE;
         s.Select_LineNo = 1;
         s.nSelLineLast = 60;
         s.aSelLines.fill(3);
     }},
    {"a symbol position of 200",
     [](TextStyleTest&, SCHED& s) {
         s.nSelKind = SEL_SYMBOL;
         s.Select_LineNo = 2;
         s.nSelSymbol = 200;
         // The list length stays small here, so the bad values are the symbol positions of 200 and
         // not the number of entries.
         s.nSelSymLast = 3;
         s.aSelSymLine.fill(2);
         s.aSelSymIndex.fill(200);
     }},
    {"symbol map entries of -1",
     [](TextStyleTest&, SCHED& s) {
         LockChartBlocks();
         s.lpSymMap[2].aSymbolNo.fill(-1);
         s.lpTaskLines[2].nLastSym = 5;
         s.nSelKind = SEL_SYMBOL;
         s.Select_LineNo = 2;
         s.nSelSymbol = 0;
         s.nSelSymLast = 1;
         s.aSelSymLine.fill(2);
         s.aSelSymIndex.fill(1);
     }},
    {"an underline of 5 and odd sizes and colours",
     [](TextStyleTest&, SCHED& s) {
         CurStyleUnderline() = 5;
         s.aTitleLineSize[0] = 0;
         s.aTitleLineColor[0] = 25;
         s.nLineTextSize = -5;
         s.nLegendFontSize = 999;
         s.nLegendFontColor = -3;
         LockChartBlocks();
         s.lpTaskLines[1].nTextSize = 999;
         s.lpTaskLines[1].nTextColor = -3;
         s.nSelKind = SEL_TITLE1;
     }},
    {"faces of sixty bytes without a terminator",
     [](TextStyleTest& t, SCHED& s) {
         fill60(s.aLeftCols[1].szColFont);
         t.FreeTexts(0);
         fill60(t.Text(0).szFTFont);
         fill60(s.szLineFont);
         s.nSelKind = SEL_COLHEADING;
         nSelHeadSide = 0;
         nSelHeadColumn = 1;
         nActiveFreeText = 0;
     }},
};

// The dialog a command shows in a state, or "".
std::string dialogOf(UINT id, int kind) {
    // The selection kind matters only for this command; the tests below go by the command id
    // alone.
    if (id == CMD_TEXTSTYLE) {
        if (kind == SEL_LINE) return "SIZESET";
        if (kind == SEL_SYMBOL) return "SIZESET2";
        return kind >= 1 ? "FONTDLG" : "";
    }
    // The range test relies on the ids from CMD_DEFSTYLECHART to CMD_DEFSTYLESYMMARK being
    // consecutive, with no command among them that opens another dialog.
    if (id >= CMD_DEFSTYLECHART && id <= CMD_DEFSTYLESYMMARK) return "FONTDLG";
    if (id == CMD_DEFSTYLEFREETEXT) return "FONTDLG";
    if (id == CMD_FREETEXTOPTIONS) return "FREETEXT";
    return "";
}

kit::DialogScript answer(const std::string& name, bool ok) {
    kit::DialogScript d;
    if (name == "FONTDLG") return ok ? d.Ok() : d.Cancel();
    if (name == "FREETEXT") return ok ? d.Ok() : d.Cancel();
    // Both size dialogs get a size and the bold box changed before closing, so Cancel has pending
    // edits to drop and OK has some to apply.
    d.Select(kSizeList, 0).Check(kSizeBold);
    if (name == "SIZESET") d.Focus(kSizeColourList);
    return d.Click(ok ? kSizeOk : kSizeCancel);
}

// A command added here that opens a dialog also needs a branch in dialogOf, or the sweep will run
// it with no dialog expected.
const UINT kCommands[] = {CMD_TEXTSTYLE,      CMD_DEFSTYLECHART,    CMD_DEFSTYLECOLUMN,  CMD_DEFSTYLELEGEND,
                          CMD_DEFSTYLESYMTEXT, CMD_DEFSTYLESYMMARK, CMD_DEFSTYLEFREETEXT, CMD_FREETEXTOPTIONS,
                          CMD_BOLD,           CMD_ITALIC,           7074,                7075,
                          CMD_FONTNAME,       CMD_FONTSIZE,         CMD_ALIGNLEFT,       CMD_ALIGNCENTER,
                          CMD_ALIGNRIGHT};

TEST_F(TextStyleTest, EveryCommandOverHostileStates) {
    kit::ChartBuilder().Lines(9);
    kit::ChartBuilder().Symbol(2);
    for (const Hostile& h : kStates) {
        for (UINT id : kCommands) {
            for (bool ok : {true, false}) {
                SCOPED_TRACE(std::string(h.what) + ", command " + std::to_string(id) + (ok ? ", OK" : ", Cancel"));
                // Applied again before each command, because the previous one may have changed the
                // fields. With 10 states, 17 commands and two answers this runs 340 times.
                h.apply(*this, S());
                // Must follow apply, which sets the selection kind that decides the dialog for
                // CMD_TEXTSTYLE.
                const std::string name = dialogOf(id, S().nSelKind);
                // The answer has to be queued before the command runs, since the dialog opens
                // inside Command.
                if (!name.empty()) kit::ExpectDialog(name, answer(name, ok));
                Command(id);
                kit::VerifyNoPendingDialogs();
                // Both flags must be back to 0 after each command, whether its dialog ended with
                // OK or Cancel.
                EXPECT_EQ(0, bDefaultStyleMode);
                EXPECT_EQ(0, bFontFacesLocked);
            }
        }
    }
}

TEST_F(TextStyleTest, AnEmptyPrinterFaceListOpensEveryDialog) {
    kit::ChartBuilder().Lines(9);
    const int16_t last = nPrinterLastFace;
    // The variable holds the last index, not a count, so -1 means no faces and 0 would still mean
    // one.
    nPrinterLastFace = -1;
    for (int kind : {int(SEL_TITLE1), int(SEL_LINE)}) {
        S().nSelKind = int16_t(kind);
        S().Select_LineNo = 1;
        const std::string name = kind == SEL_LINE ? "SIZESET" : "FONTDLG";
        kit::ExpectDialog(name, name == "SIZESET" ? kit::DialogScript().Click(kSizeOk) : kit::DialogScript().Ok());
        Command(CMD_TEXTSTYLE);
    }
    for (UINT id : {CMD_BOLD, CMD_FONTSIZE, CMD_FONTNAME}) Command(id);
    nPrinterLastFace = last;
}

} // namespace
