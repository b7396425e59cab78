// The settings file Korbo.Ini as the frame reads and writes it: the folders of section
// "Korbo 4.0" and the recent-files list of section "Opened Files" (four entries, the
// first the most recent, shown in the File menu).
#pragma once

// Reads the six folder settings (at most 236 characters each) into their buffers.
void ReadFolderSettings();
// Reads File1 to File4 into the list (the frame's creation).
void ReadRecentFiles();
// Writes the list back (the frame's destruction); nothing unless it was read.
void WriteRecentFiles();
// Moves or inserts the path at the top of the list (without regard to case) and
// refreshes the menus; the path already at the top changes nothing.
void AddRecentFile(const char* path);

#include <string>
#include <vector>

// The paths given to AddRecentFile so far, oldest first; tests read and may clear it.
std::vector<std::string>& RecentFileRequests();
