// File > Preferences through the running program: the paths of Korbo.Ini, the three
// chart settings, and what the command redraws and marks afterwards.
#include "tests/shell/program_fixture.h"

#include "platform/controls.h"
#include "platform/profile.h"
#include "render/invalidate.h"
#include "shell/commands.h"
#include "shell/preferences_dialog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using kit::ProgramTest;

// Reads one key back from Korbo.Ini. An absent key comes back as a marker text, so it cannot be
// mistaken for one stored with empty text.
std::string iniKey(const char* key) {
    char text[400] = {};
    GetPrivateProfileString("Korbo 4.0", key, "<missing>", text, sizeof text, "Korbo.Ini");
    return text;
}

// Reads in binary mode, so that a comparison covers line endings too; a file that cannot be opened
// gives an empty string.
std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(ProgramTest, PreferencesShowTheirDefaultsAndWriteWhatHoldsText) {
    WritePrivateProfileString("Korbo 4.0", "charts", "c:\\old\\charts", "Korbo.Ini");
    ASSERT_TRUE(Start());
    lstrcpyn(szChartsDir, "c:\\old\\charts", 256);
    // 199 characters in total (3 + 196), which must reach both the file and the variable uncut.
    const std::string longPath = "c:\\" + std::string(196, 'g');
    kit::ExpectDialog("PREFS", kit::DialogScript()
                                   .ExpectText(kPrefsTemplates, "c:\\korbo\\template")
                                   .ExpectText(kPrefsHolidays, "c:\\korbo\\holidays.txt")
                                   .ExpectText(kPrefsCharts, "c:\\old\\charts")
                                   .SetText(kPrefsCharts, "")
                                   .SetText(kPrefsGraphics, longPath)
                                   .Ok());
    Command(CMD_PREFERENCES);
    // The templates field was not touched, yet its default is written, since the field holds text.
    EXPECT_EQ("c:\\korbo\\template", iniKey("templates"));
    EXPECT_STREQ("c:\\korbo\\template", szTemplatesDir);
    // The emptied field is skipped, so neither the key nor the variable loses the old folder.
    EXPECT_EQ("c:\\old\\charts", iniKey("charts"));
    EXPECT_STREQ("c:\\old\\charts", szChartsDir);
    EXPECT_EQ(longPath, iniKey("graphics"));
    EXPECT_EQ(longPath, std::string(szGraphicsDir));
    EXPECT_EQ("c:\\korbo\\holidays.txt", iniKey("holidays"));
}

TEST_F(ProgramTest, PreferencesMapTheRadioButtonsToTheChartsValues) {
    ASSERT_TRUE(Start());
    // A 0 in a click column leaves that group alone. Spacing is stored as 1 normal, 2 closer, 3
    // closest and 4 further, weight as -1 lighter to 2 thickest. The first row holds values
    // without a button, 7 and 5: the normal buttons are shown checked, and OK stores 1 and 0 even
    // though nothing was clicked.
    const struct {
        int16_t spacingBefore, weightBefore;
        int shownSpacing, shownWeight;  // the buttons checked on opening
        int clickSpacing, clickWeight;
        int16_t spacing, weight;
    } cases[] = {
        {7, 5, kPrefsNormalSpacing, kPrefsNormalWeight, 0, 0, 1, 0},
        {1, 0, kPrefsNormalSpacing, kPrefsNormalWeight, kPrefsClosest, kPrefsLighter, 3, -1},
        {3, -1, kPrefsClosest, kPrefsLighter, kPrefsCloser, kPrefsNormalWeight, 2, 0},
        {2, 0, kPrefsCloser, kPrefsNormalWeight, kPrefsFurther, kPrefsThicker, 4, 1},
        {4, 1, kPrefsFurther, kPrefsThicker, kPrefsNormalSpacing, kPrefsThickest, 1, 2},
        {1, 2, kPrefsNormalSpacing, kPrefsThickest, 0, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCHED& s = Chart(ActiveChart());
        // Both values are set anew for each row, so no row depends on what the one before stored.
        s.nLabelSpacing = c.spacingBefore;
        s.nLineWeight = c.weightBefore;
        kit::DialogScript script;
        script.ExpectChecked(c.shownSpacing, BST_CHECKED).ExpectChecked(c.shownWeight, BST_CHECKED);
        if (c.clickSpacing) script.Check(c.clickSpacing);
        if (c.clickWeight) script.Check(c.clickWeight);
        kit::ExpectDialog("PREFS", script.Ok());
        Command(CMD_PREFERENCES);
        EXPECT_EQ(c.spacing, Chart(ActiveChart()).nLabelSpacing) << c.spacingBefore;
        EXPECT_EQ(c.weight, Chart(ActiveChart()).nLineWeight) << c.weightBefore;
    }
}

TEST_F(ProgramTest, PreferencesCancelWritesNothing) {
    WritePrivateProfileString("Korbo 4.0", "charts", "c:\\keep", "Korbo.Ini");
    ASSERT_TRUE(Start());
    // Taken after the start, so anything startup writes is in both copies.
    const std::string before = fileBytes(ProfileFilePath("Korbo.Ini"));
    SCHED& s = Chart(ActiveChart());
    s.bModified = 0;
    const int16_t spacing = s.nLabelSpacing;
    // The font size box is flipped from its present state, so there is a change for Cancel to
    // discard whichever way it starts.
    kit::ExpectDialog("PREFS", kit::DialogScript()
                                   .SetText(kPrefsCharts, "c:\\elsewhere")
                                   .Check(kPrefsFurther)
                                   .Check(kPrefsFontSize31, s.bFontSize31 ? BST_UNCHECKED : BST_CHECKED)
                                   .Cancel());
    Command(CMD_PREFERENCES);
    EXPECT_EQ(before, fileBytes(ProfileFilePath("Korbo.Ini")));
    EXPECT_EQ(spacing, Chart(ActiveChart()).nLabelSpacing);
    EXPECT_EQ(0, Chart(ActiveChart()).bModified);
}

TEST_F(ProgramTest, PreferencesRedrawForWhatTheScreenShowsAndMarkTheLineWeight) {
    ASSERT_TRUE(Start());
    // A different line weight marks the chart as modified without redrawing it, while font sizes
    // and spacing do both. A control of 0 leaves only the import folder to change, which does
    // neither.
    const struct {
        const char* what;
        int control;
        bool modified, redrawn;
    } cases[] = {
        {"font sizes", kPrefsFontSize31, true, true},
        {"distance", kPrefsCloser, true, true},
        {"line weight", kPrefsThickest, true, false},
        {"folders only", 0, false, false},
    };
    for (const auto& c : cases) {
        SCHED& s = Chart(ActiveChart());
        s.bModified = 0;
        // These starting values differ from what the controls select, so each click is a real
        // change.
        s.bFontSize31 = 0;
        s.nLabelSpacing = 1;
        s.nLineWeight = 0;
        kit::DialogScript script;
        if (c.control) script.Check(c.control);
        script.SetText(kPrefsImport, "c:\\imports");
        kit::ExpectDialog("PREFS", script.Ok());
        // Zeroed last, so only invalidations made by the command are counted.
        nChartInvalidations = 0;
        Command(CMD_PREFERENCES);
        EXPECT_EQ(c.modified ? 1 : 0, Chart(ActiveChart()).bModified) << c.what;
        EXPECT_EQ(c.redrawn, nChartInvalidations > 0) << c.what;
    }
}

} // namespace
