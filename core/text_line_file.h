// A text file opened for reading line by line: only a regular file is opened, and each
// line comes terminated in a buffer that is cleared whole before every read.
#pragma once

#include "exchange/read_text_line.h"
#include "platform/fs.h"

#include <array>
#include <cstring>

class TextLineFile {
  public:
    // Opens the file (a DOS-style or native path) for reading; a FIFO, device or folder
    // counts as missing and never blocks.
    explicit TextLineFile(const char* path) {
        OFSTRUCT of;
        h_ = OpenDataFile(path, &of, OF_READ);
    }
    ~TextLineFile() {
        if (h_ != HFILE_ERROR) _lclose(h_);
    }
    TextLineFile(const TextLineFile&) = delete;
    TextLineFile& operator=(const TextLineFile&) = delete;

    bool IsOpen() const { return h_ != HFILE_ERROR; }

    // Reads the next line; false at the end of the file. The line stays terminated: the
    // reader stores at most 900 characters and the buffer has room for one more.
    bool ReadLine() {
        line_.fill('\0');
        return ReadTextLine(h_, line_.data()) != 0;
    }
    const char* Line() const { return line_.data(); }

  private:
    HFILE h_ = HFILE_ERROR;
    std::array<char, kTextLineChars + 1> line_{};
};
