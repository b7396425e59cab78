// Text tokens of free texts and legend texts ("&date", "&sysdate", "&curpage",
// "&maxpage", "&filename") and the substring search that also serves the command-line
// switches and the SHARE check.
#pragma once

// Replaces the tokens of the text in place; at most max - 1 characters remain after a
// replacement (the buffer holds at least max bytes). A max above 400 leaves the text alone.
void ExpandTextTokens(char* text, int max);
// Position of the first occurrence of pattern in text, the letters A to Z counting as a to
// z; -1 when absent or when the pattern is longer than the text (an empty pattern is at 0).
int FindSubstring(const char* text, const char* pattern);
// The number of passes after which the expansion stops (a value that reproduces its own
// token would otherwise expand for ever).
constexpr int kMaxTokenPasses = 100;
