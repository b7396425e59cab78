#include "platform/cdlg.h"

#include <algorithm>
#include <cstring>

namespace {

struct CdlgState {
    FileDialogHandler handler;
    std::vector<FileDialogRequest> log;
    DWORD lastError = 0;
};

CdlgState& state() {
    static CdlgState s;
    return s;
}

// The description and pattern pairs of a filter list; a pattern missing at the end is
// taken as empty.
std::vector<std::pair<std::string, std::string>> filterPairs(const char* list) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!list) return pairs;
    const char* p = list;
    while (*p) {
        std::string description = p;
        p += description.size() + 1;
        if (!*p) { // the list ends before the pattern
            pairs.emplace_back(std::move(description), std::string());
            break;
        }
        std::string pattern = p;
        p += pattern.size() + 1;
        pairs.emplace_back(std::move(description), std::move(pattern));
    }
    return pairs;
}

// The offset of the file name in a path: after its last backslash, slash or drive colon.
size_t fileNameOffset(const std::string& path) {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? 0 : cut + 1;
}

BOOL fail(DWORD code) {
    state().lastError = code;
    return FALSE;
}

// Both file dialogs: the record checked, the request handed to whoever answers, and
// the answer put into the record.
BOOL runFileDialog(FileDialogKind kind, OPENFILENAME* ofn) {
    CdlgState& s = state();
    s.lastError = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) return fail(CDERR_STRUCTSIZE);
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) return fail(CDERR_INITIALIZATION);
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) return fail(CDERR_NOHOOK);

    FileDialogRequest req;
    req.kind = kind;
    req.owner = ofn->hwndOwner;
    req.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    req.filters = filterPairs(ofn->lpstrFilter);
    req.filterIndex = ofn->nFilterIndex;
    req.initialFile.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    req.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    req.defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    req.flags = ofn->Flags;
    req.maxFile = ofn->nMaxFile;
    s.log.push_back(req);

    const FileDialogAnswer answer = s.handler ? s.handler(req) : FileDialogAnswer::Cancelled();
    if (answer.kind == FileDialogAnswer::Cancel) return FALSE;
    if (answer.kind == FileDialogAnswer::Error) return fail(answer.error ? answer.error : CDERR_DIALOGFAILURE);

    std::string path = answer.path;
    if (path.empty()) return fail(FNERR_INVALIDFILENAME);
    size_t nameAt = fileNameOffset(path);
    if (nameAt >= path.size()) return fail(FNERR_INVALIDFILENAME);
    // A name typed without an extension gets the default one (at most three characters).
    if (path.find('.', nameAt) == std::string::npos && !req.defExt.empty())
        path += "." + req.defExt.substr(0, 3);
    if (path.size() + 1 > ofn->nMaxFile) return fail(FNERR_BUFFERTOOSMALL);
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    ofn->nFileOffset = static_cast<WORD>(nameAt);
    const size_t dot = path.find_last_of('.');
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameAt ? dot + 1 : 0);
    if (answer.filterIndex) ofn->nFilterIndex = answer.filterIndex;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = path.substr(nameAt);
        const size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return TRUE;
}

} // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return runFileDialog(FileDialogKind::Open, ofn); }

BOOL GetSaveFileName(OPENFILENAME* ofn) { return runFileDialog(FileDialogKind::Save, ofn); }

DWORD CommDlgExtendedError() { return state().lastError; }

void SetCommDlgExtendedError(DWORD error) { state().lastError = error; }

void SetFileDialogHandler(FileDialogHandler handler) { state().handler = std::move(handler); }

const std::vector<FileDialogRequest>& FileDialogLog() { return state().log; }

void ClearFileDialogLog() { state().log.clear(); }
