// The recent-files list of the File menu (four entries, kept in Korbo.Ini). Until the
// list and its menu items exist, the paths given to it are only recorded.
#pragma once

#include <string>
#include <vector>

// Moves or inserts the path at the top of the list.
void AddRecentFile(const char* path);
// The paths given to AddRecentFile so far, oldest first; tests may clear it.
std::vector<std::string>& RecentFileRequests();
