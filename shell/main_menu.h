// The frame's main menu, whose View items the settings readers check and uncheck.
#pragma once

#include "platform/base.h"

// The frame's main menu; 0 until it is loaded.
extern HMENU hMainMenu;

// View menu items that the settings readers keep in step with the chart.
constexpr UINT IDM_ZOOM_ACTUAL = 550;  // "&Actual"
constexpr UINT IDM_ZOOM_75 = 551;      // "&75 %"
constexpr UINT IDM_ZOOM_50 = 552;      // "&50 %"
constexpr UINT IDM_ZOOM_FIT = 553;     // "&Fit in Window"
constexpr UINT IDM_ZOOM_200 = 554;     // "&200 %"
constexpr UINT IDM_ZOOM_400 = 555;     // "&400 %"
constexpr UINT IDM_PAGE_NUMBERS = 610; // "Page &Numbers"
