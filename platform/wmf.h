// Windows metafiles: a metafile DC records every GDI call as WMF records (memory or disk),
// a player draws them onto any DC, and the 22-byte placeable header of .wmf files.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

// A metafile DC: in memory (path 0) or written to the file at CloseMetaFile. Its device
// capabilities are the screen's with TECHNOLOGY DT_METAFILE; it measures no text.
HDC CreateMetaFile(const char* path);
// Ends the recording: the metafile (0 when the file could not be written). The DC is
// gone.
HMETAFILE CloseMetaFile(HDC hdc);
// Frees the handle; a disk file stays.
BOOL DeleteMetaFile(HMETAFILE hmf);
// The metafile's bytes (METAHEADER and records) in a new global block; the handle is
// gone.
HGLOBAL GetMetaFileBits(HMETAFILE hmf);
// A metafile from a global block of METAHEADER and records, as long as the header's size
// says (the block may be longer); the block is taken over and freed. 0 when its header is
// not a metafile's or claims more than the block holds (the caller keeps the block).
HMETAFILE SetMetaFileBits(HGLOBAL bits);
// A metafile read from a file, plain or with the placeable header; 0 when it cannot be
// read or is not a metafile.
HMETAFILE GetMetaFile(const char* path);
// Draws the records onto the DC, through the metafile's window and the DC's mapping;
// the DC's state is restored afterwards. Unknown records are skipped; a damaged record
// ends the play (what came before it is drawn). FALSE for a bad handle or a damaged file.
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);
// The same for raw bytes (METAHEADER and records, or a placeable file).
BOOL PlayMetaFileBytes(HDC hdc, const uint8_t* data, size_t size);
// Plays raw bytes (plain or placeable) stretched into dst, a rectangle in the DC's logical
// units: the picture's window (the placeable box, else its first window records) is mapped
// onto dst by the player, the DC's mapping is left as it is and drawing is clipped to dst.
BOOL PlayMetaFileInto(HDC hdc, const uint8_t* data, size_t size, const RECT& dst);
// The bytes of a metafile (METAHEADER and records); empty for a bad handle.
std::vector<uint8_t> MetaFileBytes(HMETAFILE hmf);
// Tests: how many metafile handles are alive.
int LiveMetafileCount();

// The placeable header of .wmf files.
constexpr DWORD kPlaceableKey = 0x9AC6CDD7;
struct PlaceableHeader {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    WORD inch = 0; // units per inch
    WORD checksum = 0;
};
// The 22 bytes for a bounding box and units per inch, with the XOR checksum of the
// first ten words.
std::vector<uint8_t> WritePlaceableHeader(const RECT& box, int unitsPerInch);
// Reads the header at the start of data; false when the key or the checksum is wrong or
// data is shorter than 22 bytes.
bool ReadPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader* out);
