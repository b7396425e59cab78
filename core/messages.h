// The program's message catalogue shown in message boxes, and the "Program Error" report.
#pragma once

#include "platform/base.h"

// Highest string-table id that is a message; ids 0..15 are month names and numerals.
constexpr UINT kLastMessageId = 123;
constexpr int kMessagePlain = 1; // plain OK box; any other kind has the stop icon
constexpr int kMessageStop = 2;
extern const char* const kMessageCaption; // "Message from Korbo"

// Shows message `id` in a box owned by `owner`: kind 1 plain, other kinds with the stop
// icon. Nothing is shown for owner 0 or an id above 123.
void ShowMessageById(HWND owner, UINT id, int kind);
// The same with `text` appended to the message; nothing for ids above 122.
void ShowMessageByIdWithText(HWND owner, UINT id, int kind, const char* text);
// The literal text with the stop icon and the caption "Message from Korbo".
void ShowStopMessage(HWND owner, const char* text);
// An internal inconsistency: the text with the caller's caption and the stop icon,
// owned by the current chart's window.
void ReportError(const char* text, const char* caption);
