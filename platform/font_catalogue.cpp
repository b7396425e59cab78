// The face catalogue. Screen: the three TrueType faces, the raster faces (drawn from the
// scalable files, so a zoomed raster size is exact), "System" and the two vector faces.
// Printers: the TrueType faces, the device face "Helvetica" and the vector faces.
#include "platform/font_catalogue.h"

#include "platform/font.h"

#include <filesystem>

namespace {

// These family names are the keys that tie a face to its entry in CatalogueFontFiles, and
// FallbackFaceName compares against them, so both sides must use the same constants.
const char* const kSans = "Liberation Sans";
const char* const kSerif = "Liberation Serif";
const char* const kMono = "Liberation Mono";
const char* const kNimbus = "Nimbus Sans";

// Each pair is a point size and its height in pixels. The regular ones follow points * 96 / 72,
// rounded: 8 points give 10.67, hence 11, and 18 give exactly 24.
std::vector<std::pair<int, int>> rasterSizes(bool helv) {
    std::vector<std::pair<int, int>> s;
    // Helv also reports an 8-point size of 10 pixels, which rounds to the same 8 points.
    if (helv) s.emplace_back(8, 10);
    for (auto p : {std::pair{8, 11}, {10, 13}, {12, 16}, {14, 19}, {18, 24}, {24, 32}}) s.push_back(p);
    return s;
}

std::vector<CatalogueFace> build() {
    std::vector<CatalogueFace> f;
    // The returned pointer leads into the vector and may dangle after the next push_back, so
    // callers must finish with it before adding another face.
    auto add = [&](const char* name, int type, const char* family, BYTE pf, bool screen, bool printer) {
        CatalogueFace c;
        c.name = name;
        c.type = type;
        c.family = family;
        c.pitchAndFamily = pf;
        c.screen = screen;
        c.printer = printer;
        f.push_back(c);
        return &f.back();
    };
    const BYTE swiss = VARIABLE_PITCH | FF_SWISS, roman = VARIABLE_PITCH | FF_ROMAN;
    const BYTE modern = FIXED_PITCH | FF_MODERN;
    // The order of these calls is the order in which CatalogueFaces returns the faces. The last
    // two arguments say whether a face exists on the screen and on printers.
    add("Arial", TRUETYPE_FONTTYPE, kSans, swiss, true, true);
    add("Courier New", TRUETYPE_FONTTYPE, kMono, modern, true, true);
    add("Times New Roman", TRUETYPE_FONTTYPE, kSerif, roman, true, true);
    add("Helv", RASTER_FONTTYPE, kSans, swiss, true, false)->sizes = rasterSizes(true);
    add("MS Sans Serif", RASTER_FONTTYPE, kSans, swiss, true, false)->sizes = rasterSizes(false);
    add("Tms Rmn", RASTER_FONTTYPE, kSerif, roman, true, false)->sizes = rasterSizes(false);
    add("Courier", RASTER_FONTTYPE, kMono, modern, true, false)->sizes = rasterSizes(false);
    CatalogueFace* sys = add("System", RASTER_FONTTYPE, kSans, swiss, true, false);
    sys->sizes = {{10, 13}};
    sys->weight = FW_BOLD;
    add("Helvetica", DEVICE_FONTTYPE, kNimbus, swiss, false, true);
    // Type 0 carries none of the raster, device or TrueType bits, which marks the vector faces.
    // Modern spells out its pitch because the constant used for the Courier faces is fixed pitch.
    add("Roman", 0, kSerif, VARIABLE_PITCH | FF_ROMAN, true, true);
    add("Modern", 0, kMono, VARIABLE_PITCH | FF_MODERN, true, true);
    return f;
}

const std::vector<CatalogueFace>& catalogue() {
    // Built on first use and never changed afterwards, so pointers to these faces stay valid while
    // the program runs.
    static const std::vector<CatalogueFace> c = build();
    return c;
}

// Unlike the built-in catalogue this list can change: registering or clearing test faces may
// invalidate pointers that CatalogueFaces or FindCatalogueFace returned for its entries.
std::vector<CatalogueFace>& testFaces() {
    static std::vector<CatalogueFace> t;
    return t;
}

// The first file of the names that exists, else the first name (so that a missing
// file is reported by its expected path).
std::string findFile(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (std::filesystem::exists(p)) return p;
    // The list must hold at least one path, since its first element is read when none exists.
    return *paths.begin();
}

} // namespace

std::vector<const CatalogueFace*> CatalogueFaces(bool screen) {
    std::vector<const CatalogueFace*> out;
    // Screen order: TrueType, raster, then vector; printers: TrueType, device, vector.
    for (const CatalogueFace& f : catalogue())
        if (screen ? f.screen : f.printer) out.push_back(&f);
    // Test faces follow the built-in ones, whatever their type.
    for (const CatalogueFace& f : testFaces())
        if (screen ? f.screen : f.printer) out.push_back(&f);
    return out;
}

// Built-in faces are searched first, so a test face with the same name, in whatever case, is not
// found here. Null and unknown names both give null.
const CatalogueFace* FindCatalogueFace(const char* name) {
    if (!name) return nullptr;
    for (const CatalogueFace& f : catalogue())
        if (lstrcmpi(f.name.c_str(), name) == 0) return &f;
    for (const CatalogueFace& f : testFaces())
        if (lstrcmpi(f.name.c_str(), name) == 0) return &f;
    return nullptr;
}

std::string FallbackFamily(BYTE pitchAndFamily) {
    // The high four bits hold the family and the low two the pitch. FF_DONTCARE with FIXED_PITCH
    // is 0x01 and gives the mono family; FF_SWISS with VARIABLE_PITCH is 0x22 and gives the sans
    // one.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return kSerif;
    case FF_MODERN: return kMono;
    default: return (pitchAndFamily & 0x03) == FIXED_PITCH ? kMono : kSans;
    }
}

// Maps a font family back to the catalogue face that stands for it; a family not listed here ends
// as Arial.
const char* FallbackFaceName(const std::string& family) {
    if (family == kSerif) return "Times New Roman";
    if (family == kMono) return "Courier New";
    if (family == kNimbus) return "Helvetica";
    return "Arial";
}

const std::vector<CatalogueFiles>& CatalogueFontFiles() {
    // The lambda runs once, so the choice between the two Liberation folders is made at the first
    // call and a file installed later is not noticed.
    static const std::vector<CatalogueFiles> files = [] {
        const char* lib = "/usr/share/fonts/truetype/liberation/";
        const char* lib2 = "/usr/share/fonts/truetype/liberation2/";
        const char* urw = "/usr/share/fonts/opentype/urw-base35/";
        auto liberation = [&](const char* family, const char* stem) {
            CatalogueFiles f;
            f.family = family;
            // The position in this array is the index into files: add 1 for bold and 2 for italic,
            // so bold italic is 3. The Nimbus styles below keep the same order.
            const char* styles[4] = {"Regular", "Bold", "Italic", "BoldItalic"};
            for (int i = 0; i < 4; ++i) {
                std::string a = std::string(lib) + stem + "-" + styles[i] + ".ttf";
                std::string b = std::string(lib2) + stem + "-" + styles[i] + ".ttf";
                // The first folder wins when both hold the file.
                f.files[i] = findFile({a.c_str(), b.c_str()});
            }
            return f;
        };
        std::vector<CatalogueFiles> v;
        v.push_back(liberation(kSans, "LiberationSans"));
        v.push_back(liberation(kSerif, "LiberationSerif"));
        v.push_back(liberation(kMono, "LiberationMono"));
        CatalogueFiles n;
        n.family = kNimbus;
        const char* styles[4] = {"Regular", "Bold", "Italic", "BoldItalic"};
        // There is only one candidate folder here, so the path is stored without checking that the
        // file exists.
        for (int i = 0; i < 4; ++i) n.files[i] = std::string(urw) + "NimbusSans-" + styles[i] + ".otf";
        v.push_back(n);
        return v;
    }();
    return files;
}

// The face is copied into the list, so the caller's object need not outlive the call.
void RegisterTestFace(const CatalogueFace& face) { testFaces().push_back(face); }

void ClearTestFaces() { testFaces().clear(); }
