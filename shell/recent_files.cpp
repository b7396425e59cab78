/*
 * Appends each path given to one list, a null path as an empty string.
 */
#include "shell/recent_files.h"

std::vector<std::string>& RecentFileRequests() {
    static std::vector<std::string> requests;
    return requests;
}

void AddRecentFile(const char* path) { RecentFileRequests().emplace_back(path ? path : ""); }
