// The chart-file versions the program reads: for each chart tag its version code, its
// reader and whether a chart read from it gets "Version 3.1 Font Size Compatibility";
// for each template tag its code and its settings reader. Tags are the first five bytes
// of a file and are compared without regard to case. Each version's reader adds its row
// to the tables in version_registry.cpp.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Reads a chart behind its tag into the current chart: below 0 a failed read.
using ChartReader = int16_t (*)(HWND hwnd, HFILE h);
// Reads a settings block behind its tag: below 0 a failed read.
using SettingsReader = int16_t (*)(HWND hwnd, HFILE h);

struct ChartVersion {
    const char* tag; // five characters
    int16_t code;    // nFileVersion
    ChartReader reader;
    bool setsFontSize31;
};

struct TemplateVersion {
    const char* tag;
    int16_t code; // nFileVersion after a template is opened
    SettingsReader reader;
};

// The version of a chart tag, or null when no reader is registered for it.
const ChartVersion* FindChartVersion(const char* tag);
// The version of a template tag, or null.
const TemplateVersion* FindTemplateVersion(const char* tag);
