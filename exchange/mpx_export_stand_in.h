// The MPX export's writer as the Export Data driver calls it, kept as a recorder until
// the MPX export is built: counts its calls and writes nothing.
#pragma once

#include "platform/base.h"

inline int nMpxExportCalls = 0;
// 1 (nothing written).
inline int ExportMpxFile(HFILE) {
    ++nMpxExportCalls;
    return 1;
}
