/*
 * Writes the current chart as MPX text in two passes, because a task's successors can lie on lines
 * that have no id yet. The first pass walks the task lines, turns bars and single symbols into
 * task records in a temporary file, and collects the vertical links in a table. The table is then
 * resolved against the first record id of each line. The second pass copies the temporary file
 * into the export file and appends the successors. Small owner classes release the memory, the
 * write buffering and the temporary file on early returns too.
 */
#include "exchange/mpx_export.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "exchange/csv_export.h"
#include "exchange/mpx_import.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/profile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kMsgNoMemory = 101;
constexpr int kLineBufferBytes = 1200;
constexpr int kDateBufferBytes = 40;
constexpr int kNameBufferBytes = 200;
constexpr int kPositions = kMaxSymbolPosition + 1;

HWND owner() { return lpSched ? lpSched->hwndChart : HWND{}; }

// Moveable blocks of the writer's work memory, freed with the writer.
class Blocks {
  public:
    ~Blocks() {
        for (HGLOBAL h : handles_) {
            GlobalUnlock(h);
            GlobalFree(h);
        }
    }
    // A zeroed, locked block; null when it cannot be had.
    void* get(DWORD bytes) {
        HGLOBAL h = GlobalAlloc(GHND, bytes);
        void* p = h ? GlobalLock(h) : nullptr;
        if (!p) {
            // A block that could not be locked is freed here and never listed, so the destructor
            // meets only locked blocks.
            if (h) GlobalFree(h);
            return nullptr;
        }
        handles_.push_back(h);
        return p;
    }

  private:
    std::vector<HGLOBAL> handles_;
};

// Writes to a file a record at a time; after a short write nothing more is written.
class Out {
  public:
    // Buffering stays on until finish, so a failed write may show up only there; the result of
    // finish is the one that counts.
    explicit Out(HFILE h) : h_(h) { SetFileBuffering(h_, TRUE); }
    ~Out() { finish(); }
    bool write(const std::string& text) {
        if (ok_ && h_ != HFILE_ERROR && _lwrite(h_, text.data(), static_cast<UINT>(text.size())) != text.size())
            ok_ = false;
        return ok_;
    }
    // Writes what is pending and cuts the file there; false when a write failed.
    bool finish() {
        // finish clears h_, so the destructor's second call does nothing but return the state. The
        // handle itself is not closed here and stays with the caller.
        if (h_ == HFILE_ERROR) return ok_;
        if (!SetFileBuffering(h_, FALSE)) ok_ = false;
        // A zero-byte _lwrite sets the end of the file at the current position, which drops
        // anything an older, longer file had beyond it.
        _lwrite(h_, "", 0);
        h_ = HFILE_ERROR;
        return ok_;
    }
    bool ok() const { return ok_; }

  private:
    HFILE h_;
    bool ok_ = true;
};

// The temporary file of one export: removed when the export ends, whatever the path.
class TempFile {
  public:
    ~TempFile() { remove(false); }
    char name[kNameBufferBytes] = {};
    HFILE h = HFILE_ERROR;
    bool named = false;
    void close() {
        if (h != HFILE_ERROR) _lclose(h);
        h = HFILE_ERROR;
    }
    // Closes and deletes it; false when it could not be deleted.
    bool remove(bool report) {
        // The handle is closed first, since an open file may refuse deletion.
        close();
        if (!named) return true;
        // Cleared before the attempt, so the destructor does not try a second time after an
        // explicit remove.
        named = false;
        OFSTRUCT of;
        if (OpenFile(name, &of, OF_DELETE) != HFILE_ERROR) return true;
        if (report) {
            const std::string text = std::string("Unable to Delete Temporary File: ") + name;
            MessageBox(owner(), text.c_str(), "MPX Export Information", MB_OK);
        }
        return false;
    }
};

// Formats through the shared dtShared and szTextBuf; the text is returned as a copy, so the next
// call may overwrite the buffer.
std::string dateText(int month, int day, int year) {
    dtShared.nMonth = static_cast<int16_t>(month);
    dtShared.nDay = static_cast<int16_t>(day);
    dtShared.nYear = static_cast<int16_t>(year);
    FormatDate();
    return szTextBuf;
}

// strnlen stops at the field's size, so a field filled to its last byte without a terminator is
// still read within bounds.
std::string text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A cell's text in the quoted form: its first line, and ", " and the rest when there is a
// rest. Empty for an empty cell.
std::string quotedCell(int line, int entry) {
    std::memset(lpExportText, 0, kExportBufferBytes);
    // Entries 0 to 4 are the left columns and 5 to 9 the right ones: entry 7 reads column 2 of
    // side 1.
    GetCellText(entry < 5 ? entry : entry - 5, line, lpExportText, entry < 5 ? 0 : 1);
    if (!*lpExportText) return {};
    SplitCellText();
    std::string t = lpExportPart1;
    if (*lpExportPart2) t += std::string(", ") + lpExportPart2;
    return MpxQuoted(t);
}

// An all-zero date means "none", which is why the arrays of these are zeroed before a line is
// worked on.
struct Date3 {
    int16_t day, month, year;
    bool present() const { return month != 0 && day != 0; }
    DATEREC rec() const { return DATEREC{month, day, year, 0}; }
};

// The symbol at a position of a line, or -1.
int32_t symbolAt(const SCHED& s, int line, int pos) {
    if (line < 0 || line > std::min<int>(s.nLineCapacity, kMaxLineIndex)) return -1;
    // The position is checked against the line's last symbol before the map is read, since entries
    // beyond it do not belong to the line.
    if (pos < 0 || pos > LastSymbolPosition(s.lpTaskLines[line])) return -1;
    const int32_t sym = s.lpSymMap[line].aSymbolNo[static_cast<size_t>(pos)];
    // The number found must lie within both the chart's last symbol and the symbol records, so
    // callers may index lpSym1 and lpSym2 with any result that is not negative.
    return sym >= 0 && sym <= s.nLastSymbol && sym < SymbolRecords() ? sym : -1;
}

Date3 dateOf(const SCHED& s, int32_t sym) {
    const SYM1& a = s.lpSym1[sym];
    return Date3{a.nSymDay, a.nSymMonth, a.nSymYear};
}

} // namespace

// For example, the text 5" pipe becomes "5"" pipe".
std::string MpxQuoted(const std::string& t) {
    std::string out = "\"";
    for (char c : t) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

int MpxTempReader::next() {
    if (pos_ == len_) {
        const UINT got = _lread(h_, buffer_, sizeof buffer_);
        // A read error is treated like the end of the file. The position stays equal to the
        // length, so a further call tries the read again.
        if (got == 0 || got == static_cast<UINT>(HFILE_ERROR)) return -1;
        pos_ = 0;
        len_ = got;
    }
    return static_cast<unsigned char>(buffer_[pos_++]);
}

int ReadTempFileLine(MpxTempReader& reader, std::string& line) {
    line.clear();
    int c = reader.next();
    if (c < 0) return 0;
    // A line may span several buffer refills, because next hides them and the text gathers in the
    // string.
    for (; c >= 0; c = reader.next()) {
        if (c == '\r' || c == '\n') {
            // The LF of a CR LF pair.
            reader.next();
            return 1;
        }
        line += static_cast<char>(c);
    }
    return 0;
}

int ExportMpxFile(HFILE hFile) {
    if (!lpSched || !lpSched->bBlocksLocked) return 1;
    const SCHED& s = *lpSched;
    Blocks blocks;
    Out out(hFile);
    // Ends the export file at this point and turns any result into -1 when a write failed, so an
    // early stop with 1 still means that the records before it were written.
    const auto stop = [&](int result) { return out.finish() ? result : -1; };
    if (!blocks.get(kLineBufferBytes) || !blocks.get(kDateBufferBytes)) {
        ShowMessageById(owner(), kMsgNoMemory, kMessagePlain);
        return stop(1);
    }
    // The cell buffers of the export driver, when the writer runs without it.
    const bool ownExportBuffers = lpExportText == nullptr;
    if (ownExportBuffers && !AllocExportBuffers()) return stop(1);
    // Frees the cell buffers on return only when this call allocated them; buffers of the export
    // driver stay with the driver.
    struct ExportBuffers {
        bool own;
        ~ExportBuffers() {
            if (own) FreeExportBuffers();
        }
    } exportBuffers{ownExportBuffers};

    out.write("MPX,\"Korbo\",\"4.0\"   \r\n");
    // The titles are joined by ", " and empty second or third ones are skipped: "Plan", "" and
    // "North" give "Plan, North".
    std::string titles = text(s.szTitle1, sizeof s.szTitle1);
    for (const char* t : {s.szTitle2, s.szTitle3})
        if (*t) titles += ", " + text(t, sizeof s.szTitle2);
    out.write("30," + MpxQuoted(titles) + ",,,," + dateText(s.dtStart.nMonth, s.dtStart.nDay, s.dtStart.nYear) +
              ",,0   \r\n");

    int16_t types[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    char value[41] = {};
    GetPrivateProfileString("MPX Preferences", "MPX Types", "1 0 0 0 0 0 0 0 0 0", value, 40, "Korbo.Ini");
    // The list has one number per text column, in the order quotedCell uses. 0 leaves the column
    // out, 1 makes it a source of the task name, and other numbers are written as field numbers.
    ReadMpxNumbers(value, types, 10);
    std::string definition = "61,90,1";
    for (int16_t t : types)
        if (t != 0 && t != 1) definition += "," + std::to_string(t);
    // The field numbers must stay in the order in which the task records below write their values,
    // with the successors last because the second pass appends them.
    out.write(definition + ",81,68,91,40,71   \r\n");
    // With no task lines to export, the file keeps the three records written so far.
    if (nExportLastLine < 0) return stop(1);

    TempFile temp;
    if (!blocks.get(kNameBufferBytes)) {
        ShowMessageById(owner(), kMsgNoMemory, kMessagePlain);
        return stop(1);
    }
    if (GetTempFileName(0, "mpx", 0, temp.name, sizeof temp.name) != 0) {
        // GetTempFileName with a zero number has already created the file, so it is marked for
        // deletion before the open below can fail.
        temp.named = true;
        OFSTRUCT of;
        temp.h = OpenFile(temp.name, &of, OF_CREATE | OF_READWRITE);
    }
    if (temp.h == HFILE_ERROR) {
        temp.remove(false);
        MessageBox(owner(), "Unable to Create Temporary File, No Export", "MPX Export Error", MB_OK | MB_ICONSTOP);
        return stop(1);
    }
    auto* links = static_cast<MPXLINK*>(blocks.get(kMpxLinkLimit * sizeof(MPXLINK)));
    auto* starts = static_cast<Date3*>(blocks.get(kPositions * sizeof(Date3)));
    auto* ends = static_cast<Date3*>(blocks.get(kPositions * sizeof(Date3)));
    auto* endOfBar = static_cast<int16_t*>(blocks.get(kPositions * sizeof(int16_t)));
    if (!links || !starts || !ends || !endOfBar) {
        ShowMessageById(owner(), kMsgNoMemory, kMessagePlain);
        return stop(1);
    }

    // The lowest of the three limits bounds the per-line tables and the loop that fills them.
    const int last = std::min({static_cast<int>(nExportLastLine), static_cast<int>(s.nLineCapacity), kMaxLineIndex});
    // Per line: the id of its first record (0 when it wrote none), and per position the
    // letter of its symbol ('S' begins a task, 'F' ends one).
    // Ids are kept in full here: a chart of 8000 lines can write more than 32,767 records.
    std::vector<int32_t> firstId(static_cast<size_t>(last) + 1, 0);
    // These run parallel to links: the same slot number finds a link's full ids and, below, its
    // source line.
    std::vector<int32_t> linkSourceId(kMpxLinkLimit, 0), linkTargetId(kMpxLinkLimit, 0);
    std::vector<char> letters((static_cast<size_t>(last) + 1) * kPositions, ' ');
    std::vector<int16_t> linkSourceLine(kMpxLinkLimit, -1);
    int nLinks = 0;
    bool warned = false;
    int counter = 0;
    bool tempOk = true;
    {
        // The inner scope ends the buffered writing before the temporary file is closed and opened
        // again for reading.
        Out records(temp.h);
        std::string record;
        for (int j = 0; j <= last && tempOk; ++j) {
            std::string name = "No task Name found";
            for (int k = 0; k < 10; ++k) {
                // Later name columns override earlier ones, but only with text, so an empty cell
                // keeps the name already found.
                if (types[k] != 1) continue;
                std::string q = quotedCell(j, k);
                if (!q.empty()) name = std::move(q);
            }
            std::string fields = name;
            for (int k = 0; k < 10; ++k)
                if (types[k] != 0 && types[k] != 1) fields += "," + quotedCell(j, k);
            const int lastSym = LastSymbolPosition(s.lpTaskLines[j]);
            // A line without symbols writes no record even if it has text, and its firstId stays
            // 0, which later drops links to it.
            if (lastSym < 0) continue;
            // The three arrays are shared by all lines, so the marks of the line before have to
            // go.
            std::fill(starts, starts + kPositions, Date3{});
            std::fill(ends, ends + kPositions, Date3{});
            std::fill(endOfBar, endOfBar + kPositions, int16_t{0});
            const int32_t lineId = counter + 1;
            for (int l = 0; l <= lastSym; ++l) {
                const int32_t sym = symbolAt(s, j, l);
                if (sym < 0) continue;
                const SYM2& b = s.lpSym2[sym];
                // The next symbol's position plus one, so a stored -1 for "no bar" becomes 0.
                int next = b.nNextSym + 1;
                const Date3 date = dateOf(s, sym);
                MPXLINK* link = nullptr;
                // A stored -1 in either half means that there is no link. Line and position are
                // kept plus one in the table.
                if (b.nLink1Line + 1 != 0 && b.nLink1Sym + 1 != 0) {
                    int slot = nLinks;
                    if (nLinks < kMpxLinkLimit) {
                        ++nLinks;
                    } else {
                        // Once the table is full, further links overwrite the last slot, together
                        // with its source line.
                        slot = kMpxLinkLimit - 1;
                        // One box per export, not one per link.
                        if (!warned)
                            MessageBox(owner(), "Too many vertical links to export (limit is 400).",
                                       "MPX Export Warning", MB_OK);
                        warned = true;
                    }
                    link = &links[slot];
                    *link = MPXLINK{static_cast<int16_t>(lineId), 0, 0, static_cast<int16_t>(b.nLink1Line + 1),
                                    static_cast<int16_t>(b.nLink1Sym + 1), date.day, date.month, date.year, 0,
                                    ' ', ' '};
                    linkSourceLine[static_cast<size_t>(slot)] = static_cast<int16_t>(j);
                }
                char letter = 'F';
                // A symbol begins a task when a bar leaves it, or when no bar has ended on it.
                // With a bar from position 0 to 1, position 0 gets 'S' and marks position 1, which
                // then gets 'F' and no record of its own. In a chain 0 to 1 to 2, position 1 is
                // 'S' again, because its own bar starts a second task.
                if (next > 0 || !endOfBar[l]) {
                    letter = 'S';
                    starts[l] = date;
                    // Caps the target so that next - 1 stays a valid index into the per-position
                    // arrays.
                    next = std::min(next, kPositions);
                    // A bar to a position past the line's end is no bar.
                    if (next > 0 && next - 1 <= lastSym) {
                        endOfBar[next - 1] = 1;
                        const int32_t end = symbolAt(s, j, next - 1);
                        if (end >= 0) ends[l] = dateOf(s, end);
                    }
                }
                // The letter is known only now, after the bar test, although the link was entered
                // above.
                if (link) link->cFirst = letter;
                letters[static_cast<size_t>(j) * kPositions + static_cast<size_t>(l)] = letter;
            }
            for (int m = 0; m <= lastSym && tempOk; ++m) {
                // Only positions that begin a task have a start date here, so end symbols write
                // nothing.
                if (!starts[m].present()) continue;
                const DATEREC start = starts[m].rec();
                long duration = 1;
                if (ends[m].present()) {
                    const DATEREC end = ends[m].rec();
                    // Both end days count: day numbers 100 and 104 give 5. An end before its start
                    // still gives 1, and so does a single symbol without a bar.
                    duration = std::max(1L, static_cast<long>(DayNumberFromDate(&end)) - DayNumberFromDate(&start) + 1);
                }
                ++counter;
                // Links are tied to lines and not to bars, so the first record of a line stands
                // for the whole line.
                if (!firstId[static_cast<size_t>(j)]) firstId[static_cast<size_t>(j)] = counter;
                record = "70," + std::to_string(counter) + "," + fields + (duration == 1 ? ",yes," : ",no,") +
                         dateText(start.nMonth, start.nDay, start.nYear) + ",Must Start On," +
                         std::to_string(duration) + "d\r\n";
                tempOk = records.write(record);
            }
        }
        // finish must run even after a failed write, hence its place on the left of the &&.
        tempOk = records.finish() && tempOk;
    }
    if (!tempOk) {
        temp.remove(false);
        return -1;
    }

    // Every link names the first task of its target's line, whether the target came
    // before or after its source; a target that writes no record is left out.
    for (int i = 0; i < nLinks; ++i) {
        MPXLINK& l = links[i];
        const int src = linkSourceLine[static_cast<size_t>(i)];
        const int line = l.nTargetLine - 1;
        const int pos = l.nTargetPos - 1;
        // symbolAt accepts lines up to the chart's capacity, but firstId and letters reach only to
        // last, so the line is tested against last first.
        const int32_t target = line <= last ? symbolAt(s, line, pos) : -1;
        // The order matters: a negative line already gave target -1, so firstId is not indexed
        // with it.
        if (src < 0 || !firstId[static_cast<size_t>(src)] || target < 0 || !firstId[static_cast<size_t>(line)]) {
            l.nSourceId = 0;
            linkSourceId[static_cast<size_t>(i)] = 0;
            continue;
        }
        linkSourceId[static_cast<size_t>(i)] = firstId[static_cast<size_t>(src)];
        linkTargetId[static_cast<size_t>(i)] = firstId[static_cast<size_t>(line)];
        l.nSourceId = static_cast<int16_t>(linkSourceId[static_cast<size_t>(i)]);
        l.nTargetId = static_cast<int16_t>(linkTargetId[static_cast<size_t>(i)]);
        l.cSecond = letters[static_cast<size_t>(line) * kPositions + static_cast<size_t>(pos)];
        const DATEREC from{l.nMonth, l.nDay, l.nYear, 0};
        const Date3 to = dateOf(s, target);
        const DATEREC toRec = to.rec();
        // The difference of day numbers, target minus source: source 200 and target 197 give -3.
        l.nLag = static_cast<int16_t>(static_cast<uint16_t>((DayNumberFromDate(&toRec) - DayNumberFromDate(&from)) & 0xFFFF));
    }

    temp.close();
    OFSTRUCT of;
    temp.h = OpenFile(temp.name, &of, OF_READ);
    if (temp.h == HFILE_ERROR) {
        temp.remove(false);
        return -1;
    }
    {
        MpxTempReader reader(temp.h);
        std::string line;
        while (ReadTempFileLine(reader, line) && out.ok()) {
            // The comma opens the successors field, so a task without successors ends in an empty
            // field.
            line += ',';
            // The record type and the id, each followed by a comma.
            const long id = std::atol(line.c_str() + std::min<size_t>(line.find(',') + 1, line.size()));
            bool any = false;
            for (int i = 0; i < nLinks; ++i) {
                const MPXLINK& l = links[i];
                const int32_t source = linkSourceId[static_cast<size_t>(i)];
                // Source ids are those of first records, so a line's further tasks get no
                // successors.
                if (source == 0 || source != id) continue;
                // The first successor opens the quotes and later ones are set off by a comma.
                // Target 12 with letters F and S and lag 3 is written as 12FS+3; a negative lag
                // brings its own minus sign.
                line += any ? ',' : '"';
                any = true;
                line += std::to_string(linkTargetId[static_cast<size_t>(i)]);
                line += l.cFirst;
                line += l.cSecond;
                if (l.nLag >= 0) line += '+';
                line += std::to_string(l.nLag);
            }
            if (any) line += '"';
            line += "\r\n";
            out.write(line);
        }
    }
    // Removed explicitly so that a failed deletion is reported; the export still counts as
    // written.
    temp.remove(true);
    return stop(0);
}
