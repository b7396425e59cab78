/*
 * Finds a template file without asking the user and applies it to the current chart. The search
 * tries names and folders in turn until a file opens, then the file's tag selects the reader that
 * fills the chart record. If no file opens or the reader fails, the record is reset to built-in
 * values while its identity, such as file handle, names and OLE pointers, is carried across.
 * Either way the week-start index is set last, from the settings that ended up in the record.
 */
#include "files/template_search.h"

#include "core/current_chart.h"
#include "core/week_start.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "files/chart_v400.h"
#include "files/version_registry.h"
#include "platform/dospath.h"
#include "platform/fs.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"

#include <cstring>
#include <string>

namespace {

// Opens folder + name for reading when it is a regular file; HFILE_ERROR otherwise.
HFILE openInFolder(const char* folder, const char* name) {
    char path[kPathBufferSize];
    if (!JoinFolderPath(folder, name, path, sizeof path)) return HFILE_ERROR;
    OFSTRUCT of;
    return OpenDataFile(path, &of, OF_READ);
}

// A name that can stand for a file in a folder: not empty and not "." or "..".
bool usableName(const char* name) {
    return name[0] && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

} // namespace

// Gives a pointer into the argument, not a copy, so it lasts only as long as the name does.
// "C:\TPL\A.KTP" yields "A.KTP"; a name ending in a separator yields an empty string, which
// usableName then refuses.
const char* FileNamePart(const char* name) {
    if (!name) return "";
    const char* part = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
    return part;
}

bool JoinFolderPath(const char* folder, const char* name, char* out, int size) {
    // An empty folder gets no separator, so the name stands alone. A folder without any slash,
    // such as "TPL", takes a backslash; "/home/tpl" takes a slash.
    std::string path = folder ? folder : "";
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += IsDosStylePath(path.c_str()) || path.find('/') == std::string::npos ? '\\' : '/';
    path += name ? name : "";
    // Equality fails too, because the terminating null needs a byte: a buffer of 10 holds at most
    // 9 characters. On failure out is left untouched.
    if (static_cast<int>(path.size()) >= size) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

void ApplyBuiltInChartDefaults() {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    // Must be filled before SetNewChartDefaults runs. The three name arrays start empty and are
    // copied whole afterwards, since an array cannot be initialised from another array.
    struct Kept {
        HFILE hChartFile;
        int16_t bUntitled, bFontSize31, nFileVersion, bEmbedded, bLinkOpened, bReadOnlySnapshot;
        char szFileName[sizeof s.szFileName];
        char szObjectName[sizeof s.szObjectName];
        char szContainerName[sizeof s.szContainerName];
        void* m_pMoniker;
        void* m_pMonikerDisplayName;
        void* m_pFileMoniker;
        int32_t m_dwRegROT;
    } kept{s.hChartFile, s.bUntitled, s.bFontSize31, s.nFileVersion, s.bEmbedded, s.bLinkOpened,
           s.bReadOnlySnapshot, {}, {}, {}, s.m_pMoniker, s.m_pMonikerDisplayName, s.m_pFileMoniker,
           s.m_dwRegROT};
    std::memcpy(kept.szFileName, s.szFileName, sizeof kept.szFileName);
    std::memcpy(kept.szObjectName, s.szObjectName, sizeof kept.szObjectName);
    std::memcpy(kept.szContainerName, s.szContainerName, sizeof kept.szContainerName);

    SetNewChartDefaults();

    // Taken from lpSched afresh, so the kept values go into whichever record is current after the
    // reset.
    SCHED& d = *lpSched;
    d.hChartFile = kept.hChartFile;
    d.bUntitled = kept.bUntitled;
    d.bFontSize31 = kept.bFontSize31;
    d.nFileVersion = kept.nFileVersion;
    d.bEmbedded = kept.bEmbedded;
    d.bLinkOpened = kept.bLinkOpened;
    d.bReadOnlySnapshot = kept.bReadOnlySnapshot;
    std::memcpy(d.szFileName, kept.szFileName, sizeof kept.szFileName);
    std::memcpy(d.szObjectName, kept.szObjectName, sizeof kept.szObjectName);
    std::memcpy(d.szContainerName, kept.szContainerName, sizeof kept.szContainerName);
    d.m_pMoniker = kept.m_pMoniker;
    d.m_pMonikerDisplayName = kept.m_pMonikerDisplayName;
    d.m_pFileMoniker = kept.m_pFileMoniker;
    d.m_dwRegROT = kept.m_dwRegROT;
}

void LoadChartTemplate(HFILE h) {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    s.bIsTemplate = 0;

    if (h == -1) {
        // A name taken from a chart file names a file in the folders, nothing else.
        char name[kPathBufferSize];
        lstrcpyn(name, FileNamePart(s.szTemplateName), sizeof name);
        if (usableName(name)) {
            h = openInFolder(szTemplatesFolder, name);
            if (h == HFILE_ERROR) h = openInFolder(szChartsFolder, name);
        }
        if (h == HFILE_ERROR) {
            lstrcpyn(s.szTemplateName, kDefaultTemplateName, sizeof s.szTemplateName);
            h = openInFolder(szTemplatesFolder, kDefaultTemplateName);
            if (h == HFILE_ERROR) h = openInFolder(szChartsFolder, kDefaultTemplateName);
        }
    }
    // Reached with HFILE_ERROR when every attempt failed; a zero handle is treated the same way.
    if (h <= 0) {
        ApplyBuiltInChartDefaults();
        SetWeekStartIndex(*lpSched);
        return;
    }

    SetFileBuffering(h, TRUE);
    char tag[kTagLength + 1] = {};
    // A short read or an unknown tag leaves the settings alone and bIsTemplate at 0. A failed
    // reader may already have stored some fields, so that case is covered with the defaults.
    if (_lread(h, tag, kTagLength) == static_cast<UINT>(kTagLength)) {
        if (const TemplateVersion* version = FindTemplateVersion(tag)) {
            if (version->reader(hwndFrame, h) < 0)
                ApplyBuiltInChartDefaults();
            else
                lpSched->bIsTemplate = 1;
        }
    }
    _lclose(h);
    SetWeekStartIndex(*lpSched);
}
