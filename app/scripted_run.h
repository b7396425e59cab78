// Unwatched runs that use the menus: KORBO_MENU names menu items ("Setup>Page Layout...",
// several joined by "|"), chosen through the Qt menu bar one after the other once the
// program has started; KORBO_DIALOG_SCRIPT answers the modal dialogs they open
// ("LAYOUT:1803=10,press=1809;DATEHEAD:2011#13,press=1": a text set, a list entry chosen,
// a button pressed; a dialog without a script is answered with button 2), and
// KORBO_DIALOG_LOG writes each dialog's controls as it opens (template, id, text).
#pragma once

// Installs what the environment asks for; nothing without KORBO_MENU.
void InstallScriptedRun();
