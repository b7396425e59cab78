// Command ids of the menus, the accelerators and the internal requests that the frame's
// dispatcher and the chart windows use.
#pragma once

#include "platform/base.h"

constexpr UINT CMD_NEW = 151;
constexpr UINT CMD_OPENCHART = 152;
constexpr UINT CMD_EXIT = 156;
constexpr UINT CMD_CLOSE = 167;
constexpr UINT CMD_OPENDROPPEDFILE = 183;
constexpr UINT CMD_OPENNAMEDFILE = 184;
constexpr UINT CMD_TILEHORZ = 530;
constexpr UINT CMD_CASCADE = 531;
constexpr UINT CMD_ARRANGEICONS = 532;
constexpr UINT CMD_CLOSEALL = 533;
constexpr UINT CMD_TILEVERT = 535;
constexpr UINT CMD_ZOOM100 = 550;
constexpr UINT CMD_ZOOM75 = 551;
constexpr UINT CMD_ZOOM50 = 552;
constexpr UINT CMD_ZOOMFIT = 553;
constexpr UINT CMD_ZOOM200 = 554;
constexpr UINT CMD_ZOOM400 = 555;
constexpr UINT CMD_PREVPAGE = 556;
constexpr UINT CMD_NEXTPAGE = 557;
constexpr UINT CMD_REDRAW = 562;
constexpr UINT CMD_FREEZE = 565;
constexpr UINT CMD_CLOSEWELCOME = 999;
constexpr UINT CMD_SETMDIMENU = 1025;
constexpr UINT CMD_HOLIDAYEDITOR = 3001;
constexpr UINT CMD_PRINTALLANDCLOSE = 3003;
// The frame's private message: lay out button bar, MDI client and status bar again.
constexpr UINT WM_FRAMELAYOUT = 0x402;
