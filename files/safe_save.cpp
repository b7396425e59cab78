/*
 * Replaces a file in one step at the end of a save. BeginSave holds the target open and hands out
 * a temporary file, remembering both in a map keyed by the temporary file's handle. FinishSave or
 * CancelSave must then be called with that handle; each takes the entry out of the map, so a
 * second call finds nothing and changes nothing.
 */
#include "files/safe_save.h"

#include "platform/fs_replace.h"
#include "platform/fs.h"

#include <map>
#include <string>

namespace {

// A save under way, by the handle of its temporary file.
struct PendingSave {
    HFILE held = HFILE_ERROR; // the file, open for writing with write sharing denied
    std::string file;         // the file the content goes to, after symbolic links
    std::string temp;         // the temporary file
    bool created = false;     // the file did not exist before
};

std::map<HFILE, PendingSave>& pending() {
    static std::map<HFILE, PendingSave> saves;
    return saves;
}

bool failRename = false;
bool failReopen = false;

// Reads the flag and clears it, so an armed fault strikes once.
bool takeFault(bool& flag) {
    const bool set = flag;
    flag = false;
    return set;
}

// Lets go of the file; a file that the save created is removed again.
void releaseFile(PendingSave& p, bool keep) {
    _lclose(p.held);
    p.held = HFILE_ERROR;
    if (p.created && !keep) RemoveFilePath(p.file);
}

} // namespace

HFILE BeginSave(const char* path, OFSTRUCT* of) {
    OFSTRUCT local;
    if (!of) of = &local;
    PendingSave p;
    p.held = OpenFile(path, of, OF_WRITE | OF_SHARE_DENY_WRITE);
    // Only a missing file leads to OF_CREATE, which empties an existing one; after a sharing or
    // access error the save stops with the content untouched.
    if (p.held == HFILE_ERROR && of->nErrCode == DOSERR_FILE_NOT_FOUND) {
        p.held = OpenFile(path, of, OF_CREATE | OF_WRITE | OF_SHARE_DENY_WRITE);
        p.created = p.held != HFILE_ERROR;
    }
    if (p.held == HFILE_ERROR) return HFILE_ERROR;
    p.file = FollowLinks(of->szPathName);

    unsigned error = 0;
    p.temp = CreateFileInFolder(FolderOf(p.file), "~kq", &error);
    HFILE h = HFILE_ERROR;
    if (!p.temp.empty()) {
        OFSTRUCT tempOf;
        h = OpenFile(p.temp.c_str(), &tempOf, OF_WRITE | OF_SHARE_EXCLUSIVE);
        if (h == HFILE_ERROR) {
            error = tempOf.nErrCode;
            RemoveFilePath(p.temp);
        }
    }
    if (h == HFILE_ERROR) {
        releaseFile(p, false);
        of->nErrCode = static_cast<WORD>(error ? error : DOSERR_ACCESS_DENIED);
        return HFILE_ERROR;
    }
    pending().emplace(h, std::move(p));
    return h;
}

BOOL FinishSave(HFILE h) {
    auto it = pending().find(h);
    if (it == pending().end()) return FALSE;
    // The entry leaves the map before the handle is closed, because the system may give the same
    // number to the next file opened.
    PendingSave p = std::move(it->second);
    pending().erase(it);

    bool ok = _lclose(h) != HFILE_ERROR;
    // Each step runs only when those before it worked, so content not known to be on disk never
    // takes the file's place.
    ok = ok && SyncFileToDisk(p.temp);
    ok = ok && CopyPermissions(p.file, p.temp);
    ok = ok && !takeFault(failRename) && ReplaceFileWith(p.file, p.temp);
    if (!ok) RemoveFilePath(p.temp);
    // The hold is released after the replacement, so writing stays denied to others until then. On
    // failure this also removes a file that BeginSave created.
    releaseFile(p, ok);
    return ok ? TRUE : FALSE;
}

void CancelSave(HFILE h) {
    auto it = pending().find(h);
    if (it == pending().end()) return;
    PendingSave p = std::move(it->second);
    pending().erase(it);
    _lclose(h);
    RemoveFilePath(p.temp);
    releaseFile(p, false);
}

HFILE ReopenSavedFile(const char* path, OFSTRUCT* of) {
    if (takeFault(failReopen)) {
        if (of) of->nErrCode = DOSERR_ACCESS_DENIED;
        return HFILE_ERROR;
    }
    OFSTRUCT local;
    return OpenFile(path, of ? of : &local, OF_READ | OF_SHARE_DENY_WRITE);
}

void FailNextSaveStep(SaveFault step) {
    if (step == SaveFault::Rename) failRename = true;
    else failReopen = true;
}
