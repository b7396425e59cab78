#include "exchange/read_text_line.h"

#include "platform/fs.h"

namespace {

constexpr int CR = '\r';
constexpr int LF = '\n';
constexpr int kEnd = -1;

// Bytes of a file taken in blocks. What was read beyond the bytes taken is given back
// with a seek when the reader goes, so the file position ends where a byte-by-byte
// reader would have left it.
class BlockReader {
  public:
    explicit BlockReader(HFILE h) : h_(h) {}
    ~BlockReader() {
        const UINT unused = filled_ - next_;
        if (unused > 0) _llseek(h_, -static_cast<LONG>(unused), 1);
    }
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // The next byte, or kEnd at the end of the file (or on a read error).
    int Next() {
        if (next_ == filled_) {
            if (ended_) return kEnd;
            const UINT got = _lread(h_, block_, sizeof block_);
            next_ = filled_ = 0;
            if (got == 0 || got > sizeof block_) {
                ended_ = true;
                return kEnd;
            }
            filled_ = got;
        }
        return block_[next_++];
    }

  private:
    HFILE h_;
    // Room for the longest ordinary line and its CR LF.
    unsigned char block_[1024];
    UINT next_ = 0;
    UINT filled_ = 0;
    bool ended_ = false;
};

} // namespace

int ReadTextLine(HFILE hFile, char* lpBuffer) {
    BlockReader in(hFile);
    int c = in.Next();
    if (c == kEnd) return 0;
    if (c == CR) {
        c = in.Next();
        if (c == kEnd) return 0;
        if (c == LF) return 1;
        // A lone CR is dropped; the byte after it is taken instead.
    }
    if (c == LF) return 1;

    lpBuffer[0] = static_cast<char>(c);
    int stored = 1;
    while (stored < kTextLineChars) {
        c = in.Next();
        if (c == kEnd) return 1;
        if (c == CR) {
            c = in.Next();
            if (c == kEnd || c == LF) return 1;
        } else if (c == LF) {
            return 1;
        }
        lpBuffer[stored++] = static_cast<char>(c);
    }
    return 1;
}
