// Buffered handles: the same bytes, counts, positions and failures as plain ones, with
// the pending writes on disk once the buffering ends or the handle is closed.
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fsys = std::filesystem;

// KORBO_TEST_SANDBOX has to be set before these tests run: getenv gives null for an unset name,
// and a path cannot be built from null.
fsys::path sandboxFile(const std::string& name) {
    return fsys::path(std::getenv("KORBO_TEST_SANDBOX")) / name;
}

// Reads through a stream of its own, so it sees only bytes that have reached the file, not those
// still held in a handle's buffer. A file that cannot be opened gives an empty string.
std::string contents(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeContents(const fsys::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file of `n` bytes that differ from their neighbours.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    // Neighbours lie 7 letters apart ('a', 'h', 'o'). Adding i / 251 shifts the sequence by one
    // more letter every 251 bytes, so the text does not simply repeat every 26 bytes.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

TEST(FsBuffering, ReadsGiveTheSameBytesCountsAndPositions) {
    const fsys::path p = sandboxFile("buffered-read.bin");
    const std::string data = pattern(200000);
    writeContents(p, data);
    const HFILE plain = _lopen(p.c_str(), OF_READ);
    const HFILE buffered = _lopen(p.c_str(), OF_READ);
    ASSERT_NE(HFILE_ERROR, plain);
    ASSERT_NE(HFILE_ERROR, buffered);
    ASSERT_TRUE(SetFileBuffering(buffered, TRUE));
    // Reads of many sizes, some larger than the buffer, and seeks between them.
    const UINT sizes[] = {8, 16, 1, 0, 300, 70000, 8, 5, 65536, 3};
    // Both must hold the largest request, 70000 bytes.
    std::string a(80000, '\0'), b(80000, '\0');
    for (int round = 0; round < 6; ++round) {
        // One pass asks for 135877 bytes. The last pass starts at 4000 and stops at 139877, inside
        // the 200000, so the end of the file is met only after the loop.
        for (UINT n : sizes) {
            const UINT ra = _lread(plain, a.data(), n);
            const UINT rb = _lread(buffered, b.data(), n);
            ASSERT_EQ(ra, rb);
            ASSERT_EQ(a.substr(0, ra), b.substr(0, rb));
            // A move by 0 from the current position reports it. The buffered handle must give the
            // position its caller has read to, not how far the buffer has read ahead.
            ASSERT_EQ(_llseek(plain, 0, 1), _llseek(buffered, 0, 1));
        }
        const LONG back = round * 1000;
        EXPECT_EQ(_llseek(plain, back, 0), _llseek(buffered, back, 0));
    }
    EXPECT_EQ(_llseek(plain, 0, 2), _llseek(buffered, 0, 2));
    EXPECT_EQ(0u, _lread(buffered, b.data(), 8)) << "at the end";
    EXPECT_TRUE(SetFileBuffering(buffered, FALSE));
    _lclose(plain);
    _lclose(buffered);
}

TEST(FsBuffering, WritesReachTheFileWhenTheBufferingEndsOrAnotherUseComes) {
    const fsys::path p = sandboxFile("buffered-write.bin");
    const HFILE h = _lcreat(p.c_str(), 0);
    ASSERT_NE(HFILE_ERROR, h);
    ASSERT_TRUE(SetFileBuffering(h, TRUE));
    EXPECT_EQ(5u, _lwrite(h, "hello", 5));
    EXPECT_EQ(6u, _lwrite(h, " world", 6));
    EXPECT_EQ(11, _llseek(h, 0, 1)) << "a seek writes what is pending first";
    EXPECT_EQ("hello world", contents(p));

    // A read after writes, and a write after reads.
    EXPECT_EQ(3u, _lwrite(h, "!!!", 3));
    EXPECT_EQ(0, _llseek(h, 0, 0));
    char buf[32] = {};
    EXPECT_EQ(5u, _lread(h, buf, 5));
    // The write has to land at 5, right after the bytes handed out, wherever filling the buffer
    // left the file underneath. It replaces the space of "hello world!!!".
    EXPECT_EQ(1u, _lwrite(h, "_", 1));
    EXPECT_EQ(6, _llseek(h, 0, 1));
    // Cutting the file at the position.
    EXPECT_EQ(0u, _lwrite(h, "", 0));
    // The file held 14 bytes; the empty write at position 6 removed "world!!!".
    EXPECT_EQ("hello_", contents(p));

    // Another open of the file sees what was written.
    EXPECT_EQ(4u, _lwrite(h, "more", 4));
    // "more" is still pending on h here, so this open has to bring it to the file first. The
    // reader denies nothing, because h is open for writing.
    const HFILE reader = _lopen(p.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(HFILE_ERROR, reader);
    EXPECT_EQ(10u, _lread(reader, buf, sizeof buf));
    EXPECT_EQ("hello_more", std::string(buf, 10));
    _lclose(reader);

    EXPECT_EQ(3u, _lwrite(h, "end", 3));
    EXPECT_TRUE(SetFileBuffering(h, FALSE));
    EXPECT_EQ("hello_moreend", contents(p));
    EXPECT_EQ(0, _lclose(h));
}

TEST(FsBuffering, CloseWritesWhatIsPending) {
    const fsys::path p = sandboxFile("buffered-close.bin");
    const std::string data = pattern(150000);
    const HFILE h = _lcreat(p.c_str(), 0);
    ASSERT_TRUE(SetFileBuffering(h, TRUE));
    for (size_t at = 0; at < data.size(); at += 8) {
        const UINT n = static_cast<UINT>(std::min<size_t>(8, data.size() - at));
        ASSERT_EQ(n, _lwrite(h, data.data() + at, n));
    }
    EXPECT_EQ(0, _lclose(h));
    // Compared inside EXPECT_TRUE so that a mismatch does not print 150000 bytes.
    EXPECT_TRUE(contents(p) == data);
}

TEST(FsBuffering, AFullDiskGivesTheSameCounts) {
    const fsys::path p = sandboxFile("buffered-full.bin");
    const HFILE h = _lcreat(p.c_str(), 0);
    ASSERT_TRUE(SetFileBuffering(h, TRUE));
    // Ten bytes fit: 6 from the first write, 4 from the second, none from the third. The short
    // counts must come from the writes themselves, not later when the buffer is emptied.
    FsFailWritesAfter(10);
    EXPECT_EQ(6u, _lwrite(h, "abcdef", 6));
    EXPECT_EQ(4u, _lwrite(h, "ghijkl", 6));
    EXPECT_EQ(0u, _lwrite(h, "mnopqr", 6));
    // With the limit lifted, only the ten accepted bytes may arrive; the refused ones are not
    // tried again.
    FsFailWritesAfter(-1);
    EXPECT_TRUE(SetFileBuffering(h, FALSE));
    EXPECT_EQ("abcdefghij", contents(p));
    _lclose(h);
}

TEST(FsBuffering, AWriteThatFailsOnTheWayToTheDiskIsReported) {
    if (!fsys::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // On Linux this device opens normally but fails each write with "no space left".
    const HFILE h = _lopen("/dev/full", OF_WRITE);
    ASSERT_NE(HFILE_ERROR, h);
    ASSERT_TRUE(SetFileBuffering(h, TRUE));
    EXPECT_EQ(4u, _lwrite(h, "data", 4)) << "accepted into the buffer";
    EXPECT_FALSE(SetFileBuffering(h, FALSE)) << "the failure shows when the buffer is written";

    // The failed end of buffering leaves the handle open, so the same handle can show the failure
    // at close.
    ASSERT_TRUE(SetFileBuffering(h, TRUE));
    EXPECT_EQ(4u, _lwrite(h, "data", 4));
    EXPECT_EQ(HFILE_ERROR, _lclose(h)) << "a close that cannot write what is pending fails";
}

} // namespace
