// File > Preferences: the dialog PREFS with the six paths of section "Korbo 4.0" of
// Korbo.Ini and three appearance settings of the current chart.
#pragma once

#include "platform/win.h"

// Control ids of PREFS.
constexpr int kPrefsCharts = 421;
constexpr int kPrefsTemplates = 422;
constexpr int kPrefsSymbols = 423;
constexpr int kPrefsGraphics = 424;
constexpr int kPrefsHolidays = 425;
constexpr int kPrefsImport = 426;
constexpr int kPrefsFontSize31 = 503;
constexpr int kPrefsClosest = 505;
constexpr int kPrefsCloser = 506;
constexpr int kPrefsNormalSpacing = 507;
constexpr int kPrefsFurther = 508;
constexpr int kPrefsLighter = 510;
constexpr int kPrefsNormalWeight = 511;
constexpr int kPrefsThicker = 512;
constexpr int kPrefsThickest = 513;

// Opening: the chart's settings checked and each path shown from Korbo.Ini (at most 199
// characters, with the dialog's own defaults for missing keys). OK stores the three
// settings into the chart and writes every path field that holds text to its key (the
// five folders also to the folders the file dialogs start in); empty fields change
// nothing. Both OK and Cancel end with 1; Cancel writes nothing.
BOOL PrefsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
