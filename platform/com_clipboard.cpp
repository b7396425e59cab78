// The OLE clipboard over the program's clipboard store: a data object's formats rendered
// at once into the store as the desktop's flavours, the object held until the store is
// emptied, and a read-only data object over the flavours for a reader.
#include "platform/com.h"

#include "platform/clip_flavours.h"
#include "platform/com_flavours.h"
#include "platform/com_object.h"
#include "platform/mem.h"
#include "platform/storage.h"
#include "platform/wmf.h"

#include <cstring>

namespace {

// Puts a data object on the clipboard by rendering its formats immediately and handing the
// resulting blocks to the store. OleSetClipboard empties the store, renders through
// RenderDataObjectFormats and store, and only then records the object in held, which owns one
// reference. OleGetClipboard returns that same object while it is held, and otherwise builds a new
// one from the desktop's flavours. Since nothing is rendered late, OleFlushClipboard only has to
// let go of the object. The open, empty, set and close steps must stay in that order.
IDataObject* held = nullptr;
// When set, replaces ClipboardDesktopFlavours as the source OleGetClipboard reads from; null means
// the normal source.
std::vector<ClipboardFlavour> (*desktopReader)() = nullptr;

// The flavours our formats travel as; the store keeps them as formats of these names.
struct FlavourName {
    const char* format;
    const char* mime;
};
constexpr FlavourName kFlavours[] = {
    {"Embed Source", "application/x-korbo-embed-source"},
    {"Object Descriptor", "application/x-korbo-object-descriptor"},
    {"Link Source Descriptor", "application/x-korbo-link-source-descriptor"},
    {"Link Source", "application/x-korbo-link-source"},
};
constexpr const char* kPictureMime = "application/x-korbo-metafile-picture";

// Gives null for a format that is not in kFlavours, and also for predefined formats such as
// CF_TEXT, which have no registered name; store then drops the format. Names are compared without
// regard to case, as registered clipboard format names are.
const char* mimeOf(UINT cf) {
    char name[64];
    if (GetClipboardFormatName(cf, name, sizeof name) <= 0) return nullptr;
    for (const FlavourName& f : kFlavours)
        if (lstrcmpi(f.format, name) == 0) return f.mime;
    return nullptr;
}

void releaseHeld() {
    IDataObject* p = held;
    // Cleared before the Release, so that code run by the object's destruction finds nothing held
    // and cannot release it twice.
    held = nullptr;
    if (p) p->Release();
}

HGLOBAL blockOf(const std::vector<BYTE>& bytes) {
    // Empty input still gets a one-byte block, so a null handle means that the allocation failed
    // and not that there were no bytes.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size() ? bytes.size() : 1));
    if (!h) return h;
    if (void* p = GlobalLock(h)) {
        if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(h);
    }
    return h;
}

std::vector<BYTE> bytesOfStream(IStream* stm) {
    std::vector<BYTE> out;
    // The position is moved to the start first, because the source may hand over a stream left at
    // its end after writing.
    if (!stm || stm->Seek(0, STREAM_SEEK_SET, nullptr) != S_OK) return out;
    BYTE buf[4096];
    for (;;) {
        ULONG got = 0;
        // Reads until a call yields nothing: 5000 bytes arrive as 4096, then 904, then 0. A failed
        // read ends the loop too and keeps what was read so far.
        if (FAILED(stm->Read(buf, sizeof buf, &got)) || got == 0) break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

void put32(std::vector<BYTE>& out, uint32_t v) {
    // Lowest byte first, whatever the machine's own order: 0x12345678 becomes 78 56 34 12. get32
    // in the flavour reader expects this order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

using Rendered = std::vector<std::pair<UINT, HGLOBAL>>;

// One rendered format as the store holds it.
void store(const FORMATETC& f, STGMEDIUM& m, Rendered& out) {
    // The text block is taken over without copying, which is only possible when pUnkForRelease is
    // null; otherwise the block belongs to someone else. Clearing the medium keeps the caller's
    // ReleaseStgMedium from freeing the block now listed in out.
    if (f.cfFormat == CF_TEXT && m.tymed == TYMED_HGLOBAL && m.hGlobal && !m.pUnkForRelease) {
        out.emplace_back(CF_TEXT, m.hGlobal);
        m = STGMEDIUM{};
        return;
    }
    // A picture is listed twice: first as flat bytes for other processes, where a metafile handle
    // means nothing, then as the original CF_METAFILEPICT block. The flat form is three 32-bit
    // values followed by the metafile, so 100 metafile bytes make a 112-byte block. If that block
    // can't be made, the original is still listed.
    if (f.cfFormat == CF_METAFILEPICT && m.tymed == TYMED_MFPICT && m.hGlobal && !m.pUnkForRelease) {
        if (const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(m.hGlobal))) {
            std::vector<BYTE> bytes;
            put32(bytes, static_cast<uint32_t>(pict->mm));
            put32(bytes, static_cast<uint32_t>(pict->xExt));
            put32(bytes, static_cast<uint32_t>(pict->yExt));
            const std::vector<uint8_t> bits = MetaFileBytes(pict->hMF);
            bytes.insert(bytes.end(), bits.begin(), bits.end());
            GlobalUnlock(m.hGlobal);
            if (HGLOBAL h = blockOf(bytes)) out.emplace_back(RegisterClipboardFormat(kPictureMime), h);
        }
        out.emplace_back(CF_METAFILEPICT, m.hGlobal);
        m = STGMEDIUM{};
        return;
    }
    const char* mime = mimeOf(f.cfFormat);
    if (!mime) return;
    std::vector<BYTE> bytes;
    // The named formats are copied into a new block whichever medium they came in, so the medium
    // stays with the caller, who releases it.
    if (m.tymed == TYMED_ISTORAGE && m.pstg) {
        if (StgGetBytes(m.pstg, &bytes) != S_OK) return;
    } else if (m.tymed == TYMED_ISTREAM && m.pstm) {
        bytes = bytesOfStream(m.pstm);
    } else if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        const DWORD n = GlobalSize(m.hGlobal);
        if (const auto* p = static_cast<const BYTE*>(GlobalLock(m.hGlobal))) {
            bytes.assign(p, p + n);
            GlobalUnlock(m.hGlobal);
        }
    } else {
        return;
    }
    if (HGLOBAL h = blockOf(bytes)) out.emplace_back(RegisterClipboardFormat(mime), h);
}

void freeEntry(UINT format, HGLOBAL h) {
    if (!h) return;
    // A picture block holds only a handle to its metafile, so the metafile is deleted first;
    // freeing the block alone would leave it behind.
    if (format == CF_METAFILEPICT) {
        if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(h))) {
            if (pict->hMF) DeleteMetaFile(pict->hMF);
            GlobalUnlock(h);
        }
    }
    GlobalFree(h);
}


// Set at every use: a reset of the clipboard may have removed it.
void installHook() {
    SetClipboardEmptyHook(releaseHeld);
}

} // namespace

// The handles returned belong to the caller, who passes them to the clipboard or to
// FreeRenderedFormats. A null object or a failed enumeration gives an empty list.
std::vector<std::pair<UINT, HGLOBAL>> RenderDataObjectFormats(IDataObject* p) {
    Rendered out;
    IEnumFORMATETC* e = nullptr;
    if (!p || p->EnumFormatEtc(1, &e) != S_OK || !e) return out;
    FORMATETC f;
    ULONG got = 0;
    while (e->Next(1, &f, &got) == S_OK && got == 1) {
        STGMEDIUM m;
        // A format that can't be rendered is skipped and the rest still go through, in the order
        // the source lists them.
        if (p->GetData(&f, &m) != S_OK) continue;
        store(f, m, out);
        // Frees only what store left in the medium; blocks it took over were cleared out of it.
        ReleaseStgMedium(&m);
    }
    e->Release();
    return out;
}

void FreeRenderedFormats(std::vector<std::pair<UINT, HGLOBAL>>& formats) {
    for (auto& [format, h] : formats) freeEntry(format, h);
    formats.clear();
}

std::vector<ClipboardFlavour> DataObjectFlavours(IDataObject* data) {
    Rendered formats = RenderDataObjectFormats(data);
    std::vector<ClipboardFlavour> out;
    for (const auto& [format, h] : formats)
        for (ClipboardFlavour& f : ClipboardFlavoursOf(format, h, HBITMAP{})) out.push_back(std::move(f));
    FreeRenderedFormats(formats);
    return out;
}

HRESULT OleSetClipboard(IDataObject* pDataObj) {
    installHook();
    if (!pDataObj) {
        // With no object held, a null argument leaves the clipboard's contents alone, since they
        // were not put there by a current data object.
        if (!held) return S_OK;
        if (!OpenClipboard(HWND{})) {
            // The object is let go even when the clipboard can't be opened, so the caller's object
            // is not kept alive by a failed clear.
            releaseHeld();
            return E_FAIL;
        }
        EmptyClipboard();
        releaseHeld();
        CloseClipboard();
        return S_OK;
    }
    if (!OpenClipboard(HWND{})) return E_ACCESSDENIED;
    // Emptying comes before held is set to the new object; in the other order the empty hook would
    // release the object just being placed.
    EmptyClipboard();
    releaseHeld();
    pDataObj->AddRef();
    Rendered formats = RenderDataObjectFormats(pDataObj);
    for (auto& [format, h] : formats)
        if (!SetClipboardData(format, h)) freeEntry(format, h);
    held = pDataObj;
    CloseClipboard();
    return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject* pDataObj) {
    // The test on held comes first so that a null argument with nothing held gives S_FALSE and not
    // a match of two nulls.
    return held && pDataObj == held ? S_OK : S_FALSE;
}

HRESULT OleGetClipboard(IDataObject** ppDataObj) {
    if (!ppDataObj) return E_INVALIDARG;
    *ppDataObj = nullptr;
    if (held) {
        // The caller gets the source's own object with its own reference, so it can ask for
        // formats that were never rendered into the store.
        held->AddRef();
        *ppDataObj = held;
        return S_OK;
    }
    std::vector<ClipboardFlavour> flavours = desktopReader ? desktopReader() : ClipboardDesktopFlavours();
    if (flavours.empty()) return E_FAIL;
    *ppDataObj = NewFlavourDataObject(std::move(flavours));
    return *ppDataObj ? S_OK : E_OUTOFMEMORY;
}

void SetDesktopClipboardReader(std::vector<ClipboardFlavour> (*reader)()) { desktopReader = reader; }

HRESULT OleFlushClipboard() {
    releaseHeld();
    return S_OK;
}

void ForgetOleClipboard() {
    // Drops the pointer without calling Release, unlike releaseHeld, so no code of the object runs
    // from here.
    held = nullptr;
}
