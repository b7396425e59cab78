/*
 * Reads the folder paths and the four recent files from the program's ini file and writes the
 * recent list back. ReadRecentFiles must run before WriteRecentFiles has any effect, and
 * AddRecentFile keeps the newest file in slot 0.
 */
#include "core/holidays.h"
#include "platform/base.h"
#include "platform/profile.h"
#include "shell/file_state.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"
#include "shell/recent_files.h"

#include <cstring>

namespace {
constexpr const char* kSection = "Korbo 4.0";
constexpr const char* kRecentSection = "Opened Files";
const char* const kRecentKeys[4] = {"File1", "File2", "File3", "File4"};
} // namespace

void ReadFolderSettings() {
    GetPrivateProfileString(kSection, "charts", "c:\\korbo", szChartsDir, 236, "Korbo.Ini");
    GetPrivateProfileString(kSection, "help", "c:\\korbo\\system\\korbov3.hlp", szHelpPath, 236, "Korbo.Ini");
    GetPrivateProfileString(kSection, "symbols", "c:\\korbo\\symbols", szSymbolsDir, 236, "Korbo.Ini");
    GetPrivateProfileString(kSection, "import", "c:\\korbo", szImportDir, 236, "Korbo.Ini");
    GetPrivateProfileString(kSection, "templates", "c:\\korbo", szTemplatesDir, 236, "Korbo.Ini");
    GetPrivateProfileString(kSection, "graphics", "c:\\korbo", szGraphicsDir, 236, "Korbo.Ini");
}

void ReadRecentFiles() {
    for (int i = 0; i < 4; ++i)
        GetPrivateProfileString(kRecentSection, kRecentKeys[i], "", szRecentFiles[i], 256, "korbo.ini");
    // Set even when the ini file holds no list, since missing keys simply read as empty strings.
    theProgram.bRecentFilesRead = 1;
}

void WriteRecentFiles() {
    // A frame whose creation failed never read the list: writing would wipe the user's.
    if (!theProgram.bRecentFilesRead) return;
    for (int i = 0; i < 4; ++i)
        WritePrivateProfileString(kRecentSection, kRecentKeys[i], szRecentFiles[i], "korbo.ini");
}

std::vector<std::string>& RecentFileRequests() {
    static std::vector<std::string> requests;
    return requests;
}

void AddRecentFile(const char* path) {
    if (!path) return;
    // Noted before the duplicate test, so a file that already heads the list is still recorded as
    // a request.
    RecentFileRequests().emplace_back(path);
    auto same = [&](int i) { return lstrcmpi(szRecentFiles[i], path) == 0; };
    if (same(0)) return;
    // The entries above the match (or all but the last) move down one place.
    int from = same(1) ? 1 : same(2) ? 2 : 3;
    char copy[256];
    // Copied first because path may point into szRecentFiles itself, which the shift overwrites.
    lstrcpyn(copy, path, 256);
    // With A, B, C, D and C added, from is 2: B and A move down, D stays, and the list becomes C,
    // A, B, D. Going from the bottom up copies each entry before it is overwritten.
    for (int i = from; i > 0; --i) std::memcpy(szRecentFiles[i], szRecentFiles[i - 1], 256);
    std::memcpy(szRecentFiles[0], copy, 256);
    UpdateMenus();
}
