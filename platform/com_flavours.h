// A data object's formats as the desktop's flavours, and back: one mapping for the
// clipboard and the drag.
#pragma once

#include "platform/clip.h"
#include "platform/com.h"

#include <utility>
#include <vector>

// Every format the object offers, rendered at once as the clipboard store holds it: the
// text and the metafile picture in their own formats, our other formats as blocks of their
// flavour's bytes (a storage as a compound file, a stream from its start). A format whose
// GetData fails is left out. The caller owns the handles (FreeRenderedFormats).
std::vector<std::pair<UINT, HGLOBAL>> RenderDataObjectFormats(IDataObject* data);
void FreeRenderedFormats(std::vector<std::pair<UINT, HGLOBAL>>& formats);
// The same as desktop flavours.
std::vector<ClipboardFlavour> DataObjectFlavours(IDataObject* data);
// A read-only data object over flavours from elsewhere (one reference): our five chart
// flavours and "text/plain" map back to their formats; SetData E_NOTIMPL, the advise
// methods OLE_E_ADVISENOTSUPPORTED.
IDataObject* NewFlavourDataObject(std::vector<ClipboardFlavour> flavours);
// Where OleGetClipboard reads the desktop's flavours when the clipboard is not ours (the Qt
// host installs it); without one, the store's own flavours.
void SetDesktopClipboardReader(std::vector<ClipboardFlavour> (*reader)());
