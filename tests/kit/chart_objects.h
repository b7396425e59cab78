// Free texts, pictures and legend entries added to the current chart by tests.
#pragma once

#include "core/records.h"
#include "core/sched.h"

#include <string>
#include <vector>

namespace kit {

// A free text of the given lines (joined by CR LF in the heap) in box (l, t, r, b) on
// `page`; the new index. The record is left for the test to change further.
int AddFreeText(SCHED& s, const std::vector<std::string>& lines, int l, int t, int r, int b, int page = -1);
// The free-text record i (the block locked).
FREETEXTOBJ& FreeText(SCHED& s, int i);
// A picture of the file at path in box (l, t, r, b); the new index.
int AddPicture(SCHED& s, const std::string& path, int l, int t, int r, int b, int page = 1,
               bool background = false);
GRAPHICOBJ& Picture(SCHED& s, int i);
// A legend entry: its first and second symbol (palette entry, -1 none), its connector
// (palette entry, -1 none) and its two texts; the new index.
int AddLegendEntry(SCHED& s, int sym1, int sym2, int conn, const char* text1, const char* text2 = "");

} // namespace kit
