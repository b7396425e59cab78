/*
 * Holds the three steps that turn a painted export file into a placeable metafile, tied together
 * by szExportPath and the globals hExportFile and hExportMetaFile. The chooser stores the handle
 * of the file, and once the painter has written it, ReadMetafileFile loads it into a memory
 * metafile. WritePlaceableMetafile then uses that metafile up and writes the same path again with
 * a header in front. The rewrite depends on a successful read before it, and on the page scale
 * still standing in the render globals.
 */
#include "exchange/metafile_export.h"

#include "core/messages.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/wmf.h"
#include "render/chart_units.h"
#include "render/output.h"
#include "shell/export_dialogs.h"

#include <cmath>
#include <cstring>

HFILE hExportFile = 0;
HMETAFILE hExportMetaFile;

namespace {

constexpr UINT kMsgNoFile = 61;    // "Program Error 09 ..."
constexpr UINT kMsgBadFile = 62;   // "Program Error 10 ..."
constexpr UINT kBlockSlack = 500;  // bytes allocated beyond the file's length
// 65,535 below the largest signed 32-bit value, so adding kBlockSlack to a length within this
// limit cannot overflow.
constexpr LONG kLargestFile = 0x7FFF0000;

// The hook lives in a function-local static, so it is constructed on first use, whatever the order
// in which other globals are set up.
std::function<void()>& readBackHook() {
    static std::function<void()> hook;
    return hook;
}

BOOL fail(HWND owner, UINT id) {
    ShowMessageById(owner, id, kMessagePlain);
    return FALSE;
}

} // namespace

BOOL ChooseMetafileExportFile(HINSTANCE, HWND chart) {
    const HFILE h = ExportMetafileDlg(chart);
    // Zero and negative handles are both stored as 0, so later code has a single value to test for
    // "no file".
    hExportFile = h > 0 ? h : 0;
    return hExportFile > 0 ? TRUE : FALSE;
}

BOOL ReadMetafileFile(HWND owner) {
    if (readBackHook()) readBackHook()();
    // Cleared before anything can fail, so a FALSE return leaves no metafile from an earlier
    // export behind.
    hExportMetaFile = HMETAFILE{};
    OFSTRUCT of;
    const HFILE f = OpenFile(szExportPath, &of, OF_READ | OF_SHARE_DENY_NONE);
    if (f == HFILE_ERROR) return fail(owner, kMsgNoFile);
    // Seeking to the end returns the length; the second seek rewinds for the read.
    const LONG length = _llseek(f, 0, 2);
    _llseek(f, 0, 0);
    HGLOBAL block;
    if (length >= 0 && length <= kLargestFile)
        block = GlobalAlloc(GHND, static_cast<DWORD>(length) + kBlockSlack);
    if (!block) {
        _lclose(f);
        return fail(owner, kMsgBadFile);
    }
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const UINT got = bytes ? _lread(f, bytes, static_cast<UINT>(length)) : 0;
    _lclose(f);
    // The length test comes into play before bytes[0] is looked at, so an empty file is rejected
    // without reading a type word.
    const bool whole = bytes && got == static_cast<UINT>(length) && length > 0;
    // The metafile header's type word: metafiles on disk carry 1.
    const bool metafile = whole && bytes[0] == 1;
    if (bytes) GlobalUnlock(block);
    if (!metafile) {
        GlobalFree(block);
        return fail(owner, kMsgBadFile);
    }
    // The block goes to the metafile, or is freed when it is not one.
    hExportMetaFile = SetMetaFileBits(block);
    if (!hExportMetaFile) {
        GlobalFree(block);
        return fail(owner, kMsgBadFile);
    }
    return TRUE;
}

BOOL WritePlaceableMetafile(HWND owner) {
    HGLOBAL bits = GetMetaFileBits(hExportMetaFile);
    // GetMetaFileBits turns the metafile into the memory block, so the old handle must not be used
    // again; from here the block is what has to be freed.
    hExportMetaFile = HMETAFILE{};
    const DWORD size = bits ? GlobalSize(bits) : 0;
    const auto* data = bits ? static_cast<const uint8_t*>(GlobalLock(bits)) : nullptr;
    OFSTRUCT of;
    const HFILE f = OpenFile(szExportPath, &of, OF_CREATE | OF_WRITE);
    if (f == HFILE_ERROR) {
        if (bits) {
            GlobalUnlock(bits);
            GlobalFree(bits);
        }
        return fail(owner, kMsgBadFile);
    }
    // The page's box in its own units (reference-printer pixels) and its resolution.
    const RECT box{0, 0, static_cast<int16_t>(TruncToLong(10000 * dPixelsPerUnitX)),
                   static_cast<int16_t>(TruncToLong(10000 * dPixelsPerUnitY))};
    const std::vector<uint8_t> header = WritePlaceableHeader(box, TruncToLong(dLogPixelsX));
    UINT written = _lwrite(f, header.data(), static_cast<UINT>(header.size()));
    // The metafile's own bytes follow only a complete header; a short header leaves the total
    // below the expected sum, which brings up the message below.
    if (data && written == header.size()) written += _lwrite(f, data, size);
    _lclose(f);
    if (bits) {
        GlobalUnlock(bits);
        GlobalFree(bits);
    }
    if (written != size + header.size()) ShowMessageById(owner, kMsgBadFile, kMessagePlain);
    return TRUE;
}

void SetMetafileReadBackHook(std::function<void()> hook) { readBackHook() = std::move(hook); }
