// The fixed catalogue of font faces: which faces each kind of device offers, in which
// order, what kind they are, the sizes of the raster faces, and the font files that draw
// them. Enumeration lists the catalogue, never what the system happens to hold.
#pragma once

#include "platform/base.h"

#include <string>
#include <utility>
#include <vector>

struct CatalogueFace {
    std::string name;
    int type = 0;       // RASTER_FONTTYPE, DEVICE_FONTTYPE, TRUETYPE_FONTTYPE bits; 0 vector
    std::string family; // the family of its font files
    BYTE pitchAndFamily = 0;
    // Raster faces: (points, character height in pixels at 96 dpi) of each size, in the
    // order the enumeration reports them.
    std::vector<std::pair<int, int>> sizes;
    bool screen = false;
    bool printer = false;
    int weight = 400;
};

// The faces of the screen or of the printers, in enumeration order.
std::vector<const CatalogueFace*> CatalogueFaces(bool screen);
// A face by name (without regard to case) on the screen or printer list; with no list
// given, on either.
const CatalogueFace* FindCatalogueFace(const char* name);
// The family that draws a face unknown to the catalogue, by its pitch and family bits.
std::string FallbackFamily(BYTE pitchAndFamily);
// The face name GetTextFace reports for a family's fallback.
const char* FallbackFaceName(const std::string& family);

// The font files of one family: regular, bold, italic, bold italic.
struct CatalogueFiles {
    std::string family;
    std::string files[4];
};
const std::vector<CatalogueFiles>& CatalogueFontFiles();

// Tests: an extra face added at the end of its lists, and back to the catalogue alone.
void RegisterTestFace(const CatalogueFace& face);
void ClearTestFaces();
