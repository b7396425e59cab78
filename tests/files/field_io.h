// Targets for the field codec in tests: an in-memory stream made the codec's stream for
// the life of the object, and files in the test sandbox.
#pragma once

#include "files/codec.h"
#include "platform/fs.h"
#include "platform/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fieldio {

inline std::vector<BYTE> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
inline std::string Text(const std::vector<BYTE>& b) { return {b.begin(), b.end()}; }

// The codec reads from (and writes to) this stream while the object lives.
class StreamTarget {
  public:
    explicit StreamTarget(const std::string& bytes = {}) : stream_(Bytes(bytes)) {
        lpChartStream = &stream_;
        bReadFromStream = 1;
        bWriteToStream = 1;
    }
    ~StreamTarget() {
        lpChartStream = nullptr;
        bReadFromStream = 0;
        bWriteToStream = 0;
    }
    StreamTarget(const StreamTarget&) = delete;
    StreamTarget& operator=(const StreamTarget&) = delete;

    MemoryStream& stream() { return stream_; }
    std::string written() const { return Text(stream_.Bytes()); }
    size_t position() const { return stream_.Position(); }

  private:
    MemoryStream stream_;
};

inline std::filesystem::path SandboxPath(const std::string& name) {
    return std::filesystem::path(std::getenv("KORBO_TEST_SANDBOX")) / name;
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file in the sandbox holding the bytes, open for reading while the object lives.
class FileSource {
  public:
    explicit FileSource(const std::string& bytes, const std::string& name = "field-source.bin")
        : path_(SandboxPath(name)) {
        WriteFileBytes(path_, bytes);
        handle = _lopen(path_.c_str(), OF_READ);
        EXPECT_NE(HFILE_ERROR, handle);
    }
    ~FileSource() {
        if (handle != HFILE_ERROR) _lclose(handle);
        std::filesystem::remove(path_);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    HFILE handle = HFILE_ERROR;

  private:
    std::filesystem::path path_;
};

// A new file in the sandbox open for writing while the object lives; contents() closes it
// and returns its bytes.
class FileSink {
  public:
    explicit FileSink(const std::string& name = "field-sink.bin") : path_(SandboxPath(name)) {
        handle = _lcreat(path_.c_str(), 0);
        EXPECT_NE(HFILE_ERROR, handle);
    }
    ~FileSink() {
        close();
        std::filesystem::remove(path_);
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    std::string contents() {
        close();
        return ReadFileBytes(path_);
    }

    HFILE handle = HFILE_ERROR;

  private:
    void close() {
        if (handle != HFILE_ERROR) _lclose(handle);
        handle = HFILE_ERROR;
    }
    std::filesystem::path path_;
};

// A field text written with "·" for each blank, as the field tables show them.
inline std::string Blanks(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xC2 &&
            static_cast<unsigned char>(s[i + 1]) == 0xB7) {
            out += ' ';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace fieldio
