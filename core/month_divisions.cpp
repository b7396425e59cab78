// Reading "monthdiv.txt" into the month-division table, and looking months up in it.
#include "core/holidays.h"
#include "core/text_line_file.h"
#include "platform/msgbox.h"
#include "shell/frame_state.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kErrorCaption = "Korbo: Error Reading File";
constexpr int kFieldCount = 5;
constexpr int kFieldWidths[kFieldCount] = {2, 4, 2, 2, 4};
// The rejected field is quoted in the message with at most this many characters.
constexpr size_t kQuotedFieldChars = 40;

bool isSeparator(char c) { return c == ' ' || c == '/' || c == ',' || c == '\n'; }

// The fields of a line, one after another: runs of separators split them.
class FieldSplitter {
  public:
    explicit FieldSplitter(const char* line) : rest_(line, std::strlen(line)) {}
    // The next field, or an empty one when the line has no more.
    std::string_view Next() {
        size_t i = 0;
        while (i < rest_.size() && isSeparator(rest_[i])) ++i;
        size_t j = i;
        while (j < rest_.size() && !isSeparator(rest_[j])) ++j;
        std::string_view field = rest_.substr(i, j - i);
        rest_.remove_prefix(j);
        return field;
    }

  private:
    std::string_view rest_;
};

// The value of a field: leading blanks and tabs skipped, an optional sign, then digits up
// to the first other character; no digits give 0. Fields are at most four characters, so
// the value fits its word.
int16_t fieldValue(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
    return static_cast<int16_t>(negative ? -value : value);
}

void reportField(int line, int field, std::string_view text) {
    char number[12];
    std::string message = "Error in MONTHDIV.TXT file: line ";
    message.append(number, std::to_chars(number, number + sizeof number, line).ptr);
    message += ", field ";
    message.append(number, std::to_chars(number, number + sizeof number, field).ptr);
    message += ": ";
    message += text.substr(0, kQuotedFieldChars);
    MessageBox(hwndFrame, message.c_str(), kErrorCaption, MB_OK);
}

} // namespace

void ReadMonthDivisions() {
    const std::string path = std::string(szHelpPath) + "\\monthdiv.txt";
    nLastMonthDiv = -1;
    if (!lpMonthDivs) return;
    TextLineFile file(path.c_str());
    if (!file.IsOpen()) return;
    for (int n = 1; n <= kMaxMonthDivs; ++n) {
        if (!file.ReadLine()) break;
        FieldSplitter fields(file.Line());
        int16_t values[kFieldCount];
        for (int f = 0; f < kFieldCount; ++f) {
            const std::string_view field = fields.Next();
            if (field.size() > static_cast<size_t>(kFieldWidths[f])) {
                reportField(n, f + 1, field);
                // The lines read before are dropped too.
                nLastMonthDiv = -1;
                return;
            }
            values[f] = fieldValue(field);
        }
        MONTHDIV& d = lpMonthDivs[nLastMonthDiv + 1];
        d.nDivMonth = values[0];
        d.nDivYear = values[1];
        d.nDivStartMonth = values[2];
        d.nDivStartDay = values[3];
        d.nDivStartYear = values[4];
        ++nLastMonthDiv;
    }
}

const MONTHDIV* FindMonthDivision(int year, int month) {
    if (!lpMonthDivs) return nullptr;
    for (int i = 0; i <= nLastMonthDiv && i < kMaxMonthDivs; ++i)
        if (lpMonthDivs[i].nDivYear == year && lpMonthDivs[i].nDivMonth == month) return &lpMonthDivs[i];
    return nullptr;
}
