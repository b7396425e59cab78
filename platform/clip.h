// The clipboard: one store for the program, opened by one window at a time. What is put
// on it belongs to it until it is emptied; CloseClipboard publishes the contents to the
// host (the desktop clipboard under Qt) at once.
#pragma once

#include "platform/gdi.h"
#include "platform/surface.h"

#include <functional>

constexpr UINT CF_BITMAP = 2;

// Opens the clipboard for `owner` (0 allowed). FALSE while another window holds it open
// or a test has made it busy.
BOOL OpenClipboard(HWND owner);
// Closes it (FALSE when it was not open) and publishes what it holds.
BOOL CloseClipboard();
// Frees what the clipboard owns and makes the opener its owner; FALSE when not open.
BOOL EmptyClipboard();
// Hands a bitmap to the clipboard as CF_BITMAP: the clipboard owns it from now on, and a
// second one replaces and frees the first. The handle, or 0 when the clipboard is not
// open, the format is not CF_BITMAP or the handle is no bitmap.
HBITMAP SetClipboardData(UINT format, HBITMAP bitmap);
// The bitmap held as CF_BITMAP (still the clipboard's), 0 none.
HBITMAP GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

// ---- for the host and the tests ----
// Called by CloseClipboard with a copy of the bitmap it holds (empty: none).
using ClipboardPublisher = std::function<void(const Surface& bitmap)>;
void SetClipboardPublisher(ClipboardPublisher publisher);
// While set, OpenClipboard fails, as when another program holds the clipboard.
void SetClipboardBusy(bool busy);
// The pixels of the CF_BITMAP held, empty when none.
Surface ClipboardBitmapPixels();
// Closes and empties the clipboard and forgets the owner (between tests).
void ResetClipboard();
