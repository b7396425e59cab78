/*
 * Turns the settings block into a template file by raising bWriteTemplateTag for one call and then
 * restoring its former value, whether or not the write succeeded.
 */
#include "files/template_v400.h"

#include "files/settings_v400.h"
#include "platform/fs.h"

int16_t WriteTemplateV400(HFILE h) {
    const int16_t saved = bWriteTemplateTag;
    bWriteTemplateTag = 1;
    const int16_t result = WriteSettingsV400(h);
    bWriteTemplateTag = saved;
    return result;
}

int16_t ReadTemplateV400(HWND hwnd, HFILE h) {
    char tag[6] = {};
    if (_lread(h, tag, 5) != 5 || lstrcmpi(tag, "KV400") != 0) return -1;
    return ReadSettingsV400(hwnd, h);
}
