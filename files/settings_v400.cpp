/*
 * Saves and loads the current chart's settings by walking one shared group table in both
 * directions, which keeps the written and the read order the same. The program-wide values carried
 * in the block are defined here too.
 */
#include "files/settings_v400.h"

#include "chartwin/page_geometry.h"
#include "core/current_chart.h"
#include "files/codec.h"
#include "files/settings_block.h"
#include "files/settings_table.h"
#include "platform/fs.h"

int16_t bPrintGray;
int16_t nPrintScaling;
int16_t bHelvOnScreen;
int16_t nSpareSetting;
int16_t bWriteTemplateTag;

namespace {

constexpr char kTag[] = "KV400";
constexpr int kTagLength = 5;

} // namespace

int16_t WriteSettingsV400(HFILE h) {
    RestorePageGeometry();
    if (!lpSched) return -1;
    // Five bytes go out without a terminating null, since readers take exactly five.
    if (bWriteTemplateTag && WriteRawBytes(kTag, kTagLength, h) != 0) return -1;
    return WriteSettingsFields(kSettingGroups, kSettingGroupCount, h);
}

int16_t ReadSettingsV400(HWND /*hwnd*/, HFILE h, int16_t* endedEarly) {
    return ReadSettingsFields(kSettingGroups, kSettingGroupCount, ReadStringFieldKeep, h,
                              endedEarly);
}
