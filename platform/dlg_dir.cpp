/*
 * Lists a folder's files in a dialog's combo box by splitting the path at its last separator,
 * filtering the directory entries and adding the survivors in sorted order. The split feeds both
 * the static control and the path mapping, so the user sees the DOS spelling while the directory
 * is opened by its native one. The static text and the emptied list are set before the folder is
 * opened, so a failed call still leaves both updated.
 */
#include "platform/dlg_dir.h"

#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/dospath.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// DOS wildcard match without regard to case: "*" any run, "?" any one character.
bool matches(const char* pattern, const char* name) {
    // On a mismatch the last star takes one more character and matching restarts just behind it.
    // With "*.ktp" and "a.b.ktp" the first dot matches, "k" fails on "b", and the star then grows
    // to "a.b".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool lessNoCase(const std::string& a, const std::string& b) {
    const int c = lstrcmpi(a.c_str(), b.c_str());
    // Names that differ only in case fall back to byte order, so "A.KTP" precedes "a.ktp" whatever
    // order the folder lists them in.
    return c != 0 ? c < 0 : a < b;
}

} // namespace

int DlgDirListComboBox(HWND hDlg, const char* lpPathSpec, int nIDComboBox, int nIDStaticPath, UINT uFileType) {
    const std::string spec = lpPathSpec ? lpPathSpec : "";
    // "C:\DATA\*.KTP" splits into "C:\DATA" and "*.KTP"; without a separator the whole text is the
    // pattern.
    const size_t cut = spec.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : spec.substr(0, cut);
    const std::string pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    if (nIDStaticPath) SetDlgItemText(hDlg, nIDStaticPath, folder.c_str());
    SendDlgItemMessage(hDlg, nIDComboBox, CB_RESETCONTENT, 0, 0);

    const std::string native = folder.empty() ? std::string(".") : MapDosPath(folder.c_str());
    DIR* dir = opendir(native.c_str());
    if (!dir) return FALSE;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 12 || !matches(pattern.empty() ? "*" : pattern.c_str(), name.c_str())) continue;
        const std::string path = native + "/" + name;
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file is listed and a dangling one is
        // skipped.
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A file nobody may write is what DOS calls read-only.
        const bool readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        if (readOnly && !(uFileType & DDL_READONLY)) continue;
        names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), lessNoCase);
    for (const std::string& n : names)
        SendDlgItemMessage(hDlg, nIDComboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    return TRUE;
}
