// The parts the writers of KV31A and KV400 chart files share: field writers, the dates,
// titles and pictures, the free-form texts with their line lengths and extras, the
// task-line block, and the words of the line and symbol records, each for the layout of
// one version. They work on the current chart (lpSched).
#pragma once

#include "core/records.h"
#include "files/chart_fields.h"
#include "platform/base.h"

#include <cstdint>
#include <string_view>

struct SCHED;
struct ChartExtent;

namespace chartwrite {

// Field writers that report success as true.
bool PutInt(int value, HFILE h);
bool PutText(const char* text, int cbMax, HFILE h);
// A text of the chart's heaps as a string field: at most cbMax bytes, up to a zero byte.
bool PutView(std::string_view text, int cbMax, HFILE h);

// Unlocks on leaving what a writer step locked.
template <typename Unlock> struct Unlocker {
    Unlock unlock;
    bool active;
    ~Unlocker() {
        if (active) unlock();
    }
};
template <typename Unlock> Unlocker<Unlock> LockedWith(bool wasLocked, Unlock u) {
    return Unlocker<Unlock>{u, !wasLocked};
}

// The dates (12 integers; an as-of date not set has month 0) and the three titles.
bool WriteDates(const SCHED& s, HFILE h);
bool WriteTitles(const SCHED& s, HFILE h);
// The pictures: the last index, then each record with its path.
bool WritePictures(SCHED& s, HFILE h);

// The free-form texts from the records given: the last index, then each record with its
// face and text; a text longer than 999 characters is cut in the record. A record
// without text is written with the length 1 and `blank` for its text. 0 or -1.
int16_t WriteFreeTexts(FREETEXTOBJ* texts, const char* blank, HFILE h);
// Their line lengths, and their extras (KV400: with the alignment). 0 or -1.
int16_t WriteFreeTextLines(FREETEXTOBJ* texts, HFILE h);
int16_t WriteFreeTextExtras(FREETEXTOBJ* texts, ChartLayout layout, HFILE h);

// The twelve words of a line record after its cell texts; a negative text colour becomes
// 99 in the record.
bool WriteLineWords(TASKLINE& t, HFILE h);
// The number fields of a symbol record, the text not included. KV400 adds the minute
// and 48 reserved bytes after the hour, and the size factor after the links.
bool WriteSymbolNumbers(const SYM1& a, const SYM2& b, const SYM3& c, ChartLayout layout, HFILE h);
// A symbol without anything, for a symbol number outside the chart's records.
void BlankSymbol(SYM1& a, SYM2& b);

// One line record, cells to symbols: the writer of the version.
using LineWriter = bool (*)(SCHED& s, const ChartExtent& e, int n, HFILE h);
// The task-line block: the last line to write (from nLastLine down to the highest line
// with a symbol or a cell text, 0 when none has either; it becomes nLastLine), then the
// line records. The last line written, or -1 when a write failed.
int WriteTaskLines(SCHED& s, LineWriter writeLine, HFILE h);

// The settings block of the version. 0 or -1.
using SettingsWriter = int16_t (*)(HFILE h);
// The tag and the blocks both versions begin with: the settings block, the free-form
// texts (`blank` as in WriteFreeTexts), the dates and titles, the task lines, the
// free-text line lengths and the pictures. The last line written, or -1 at the first
// failed write.
int WriteLeadingBlocks(const char* tag, SettingsWriter writeSettings, LineWriter writeLine,
                       const char* blank, HFILE h);
// The free-text extras of the chart's own records. 0 or -1.
int16_t WriteChartFreeTextExtras(ChartLayout layout, HFILE h);

// Runs a chart body's writer on the file h with its fields gathered into large writes
// (BeginFieldWrites); while a stream is the target, or another file's fields are being
// gathered, the file layer's write-behind buffer serves instead. Bytes that fail to reach
// the file when the gathered ones are written fail the whole write. 0 or -1.
int16_t WriteChartBuffered(int16_t (*writeBody)(HFILE h), HFILE h);

} // namespace chartwrite
