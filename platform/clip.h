// The program's clipboard: one store of data handles by format, opened by one window at a
// time, owning every handle put on it. Plain C++; the Qt host mirrors the store to the
// desktop clipboard (a publisher called at CloseClipboard, and a call back when another
// program takes the desktop clipboard). Registered formats are named ids from 0xC000.
#pragma once

#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/surface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;

// The block behind CF_METAFILEPICT. The extents (0.01 mm for MM_ANISOTROPIC) are held in
// 32 bits: the record never leaves the process in this form, so a chart above 12.9 inches
// keeps its true size.
struct METAFILEPICT {
    int32_t mm = 0;
    int32_t xExt = 0;
    int32_t yExt = 0;
    HMETAFILE hMF;
};

// FALSE while another window holds it open, or while it is held by another program.
BOOL OpenClipboard(HWND hwnd);
// Publishes the content to the desktop when it changed since the open. FALSE when it
// was not open.
BOOL CloseClipboard();
// Needs it open: frees every handle the clipboard owns and makes the opener the owner.
BOOL EmptyClipboard();
// Needs it open: the clipboard owns the handle from now on; a second handle of the same
// format replaces and frees the first. The handle, or 0 (then the caller keeps it).
// CF_BITMAP takes a bitmap (0 when the handle is no bitmap), every other format a global
// block.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
HBITMAP SetClipboardData(UINT format, HBITMAP data);
// The handle on the clipboard for the format (0 none); still the clipboard's.
HGLOBAL GetClipboardData(UINT format);
HBITMAP GetClipboardBitmap();
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after the given one, in the order they were put on (0 starts, 0 ends).
UINT EnumClipboardFormats(UINT format);
// The window that emptied the clipboard last (0 none, or after another program took it).
HWND GetClipboardOwner();
// The window that has it open (0 none).
HWND GetOpenClipboardWindow();

// One id from 0xC000 up per name; names compare without regard to case. 0 for an empty
// name.
UINT RegisterClipboardFormat(const char* name);
// The name of a registered format into buf (at most size - 1 characters): its length,
// 0 for a standard or unknown format.
int GetClipboardFormatName(UINT format, char* buf, int size);

// ---- the desktop mirror -----------------------------------------------------------------
// One flavour of the content as the desktop sees it: a MIME type and its bytes, or a
// picture (CF_BITMAP), which the host offers in the image types of the desktop.
struct ClipboardFlavour {
    std::string mime;
    std::vector<uint8_t> bytes;
    Surface image; // only for the bitmap: mime "image"
};
// The desktop flavours of the store's content: CF_METAFILEPICT as "image/wmf" and
// "image/x-wmf" (the same bytes), CF_TEXT as "text/plain", CF_BITMAP as a picture.
std::vector<ClipboardFlavour> ClipboardDesktopFlavours();
// A metafile picture as a placeable WMF: the bounding box (0, 0, the window extent of the
// metafile's SETWINDOWEXT record), units per inch window extent x * 2540 / xExt rounded
// (the metafile's own resolution when the picture has no width), the checksum, then the
// metafile's bytes. Empty for a bad picture.
std::vector<uint8_t> MetafilePictToPlaceableWmf(const METAFILEPICT& pict);
// Called at every CloseClipboard that changed the content, with its desktop flavours
// (none: the content is empty). The Qt host installs it; null removes it.
void SetClipboardPublisher(std::function<void(const std::vector<ClipboardFlavour>&)> publish);
// Another program took the desktop clipboard: the store is emptied and its handles freed.
void ClipboardTakenByOtherProgram();
// Called by EmptyClipboard and whenever the store is emptied, before the handles go: the
// OLE clipboard gives up its data object there.
void SetClipboardEmptyHook(std::function<void()> hook);

// ---- tests ----------------------------------------------------------------------------------
// While on, OpenClipboard fails as when another program keeps it open.
void ClipboardHeldElsewhere(bool on);
// Frees the store's handles, closes it and forgets owner, hooks stay.
void ResetClipboard();
// Forgets the registered formats.
void ResetClipboardFormats();
// How many handles the store holds.
int ClipboardHandleCount();
// The pixels of the CF_BITMAP held, empty when none.
Surface ClipboardBitmapPixels();
