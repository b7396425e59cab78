// The rows of the settings blocks that KV400 and KV31A share, group by group, for their
// tables (files/settings_table.h, files/settings_v31a_table.h). The vertical-grid rows
// serve nine units: KV31A's table repeats them for the first six.
#pragma once

#include "files/settings_fields.h"

namespace settingrows {

extern const SettingField kConnEntry[6];     // connector palette, per entry
extern const SettingField kSymEntry[15];     // symbol palette, per entry
extern const SettingField kSwitches[8];      // page and calendar switches
extern const SettingField kFrameColors[15];  // frame, colours and calendar
extern const SettingField kTitleStyles[25];  // title, default and chart text styles
extern const SettingField kTextStyles[55];   // the other text styles
extern const SettingField kSpareText[1];     // spare text
extern const SettingField kLegendHead[1];    // legend count
extern const SettingField kLegendEntry[8];   // legend entries, per entry
extern const SettingField kLines[2];         // lines and legend height
extern const SettingField kHorzGrid[6];      // horizontal grid
extern const SettingField kVertGridUnit[4];  // vertical grid, per unit
extern const SettingField kLegendOptions[5]; // legend options
extern const SettingField kLegendSpare[1];   // legend spare word, per entry
extern const SettingField kMonthNames[3];    // month names, per month
extern const SettingField kWeekdayNames[3];  // weekday names, per day
extern const SettingField kPageWords[2];     // page caption words
extern const SettingField kVConnEntry[3];    // vertical-connector palette, per entry
extern const SettingField kPaper[8]; // paper, current-date line, screen face and fiscal-year grid

} // namespace settingrows
