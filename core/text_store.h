// The cell texts of the task lines and the texts of the symbols. Each of the ten text
// columns keeps its cell texts in its own heap, one text after another without
// terminators, and a cell names its text by offset and length; the symbols share one
// symbol-text heap. A text that is replaced by a shorter or equal one is rewritten in
// place; a longer one is appended, and the space it leaves is not reclaimed while the
// chart is open. No two cells and no two symbols ever share text bytes.
#pragma once

#include <cstdint>
#include <string_view>

struct SCHED;
struct TASKLINE;

constexpr int kMaxCellText = 399;   // characters of a cell text; longer texts are cut
constexpr int kMaxSymbolText = 179; // characters of a symbol text
constexpr int kCellTextBuffer = kMaxCellText + 1;
constexpr int kSymbolTextBuffer = kMaxSymbolText + 1;

// Removes carriage returns and line feeds from the end of the text. Texts shorter than
// two characters and texts made only of CR and LF are left as they are.
void StripLineEnd(char* text);

// Reads the text of cell `column` (0..4) of side `side` (0 left, 1 right; below 0 reads
// the left side) of line `line` into `buffer` (at least 400 bytes), zero-terminated; an
// empty text for a cell without text or with a reference outside its heap's used bytes.
// 0, with the buffer untouched, when no chart is current or an argument is out of range.
// Makes the chart current and locks the task blocks when needed, and leaves them locked.
int GetCellText(int column, int line, char* buffer, int side);

// Stores `text` as the text of a cell; line ends are first stripped from the caller's
// text, and the text is cut to 399 characters. An empty text leaves the cell without
// text. 1 when stored; 0 when an argument is out of range or the column heap cannot
// grow (the cell keeps its previous text). Locks as GetCellText does.
int SetCellText(int column, int line, char* text, int side);

// Reads a symbol's text into `buffer` (at least 180 bytes), zero-terminated; a symbol
// number outside 0..nLastSymbol reads symbol 0. 1, or 0 (empty text) when no chart is
// current. Locks the task blocks when needed and leaves them locked.
int GetSymbolText(int32_t symbol, char* buffer);

// Stores `text` (cut to 179 characters, line ends kept) as a symbol's text; an empty
// text leaves the symbol without text. 1 when stored; 0 when the symbol number lies
// outside 0..nLastSymbol or the symbol-text heap cannot grow (the old text is kept).
int SetSymbolText(int32_t symbol, const char* text);

// The text a cell names (element 0..9 of the per-column order), or an empty view when
// it has none or its reference lies outside the heap's used bytes. At most 399
// characters. The task blocks must be locked.
std::string_view CellTextView(const SCHED& s, const TASKLINE& line, int element);
// The same for a symbol's text (at most 179 characters); empty for a symbol number
// outside the chart's symbols.
std::string_view SymbolTextView(const SCHED& s, int32_t symbol);
