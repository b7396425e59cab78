// Cursors and icons: the system cursors, and images with hot spots from the resources.
#pragma once

#include "platform/res_parse.h"
#include "platform/win.h"

inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const char* const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const char* const IDC_SIZE = MAKEINTRESOURCE(32640);
inline const char* const IDC_ICON = MAKEINTRESOURCE(32641);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const char* const IDI_HAND = MAKEINTRESOURCE(32513);
inline const char* const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const char* const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const char* const IDI_ASTERISK = MAKEINTRESOURCE(32516);

// A system cursor (IDC_* with or without an instance) or a cursor of the resources; the
// same name gives the same handle. 0 when there is none.
HCURSOR LoadCursor(HINSTANCE inst, const char* name);
HICON LoadIcon(HINSTANCE inst, const char* name);
// Loaded cursors and icons are shared: destroying them does nothing.
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
// Draws the icon with its top-left at (x, y); transparent pixels leave the DC's image.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// What the host shows: a system cursor's number (IDC_ARROW is 32512 ...), or an image.
struct CursorShape {
    int systemId = 0;
    const res::ImageDef* image = nullptr;
};
bool GetCursorShape(HCURSOR cursor, CursorShape* out);
bool GetIconShape(HICON icon, CursorShape* out);
