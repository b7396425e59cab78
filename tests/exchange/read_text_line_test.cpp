/*
 * Checks the reader that takes one line at a time from an open file handle, up to 900 characters,
 * and leaves the handle just behind what it used. Texts are written to a sandbox file, opened, and
 * read until the reader returns 0. A table fixes the treatment of CR, LF and long lines, and a
 * simple byte-by-byte model then serves as the reference for random files, where the position is
 * compared after each line as well. Buffers are zeroed before each call, because the reader adds
 * no terminator.
 */
#include "exchange/read_text_line.h"

#include "platform/fs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The environment variable must be set before the tests run, since a std::string cannot be built
// from a null pointer.
std::string sandboxPath(const std::string& name) {
    return std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/" + name;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = sandboxPath(name);
    // Binary mode keeps CR and LF as given on every platform. The temporary stream is closed at
    // the end of the statement, so the bytes are in the file before anyone opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

// Writes the bytes, opens the file for reading and closes the handle at the end of the scope, also
// when an ASSERT leaves the test early.
class OpenTextFile {
  public:
    explicit OpenTextFile(const std::string& bytes, const std::string& name = "lines.txt") {
        OFSTRUCT of;
        h = OpenFile(writeFile(name, bytes).c_str(), &of, OF_READ);
        EXPECT_NE(HFILE_ERROR, h);
    }
    ~OpenTextFile() { _lclose(h); }
    HFILE h;
};

// One line as the reader returns it: the buffer is cleared first and the reader writes no
// terminator, so the text ends at the first zero (or after 900 characters).
std::optional<std::string> readLine(HFILE h) {
    // The 16 extra characters are a guard zone: they must still be zero after the call.
    std::vector<char> buf(kTextLineChars + 16, '\0');
    const int r = ReadTextLine(h, buf.data());
    for (size_t i = kTextLineChars; i < buf.size(); ++i)
        EXPECT_EQ('\0', buf[i]) << "written past 900 characters";
    if (r == 0) return std::nullopt;
    EXPECT_EQ(1, r);
    size_t n = 0;
    while (n < static_cast<size_t>(kTextLineChars) && buf[n] != '\0') ++n;
    return std::string(buf.data(), n);
}

std::vector<std::string> readAll(const std::string& bytes) {
    OpenTextFile f(bytes);
    std::vector<std::string> lines;
    while (auto line = readLine(f.h)) {
        lines.push_back(*line);
        // Each line uses up at least one byte, so there can be no more lines than bytes. The limit
        // turns an endless loop into a failure.
        if (lines.size() > bytes.size() + 2) {
            ADD_FAILURE() << "the reader does not come to an end";
            break;
        }
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(ReadTextLine, LineEndingsAndLongLines) {
    const std::string x1000(1000, 'x');
    // A line of exactly 900 characters is returned before its line end is read. The LF is then
    // left for the next call, which returns an empty line; 1000 characters come back as 900 and
    // 100.
    const std::string x900(900, 'x');
    const std::vector<LineCase> cases = {
        {"CR LF and LF", "a\r\nb\n", {"a", "b"}},
        {"an empty CR LF line", "\r\n", {""}},
        {"a lone CR inside a line is dropped", "a\rb\n", {"ab"}},
        {"no line end", "abc", {"abc"}},
        {"a CR at the end of the file", "abc\r", {"abc"}},
        {"a lone CR", "\r", {}},
        {"an empty file", "", {}},
        {"1000 characters", x1000 + "\n", {x900, std::string(100, 'x')}},
        {"exactly 900 characters", x900 + "\n", {x900, ""}},
        {"empty LF lines", "\n\n", {"", ""}},
        {"a CR before a CR LF keeps the second CR", "a\r\r\nb", {"a\r", "b"}},
        {"CR CR at the start of a line stores the second", "\r\rb\n", {"\rb"}},
        {"CR then a byte at the start", "\rab\n", {"ab"}},
    };
    // The case name is printed on failure, since the texts themselves are mostly control
    // characters.
    for (const LineCase& c : cases) EXPECT_EQ(c.lines, readAll(c.bytes)) << c.name;
}

// The reader byte by byte, over an in-memory text, as the reference for the block reader.
struct ByteReader {
    // Only a reference is kept, so the text must outlive the reader.
    const std::string& bytes;
    size_t pos = 0;
    // The cast keeps a byte of 0xFF from looking like the -1 that marks the end.
    int next() { return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : -1; }
    std::optional<std::string> line() {
        int c = next();
        if (c < 0) return std::nullopt;
        // A CR at the start of a line is dropped and the next byte decides: LF gives an empty
        // line, and the end of the file gives no line at all, although the CR has been used up.
        if (c == '\r') {
            c = next();
            if (c < 0) return std::nullopt;
            if (c == '\n') return std::string();
        }
        if (c == '\n') return std::string();
        // The byte after a leading CR is stored without another check, so "\r\rb\n" gives a line
        // of CR and b.
        std::string out(1, static_cast<char>(c));
        // The length is tested before the next byte is read, which is why a line end behind the
        // 900th character stays unread.
        while (out.size() < 900) {
            c = next();
            if (c < 0) return out;
            // Inside a line a CR is dropped too, and what follows it is either the end or an
            // ordinary character. In "a\r\r\nb" the second CR is therefore stored, and the LF then
            // ends the line.
            if (c == '\r') {
                c = next();
                if (c < 0 || c == '\n') return out;
            } else if (c == '\n') {
                return out;
            }
            out += static_cast<char>(c);
        }
        return out;
    }
};

// Lines, and the file position after each one, match a byte-by-byte reader; a read or
// seek on the handle between lines sees the position a byte-by-byte reader leaves.
TEST(ReadTextLine, FilePositionAsByteByByte) {
    // The fixed seed gives the same files on each run, so a reported round and step can be
    // repeated.
    std::mt19937 rng(6101);
    const char alphabet[] = {'a', 'b', '\r', '\n', 'x', '\0', ' '};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int len = static_cast<int>(rng() % 3000);
        // Some files have long runs without line ends, to pass the 900-character limit and
        // the reader's block size.
        const bool longRuns = round % 3 == 0;
        for (int i = 0; i < len; ++i) {
            const unsigned r = rng() % 100;
            // In a file with long runs, values below 97 give 'y', while 97, 98 and 99 pick a
            // space, 'a' and 'b'. Its lines therefore end only at 900 characters or at the end of
            // the file.
            bytes += longRuns && r < 97 ? 'y' : alphabet[r % sizeof alphabet];
        }
        OpenTextFile f(bytes);
        ByteReader ref{bytes};
        for (int step = 0;; ++step) {
            // Every fifth step moves the position by a plain read first.
            if (step % 5 == 4 && ref.pos < bytes.size()) {
                char c = 0;
                // If the block reader had left the handle where its last block ended, this read
                // would return a later byte than the model's.
                ASSERT_EQ(1u, _lread(f.h, &c, 1));
                ASSERT_EQ(bytes[ref.pos], c) << "round " << round;
                ++ref.pos;
            }
            std::vector<char> buf(kTextLineChars + 1, '\0');
            const int r = ReadTextLine(f.h, buf.data());
            const auto want = ref.line();
            ASSERT_EQ(want.has_value(), r == 1) << "round " << round << " step " << step;
            // A seek by 0 from the current position just reports it. The check comes before the
            // end test, so the position after the final call is compared as well.
            ASSERT_EQ(static_cast<LONG>(ref.pos), _llseek(f.h, 0, 1)) << "round " << round << " step " << step;
            if (!want) break;
            // The text may contain zero bytes, so it is compared by length and not as a C string.
            ASSERT_EQ(0, std::memcmp(want->data(), buf.data(), want->size())) << "round " << round;
            // The character after the line must be untouched; for a full line that is index 900,
            // hence the one extra element.
            ASSERT_EQ('\0', buf[want->size()]);
        }
    }
}

TEST(ReadTextLine, OneMegabyteOfShortLines) {
    std::string bytes;
    int count = 0;
    while (bytes.size() < 1000000) {
        // Even lines end in LF and odd ones in CR LF, so the line ends fall at changing places in
        // the reader's blocks.
        bytes += "line " + std::to_string(count) + (count % 2 ? "\r\n" : "\n");
        ++count;
    }
    const std::vector<std::string> lines = readAll(bytes);
    ASSERT_EQ(static_cast<size_t>(count), lines.size());
    EXPECT_EQ("line 0", lines.front());
    EXPECT_EQ("line " + std::to_string(count - 1), lines.back());
}

TEST(ReadTextLine, BadHandleReadsAsEnd) {
    char buf[kTextLineChars + 1] = {};
    // A caller cannot tell a bad handle from the end of the file: both give 0.
    EXPECT_EQ(0, ReadTextLine(9999, buf));
}

} // namespace
