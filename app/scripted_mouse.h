// Scripted mouse input for unwatched runs (KORBO_MOUSE).
#pragma once

// Reads KORBO_MOUSE and queues its steps for when the program runs.
void InstallScriptedMouse();
