/*
 * Maps the five-byte tag at the start of a file to the function that can read what follows. Two
 * constant tables, one for charts and one for templates, are searched from the top, and the caller
 * gets a pointer to the matching row, which stays valid for the whole run.
 */
#include "files/version_registry.h"

#include "files/chart_v2.h"
#include "files/chart_v30.h"
#include "files/chart_v30abc.h"
#include "files/chart_v31a.h"
#include "files/chart_v400.h"
#include "files/settings_v30.h"
#include "files/settings_v31a.h"
#include "files/settings_v400.h"
#include "shell/shell_enums.h"


namespace {

// An early end of the settings block is a whole template.
int16_t readTemplateV400(HWND hwnd, HFILE h) { return ReadSettingsV400(hwnd, h); }
// Drops the optional early-end argument so that the function fits the SettingsReader type.
int16_t readTemplateV31A(HWND hwnd, HFILE h) { return ReadSettingsV31A(hwnd, h); }

const ChartVersion kChartVersions[] = {
    {"KORBO", FILEVER_10, ReadChartV2, true},
    {"KV2C ", FILEVER_21, ReadChartV2, true},
    {"KV214", FILEVER_21, ReadChartV2, true},
    {"KV30 ", FILEVER_30, ReadChartV30, true},
    {"KV30A", FILEVER_30A, ReadChartV30A, true},
    {"KV30B", FILEVER_30B, ReadChartV30B, true},
    {"KV30C", FILEVER_30C, ReadChartV30C, true},
    {"KV31A", FILEVER_31A, ReadChartV31A, true},
    {"KV400", FILEVER_400, ReadChartV400, false},
};

// Not every chart tag has a row here: "KV30A" opens as a chart but finds no template reader.
const TemplateVersion kTemplateVersions[] = {
    {"KV30 ", FILEVER_30, ReadSettingsV30},
    {"KV30B", FILEVER_30B, ReadTemplateV30B},
    {"KV31A", FILEVER_TPL_31A, readTemplateV31A},
    {"KV400", FILEVER_TPL_400, readTemplateV400},
};

// Exactly five bytes are compared and no terminator is needed. Spaces count, so "kv30 " matches
// "KV30 " but not "KV30A".
bool sameTag(const char* a, const char* b) {
    for (int i = 0; i < 5; ++i)
        if (AnsiLower(static_cast<unsigned char>(a[i])) != AnsiLower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

const ChartVersion* FindChartVersion(const char* tag) {
    if (!tag) return nullptr;
    for (const ChartVersion& v : kChartVersions)
        if (sameTag(tag, v.tag)) return &v;
    return nullptr;
}

const TemplateVersion* FindTemplateVersion(const char* tag) {
    if (!tag) return nullptr;
    for (const TemplateVersion& v : kTemplateVersions)
        if (sameTag(tag, v.tag)) return &v;
    return nullptr;
}
