// The frame's main menu, whose View items the settings readers check and uncheck.
#pragma once

#include "shell/commands.h"

// The frame's main menu; 0 until it is loaded.
extern HMENU hMainMenu;

// View menu items that the settings readers keep in step with the chart.
constexpr UINT IDM_ZOOM_ACTUAL = CMD_ZOOM100;  // "&Actual"
constexpr UINT IDM_ZOOM_75 = CMD_ZOOM75;      // "&75 %"
constexpr UINT IDM_ZOOM_50 = CMD_ZOOM50;      // "&50 %"
constexpr UINT IDM_ZOOM_FIT = CMD_ZOOMFIT;     // "&Fit in Window"
constexpr UINT IDM_ZOOM_200 = CMD_ZOOM200;     // "&200 %"
constexpr UINT IDM_ZOOM_400 = CMD_ZOOM400;     // "&400 %"
constexpr UINT IDM_PAGE_NUMBERS = CMD_PAGENUMBERS; // "Page &Numbers"
