// The plain-text task report a container or the clipboard gets as CF_TEXT: a title block
// with the chart's titles and dates, then a tab-separated row per task line with its
// number, the texts of the visible columns and its symbols' dates. It is appended to the
// report block piece by piece.
#pragma once

#include "platform/base.h"

#include <cstdint>

// The report block: the text so far (cbReportText bytes, then a NUL) in a block of
// cbReportAlloc bytes. The data transfer allocates it before a report; until then tests do.
inline HGLOBAL hReportText{};
inline char* lpReportText = nullptr;
inline int32_t cbReportText = 0;
inline int32_t cbReportAlloc = 0;

// Allocates the empty 4-byte report block as the data transfer does before a report.
BOOL AllocReportBlock();
// Frees the report block.
void FreeReportBlock();

// Appends the whole report to the block. FALSE when a buffer could not be had (messages
// 101, and 29 for the line buffer) or no task line is in use (the title block is kept).
BOOL RenderTaskReportText();
// The cell buffer of the report: TRUE, or FALSE after message 101.
BOOL AllocReportBuffers();
void FreeReportBuffers();
// Appends a piece to the block, the new bytes zeroed and a NUL kept after the text. FALSE
// for an empty piece or when the block cannot grow (nothing appended).
BOOL AppendReportText(const char* text);
