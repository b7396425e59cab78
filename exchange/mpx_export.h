// The MPX export: the current chart as an MPX 4.0 file. A header, the project record 30,
// the task definition 61 (ID, Name, the fields chosen under "MPX Types", then the flag,
// constraint date and type, duration and successors) and one task record 70 for each bar
// or single symbol of each task line, with the tasks its vertical links lead to. The
// records are written to a temporary file first; a second pass adds the successors and
// copies them into the export file. Called by ExportDataFile (nExportKind EXP_MPX), which
// opens the file, locks the chart's blocks and sets nExportLastLine.
#pragma once

#include "platform/base.h"

#include <cstdint>
#include <string>

// One vertical link of the export.
struct MPXLINK {
    // Ids as their low 16 bits: the writer keeps the full ids beside the table, since a
    // chart can write more than 32,767 records.
    int16_t nSourceId;   // the id of the first task record of the source's line
    int16_t nZero;       // always 0
    int16_t nTargetId;   // the id of the first task record of the target's line; 0 none
    int16_t nTargetLine; // target line + 1
    int16_t nTargetPos;  // target position + 1
    int16_t nDay;        // the source symbol's date
    int16_t nMonth;
    int16_t nYear;
    int16_t nLag;        // work days from the source's date to the target's
    char cFirst;         // 'S' when the source symbol begins a task, 'F' when it ends one
    char cSecond;        // the same for the target symbol
};
static_assert(sizeof(MPXLINK) == 20);

// The most links written; further ones replace the last.
constexpr int kMpxLinkLimit = 400;

// Writes the chart: 0 written, 1 stopped early (no line to write, no memory, no temporary
// file; the file then holds what was written before), negative when a write failed. The
// file is cut at the end of what was written, and the temporary file is removed, on
// every path. Messages are owned by the chart window.
int ExportMpxFile(HFILE hFile);

// Reads the temporary file line by line.
class MpxTempReader {
  public:
    explicit MpxTempReader(HFILE h) : h_(h) {}
    // The next byte, or -1 at the end of the file.
    int next();

  private:
    HFILE h_;
    char buffer_[8192];
    UINT pos_ = 0;
    UINT len_ = 0;
};
// Reads the next line (of any length, without its CR LF) into `line`: 1 when a whole line
// was read, 0 at the end of the file or for a last line without a line end.
int ReadTempFileLine(MpxTempReader& reader, std::string& line);

// A text as the MPX export's quoted fields write it: between double quotes, with each
// double quote inside it doubled.
std::string MpxQuoted(const std::string& text);
