// The registered format words and the table of formats every chart object offers; kept
// apart from the rendering, since the printer set-up refreshes the table.
#include "ole/data_transfer.h"

#include "platform/clip.h"

void RegisterOleFormats() {
    static const char* const kFormats[] = {"Embedded Object", "Link Source", "Link Source Descriptor",
                                           "FileName", "OwnerLink", "Embed Source", "Object Descriptor"};
    for (size_t i = 0; i < theProgram.aClipFormats.size(); ++i)
        theProgram.aClipFormats[i] = RegisterClipboardFormat(kFormats[i]);
}

void UpdateOfferedFormats() {
    const UINT formats[cOfferedFormats] = {cfEmbedSource, cfObjectDescriptor, CF_METAFILEPICT,
                                           CF_TEXT,       cfLinkSrcDescriptor, cfLinkSource};
    const DWORD media[cOfferedFormats] = {TYMED_ISTORAGE, TYMED_HGLOBAL, TYMED_MFPICT,
                                          TYMED_HGLOBAL,  TYMED_HGLOBAL, TYMED_ISTREAM};
    for (int i = 0; i < cOfferedFormats; ++i) {
        FORMATETC& f = rgOfferedFormats[static_cast<size_t>(i)];
        f.cfFormat = formats[i];
        f.ptd = i == 2 ? theProgram.lpTargetDevice : nullptr;
        f.dwAspect = DVASPECT_CONTENT;
        f.lindex = -1;
        f.tymed = media[i];
    }
}

