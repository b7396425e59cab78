// The field codec: the bytes each writer produces, what the readers make of any field,
// short and failing targets, the merge-time readers and the bounded text read. Every
// case runs twice: in the C locale and in de_DE.UTF-8, whose decimal comma must not reach
// a field.
#include "files/codec.h"

#include "platform/fs.h"
#include "platform/storage.h"
#include "tests/files/field_io.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using fieldio::Blanks;
using fieldio::FileSink;
using fieldio::FileSource;
using fieldio::StreamTarget;

namespace {

class CodecTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        bFieldReadOK = 1;
        bFieldShortRead = 0;
        bMergeChart = 0;
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, GetParam()))
            << "locale " << GetParam() << " is not available; ./dev test generates it when run as root";
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        bMergeChart = 0;
        bFieldShortRead = 0;
    }
};

INSTANTIATE_TEST_SUITE_P(Locales, CodecTest, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) {
                             return std::string(info.param[0] == 'C' ? "C" : "de_DE");
                         });

TEST_P(CodecTest, TheLocaleIsInForce) {
    // Proves that the German runs really run with a decimal comma in the C library.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(std::string(GetParam()) == "C" ? "1.5" : "1,5", text);
}

// ---- Writing ----

std::string written(const std::function<void(HFILE)>& write) {
    StreamTarget target;
    write(0);
    return target.written();
}

TEST_P(CodecTest, WholeNumberFields) {
    struct Case {
        int32_t value;
        bool isLong;
        const char* bytes;
    } cases[] = {
        {0, false, "0·······"},
        {5, false, "5·······"},
        {-1, false, "-1······"},
        {-32768, false, "-32768··"},
        {32767, false, "32767···"},
        {-2147483648, true, "-2147483648·····"},
        {2147483647, true, "2147483647······"},
        {0, true, "0···············"},
    };
    for (const Case& c : cases) {
        const std::string got = written([&](HFILE h) {
            if (c.isLong) EXPECT_EQ(0, WriteLongField(c.value, h));
            else EXPECT_EQ(0, WriteIntField(static_cast<int16_t>(c.value), h));
        });
        EXPECT_EQ(Blanks(c.bytes), got) << c.value;
    }
}

TEST_P(CodecTest, RealFields) {
    struct Case {
        double value;
        const char* bytes;
        double readsBack;
    } cases[] = {
        {1.0, "1.000···", 1.0},
        {0.5, ".500····", 0.5},
        {0.0, ".000····", 0.0},
        {-0.0, ".000····", 0.0},
        {12.25, "12.250··", 12.25},
        {1234.5, "1234.500", 1234.5},
        {12345.678, "12345.67", 12345.67},
        {123456789.0, "12345678", 12345678.0},
        {0.05, ".050····", 0.05},
        {0.001, ".001····", 0.001},
        {0.3125, ".313····", 0.313},   // an exact tie goes away from zero
        {2.0625, "2.063···", 2.063},   // another exact tie
        {-0.3125, "-.313···", -0.313},
        {0.3124999, ".312····", 0.312},
        {-0.3, "-.300···", -0.3},
        {-1234.5, "-1234.50", -1234.5},
        {-0.0004, ".000····", 0.0},    // rounds to zero: no sign
        {-0.0005, "-.001···", -0.001},
        {10.5, "10.500··", 10.5},
        {8.0, "8.000···", 8.0},
        {0.0005, ".001····", 0.001},
        {1e300, "10000000", 10000000.0},
        {-1e300, "-1000000", -1000000.0},
    };
    for (const Case& c : cases) {
        const std::string got = written([&](HFILE h) { EXPECT_EQ(0.0, WriteRealField(c.value, h)); });
        EXPECT_EQ(Blanks(c.bytes), got) << c.value;
        StreamTarget back(got);
        EXPECT_DOUBLE_EQ(c.readsBack, ReadRealField(0)) << c.value;
    }
}

TEST_P(CodecTest, RealFieldsThatAreNoNumbers) {
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(Blanks(".000····"), written([&](HFILE h) { WriteRealField(v, h); }));
    }
}

TEST_P(CodecTest, StringFields) {
    EXPECT_EQ(Blanks("3·······abc"), written([](HFILE h) { EXPECT_EQ(0, WriteStringField("abc", 10, h)); }));
    EXPECT_EQ(Blanks("0·······"), written([](HFILE h) { EXPECT_EQ(0, WriteStringField("", 10, h)); }));
    const std::string long120(120, 'q');
    EXPECT_EQ(Blanks("100·····") + std::string(100, 'q'),
              written([&](HFILE h) { EXPECT_EQ(0, WriteStringField(long120.c_str(), 100, h)); }));
    // A text that fills its field has no terminator: nothing past the field is read
    // (the sanitizer build would report it).
    std::unique_ptr<char[]> full(new char[60]);
    std::memset(full.get(), 'F', 60);
    EXPECT_EQ(Blanks("60······") + std::string(60, 'F'),
              written([&](HFILE h) { EXPECT_EQ(0, WriteStringField(full.get(), 60, h)); }));
}

TEST_P(CodecTest, FileWritesAndTheirFailures) {
    {
        FileSink sink;
        EXPECT_EQ(0, WriteIntField(42, sink.handle));
        EXPECT_EQ(0.0, WriteRealField(0.5, sink.handle));
        EXPECT_EQ(0, WriteStringField("hi", 30, sink.handle));
        EXPECT_EQ(Blanks("42······.500····2·······hi"), sink.contents());
    }
    {
        FileSink sink;
        FsFailWritesAfter(12); // the disk fills inside the second field
        EXPECT_EQ(0, WriteIntField(1, sink.handle));
        EXPECT_EQ(-1, WriteLongField(1, sink.handle));
        EXPECT_EQ(-1.0, WriteRealField(1.0, sink.handle));
        EXPECT_EQ(-1, WriteStringField("x", 5, sink.handle));
        FsFailWritesAfter(-1);
    }
    EXPECT_EQ(-1, WriteIntField(1, 12345)); // not an open file
}

// Fields gathered into large writes give the same file as fields written one by one,
// across the gathered pieces' boundaries and around raw blocks larger than a piece.
TEST_P(CodecTest, GatheredFileWritesGiveTheSameBytes) {
    const std::string big(300 * 1024, 'b');
    const std::string fill(256 * 1024 - 8, 'f'); // with one number the first piece is full
    struct Case {
        const char* name;
        std::function<void(HFILE)> write;
    } cases[] = {
        {"many small fields",
         [](HFILE h) {
             for (int i = 0; i < 70000; ++i) {
                 WriteIntField(static_cast<int16_t>(i), h);
                 WriteStringField(i % 3 ? "text" : "", 10, h);
             }
             WriteRealField(12.25, h);
             WriteLongField(-2147483647, h);
         }},
        {"a raw block larger than a piece between fields",
         [&](HFILE h) {
             WriteIntField(1, h);
             WriteRawBytes(big.data(), static_cast<int>(big.size()), h);
             WriteIntField(2, h);
         }},
        {"a piece filled exactly, then more",
         [&](HFILE h) {
             WriteRawBytes(fill.data(), static_cast<int>(fill.size()), h);
             WriteIntField(3, h);
             WriteIntField(4, h);
             WriteRawBytes(fill.data(), static_cast<int>(fill.size()), h);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileSink plain("plain.bin");
        c.write(plain.handle);
        FileSink gathered("gathered.bin");
        ASSERT_TRUE(BeginFieldWrites(gathered.handle));
        c.write(gathered.handle);
        EXPECT_TRUE(EndFieldWrites(gathered.handle));
        const std::string expected = plain.contents();
        EXPECT_TRUE(gathered.contents() == expected);
    }
}

TEST_P(CodecTest, GatheredFileWritesAndTheirFailures) {
    // The disk fills inside the first piece: the write of that piece fails, and with it
    // every later field; only the bytes that fit are on disk.
    {
        FileSink sink;
        ASSERT_TRUE(BeginFieldWrites(sink.handle));
        FsFailWritesAfter(100 * 1024);
        const std::string block(200 * 1024, 'x');
        EXPECT_EQ(0, WriteRawBytes(block.data(), static_cast<int>(block.size()), sink.handle));
        EXPECT_EQ(-1, WriteRawBytes(block.data(), static_cast<int>(block.size()), sink.handle))
            << "the first piece goes to the file when the second block does not fit";
        EXPECT_EQ(-1, WriteRawBytes(block.data(), 10, sink.handle));
        EXPECT_EQ(-1, WriteIntField(1, sink.handle));
        EXPECT_FALSE(EndFieldWrites(sink.handle));
        FsFailWritesAfter(-1);
        EXPECT_EQ(100u * 1024, sink.contents().size());
    }
    // A failure that shows only at the end.
    {
        FileSink sink;
        ASSERT_TRUE(BeginFieldWrites(sink.handle));
        FsFailWritesAfter(12);
        EXPECT_EQ(0, WriteIntField(1, sink.handle));
        EXPECT_EQ(0, WriteLongField(1, sink.handle));
        EXPECT_FALSE(EndFieldWrites(sink.handle));
        FsFailWritesAfter(-1);
        EXPECT_EQ(12u, sink.contents().size());
    }
    // One handle at a time; another handle's fields go straight to the file layer, and a
    // stream target is never gathered.
    {
        FileSink first("first.bin");
        FileSink second("second.bin");
        ASSERT_TRUE(BeginFieldWrites(first.handle));
        EXPECT_FALSE(BeginFieldWrites(second.handle));
        EXPECT_EQ(0, WriteIntField(7, second.handle));
        EXPECT_EQ(0, WriteIntField(8, first.handle));
        EXPECT_FALSE(EndFieldWrites(second.handle));
        {
            StreamTarget target;
            EXPECT_EQ(0, WriteIntField(9, first.handle));
            EXPECT_EQ(Blanks("9·······"), target.written());
        }
        EXPECT_TRUE(EndFieldWrites(first.handle));
        EXPECT_FALSE(EndFieldWrites(first.handle)) << "nothing is gathered any more";
        EXPECT_EQ(Blanks("7·······"), second.contents());
        EXPECT_EQ(Blanks("8·······"), first.contents());
    }
}

TEST_P(CodecTest, StreamWriteFailures) {
    for (StreamFault fault : {StreamFault::Error, StreamFault::Short}) {
        StreamTarget target;
        target.stream().SetFault(fault, 11);
        EXPECT_EQ(0, WriteIntField(7, 0));
        EXPECT_EQ(-1, WriteIntField(7, 0)); // crosses byte 11
        EXPECT_EQ(-1, WriteStringField("abc", 9, 0));
    }
    {
        StreamTarget target;
        target.stream().SetFault(StreamFault::Error, 10);
        EXPECT_EQ(-1, WriteStringField("abc", 9, 0)); // the count fits, the text does not
    }
    {
        bWriteToStream = 1;
        lpChartStream = nullptr;
        EXPECT_EQ(-1, WriteIntField(7, 0));
        bWriteToStream = 0;
    }
}

// ---- Reading numbers ----

TEST_P(CodecTest, WholeNumberReading) {
    struct Case {
        const char* field;
        int32_t value;
    } ints[] = {
        {"70000···", 4464},   // the low 16 bits
        {"-70000··", -4464},
        {"··+5····", 5},
        {"\t7······", 7},
        {"12ab····", 12},
        {"········", 0},
        {"-·······", 0},
        {"--5·····", 0},
        {"-32768··", -32768},
        {"65535···", -1},
        {"0000012·", 12},
        {"99999999", static_cast<int16_t>(99999999 & 0xFFFF)},
    };
    for (const Case& c : ints) {
        StreamTarget t(Blanks(c.field));
        EXPECT_EQ(c.value, ReadIntField(0)) << c.field;
        EXPECT_EQ(1, bFieldReadOK) << c.field;
    }
    Case longs[] = {
        {"9999999999999999", 1874919423}, // wraps in 32 bits, without undefined behaviour
        {"-2147483648·····", -2147483647 - 1},
        {"2147483648······", -2147483647 - 1},
        {"-9999999999999999", 1530494977}, // only the first 16 bytes are the field
        {"···············7", 7},
    };
    for (const Case& c : longs) {
        StreamTarget t(Blanks(c.field));
        EXPECT_EQ(c.value, ReadLongField(0)) << c.field;
        EXPECT_EQ(1, bFieldReadOK);
    }
}

TEST_P(CodecTest, RealReading) {
    struct Case {
        const char* field;
        double value;
    } cases[] = {
        {"1.5e1···", 15.0}, {"-.5·····", -0.5},  {"inf·····", 0.0},  {"nan·····", 0.0},
        {"1e999···", 0.0},  {"-1e999··", 0.0},   {"12,5····", 12.0}, {"········", 0.0},
        {"+2.25···", 2.25}, {"··\n\r7.5·", 7.5}, {"5.······", 5.0},  {".·······", 0.0},
        {"3e······", 3.0},  {"3e+·····", 3.0},   {"2E-1····", 0.2},  {"1e-999··", 0.0},
        {"0x10····", 0.0},  {"-·······", 0.0},   {"12345.67", 12345.67},
    };
    for (const Case& c : cases) {
        StreamTarget t(Blanks(c.field));
        EXPECT_DOUBLE_EQ(c.value, ReadRealField(0)) << c.field;
        EXPECT_EQ(1, bFieldReadOK);
    }
}

TEST_P(CodecTest, ShortAndFailingNumberReads) {
    // A stream that delivers 7 of the 8 bytes fails the field.
    {
        StreamTarget t("1234567");
        EXPECT_EQ(-1, ReadIntField(0));
        EXPECT_EQ(0, bFieldReadOK);
        EXPECT_EQ(1, bFieldShortRead);
    }
    for (StreamFault fault : {StreamFault::Error, StreamFault::Short}) {
        bFieldShortRead = 0;
        StreamTarget t(Blanks("5·······6·······"));
        t.stream().SetFault(fault, 12);
        EXPECT_EQ(5, ReadIntField(0));
        EXPECT_EQ(0, bFieldShortRead);
        EXPECT_EQ(-1, ReadIntField(0));
        EXPECT_EQ(0, bFieldReadOK);
        EXPECT_EQ(1, bFieldShortRead);
        EXPECT_EQ(-1.0, ReadRealField(0));
        EXPECT_EQ(0, bFieldReadOK);
    }
    // A file that ends inside its last field: the bytes that came are converted, and
    // the short read is remembered until the caller clears it.
    {
        bFieldShortRead = 0;
        FileSource f(Blanks("-12····"));
        EXPECT_EQ(-12, ReadIntField(f.handle));
        EXPECT_EQ(1, bFieldReadOK);
        EXPECT_EQ(1, bFieldShortRead);
        EXPECT_EQ(-1, ReadIntField(f.handle)); // nothing left
        EXPECT_EQ(0, bFieldReadOK);
        EXPECT_EQ(-1, ReadLongField(f.handle));
        EXPECT_EQ(0, bFieldReadOK);
        EXPECT_EQ(1, bFieldShortRead);
    }
    {
        FileSource f(Blanks("2.5·"));
        EXPECT_DOUBLE_EQ(2.5, ReadRealField(f.handle));
        EXPECT_EQ(1, bFieldReadOK);
    }
    // No stream at all, and a handle that is not open.
    bReadFromStream = 1;
    lpChartStream = nullptr;
    EXPECT_EQ(-1, ReadIntField(0));
    EXPECT_EQ(0, bFieldReadOK);
    bReadFromStream = 0;
    EXPECT_EQ(-1, ReadIntField(9999));
    EXPECT_EQ(0, bFieldReadOK);
}

// ---- Reading strings ----

TEST_P(CodecTest, StringReading) {
    char buf[120];
    {
        StreamTarget t(Blanks("3·······abcREST"));
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(3, ReadStringField(buf, 10, 0));
        EXPECT_STREQ("abc", buf); // the cleared part terminates it
        EXPECT_EQ('#', buf[10]);
        EXPECT_EQ(11u, t.position());
    }
    {
        StreamTarget t(Blanks("-1······7·······"));
        EXPECT_EQ(-1, ReadStringField(buf, 10, 0));
        EXPECT_EQ(1, bFieldReadOK);
        EXPECT_EQ(8u, t.position()); // nothing more read
        EXPECT_EQ(7, ReadIntField(0));
    }
    {
        StreamTarget t(Blanks("0·······"));
        EXPECT_EQ(0, ReadStringField(buf, 10, 0));
        EXPECT_EQ(1, bFieldReadOK);
    }
    {
        // A count above cbMax fails the string and leaves its text unread: the next read
        // starts inside the text.
        StreamTarget t(Blanks("120·····") + "42      " + std::string(112, 'z'));
        EXPECT_EQ(-1, ReadStringField(buf, 100, 0));
        EXPECT_EQ(1, bFieldReadOK);
        EXPECT_EQ(42, ReadIntField(0));
    }
    {
        StreamTarget t(Blanks("-2······"));
        EXPECT_EQ(-1, ReadStringField(buf, 10, 0));
        EXPECT_EQ(1, bFieldReadOK);
    }
    // Text bytes that come up short fail the string, on a stream and on a file alike.
    {
        StreamTarget t(Blanks("5·······ab"));
        EXPECT_EQ(-1, ReadStringField(buf, 10, 0));
        EXPECT_EQ(0, bFieldReadOK);
        EXPECT_EQ(1, bFieldShortRead);
    }
    {
        bFieldShortRead = 0;
        StreamTarget t(Blanks("5·······abcde"));
        t.stream().SetFault(StreamFault::Error, 10);
        EXPECT_EQ(-1, ReadStringField(buf, 10, 0));
        EXPECT_EQ(0, bFieldReadOK);
    }
    {
        bFieldShortRead = 0;
        FileSource f(Blanks("5·······ab"));
        EXPECT_EQ(-1, ReadStringField(buf, 10, f.handle));
        EXPECT_EQ(0, bFieldReadOK);
        EXPECT_EQ(1, bFieldShortRead);
    }
    {
        FileSource f(Blanks("5·······abcde"));
        EXPECT_EQ(5, ReadStringField(buf, 10, f.handle));
        EXPECT_STREQ("abcde", buf);
    }
    {
        // The count itself missing.
        StreamTarget t("");
        EXPECT_EQ(-1, ReadStringField(buf, 10, 0));
        EXPECT_EQ(0, bFieldReadOK);
    }
}

TEST_P(CodecTest, KeepReadersWhileMerging) {
    bMergeChart = 1;
    {
        StreamTarget t(Blanks("17······99999···.250····3·······new4·······next"));
        EXPECT_EQ(-7, ReadIntFieldKeep(0, -7));
        EXPECT_EQ(8u, t.position()); // consumed
        EXPECT_EQ(1234, ReadLongFieldKeep(0, 1234)); // 16 bytes
        EXPECT_EQ(24u, t.position());
        char buf[20] = "old";
        EXPECT_EQ(3, ReadStringFieldKeep(buf, 10, 0));
        EXPECT_STREQ("old", buf); // unchanged, not even cleared
        EXPECT_EQ(4, ReadStringFieldKeep(buf, 10, 0));
        EXPECT_STREQ("old", buf);
    }
    {
        StreamTarget t(Blanks("1.5·····"));
        EXPECT_DOUBLE_EQ(9.0, ReadRealFieldKeep(0, 9.0));
    }
    {
        // A failed read still reports failure, not the caller's value.
        StreamTarget t("12");
        EXPECT_EQ(-1, ReadIntFieldKeep(0, 5));
        EXPECT_EQ(0, bFieldReadOK);
    }
    bMergeChart = 0;
    {
        StreamTarget t(Blanks("17······3·······new"));
        EXPECT_EQ(17, ReadIntFieldKeep(0, -7));
        char buf[20] = "old-text";
        EXPECT_EQ(3, ReadStringFieldKeep(buf, 10, 0));
        EXPECT_STREQ("new", buf);
    }
}

TEST_P(CodecTest, KeepStringFailures) {
    char buf[20] = "old";
    for (int merging : {0, 1}) {
        bMergeChart = static_cast<int16_t>(merging);
        {
            // Text bytes missing: -1, and bFieldReadOK as the count left it.
            StreamTarget t(Blanks("5·······ab"));
            EXPECT_EQ(-1, ReadStringFieldKeep(buf, 10, 0));
            EXPECT_EQ(1, bFieldReadOK);
        }
        {
            StreamTarget t(Blanks("11······"));
            EXPECT_EQ(-1, ReadStringFieldKeep(buf, 10, 0));
            EXPECT_EQ(8u, t.position());
        }
        {
            StreamTarget t("");
            EXPECT_EQ(-1, ReadStringFieldKeep(buf, 10, 0));
            EXPECT_EQ(0, bFieldReadOK);
        }
    }
}

TEST_P(CodecTest, KeepOldReadsTheFileEvenWhileTheStreamIsSet) {
    FileSource f(Blanks("4·······file"));
    StreamTarget t(Blanks("6·······stream"));
    char buf[20];
    EXPECT_EQ(4, ReadStringFieldKeepOld(buf, 10, f.handle));
    EXPECT_STREQ("file", buf);
    EXPECT_EQ(0u, t.position());
    EXPECT_EQ(1, bReadFromStream);
    EXPECT_EQ(6, ReadStringFieldKeep(buf, 10, f.handle));
    EXPECT_STREQ("stream", buf);
}

// ---- The bounded text read ----

TEST_P(CodecTest, BoundedTextRead) {
    char buf[256];
    for (bool useFile : {false, true}) {
        const std::string bytes = std::string(300, 'x') + Blanks("42······");
        std::memset(buf, '#', sizeof buf);
        std::unique_ptr<StreamTarget> stream;
        std::unique_ptr<FileSource> file;
        HFILE h = 0;
        if (useFile) {
            file = std::make_unique<FileSource>(bytes);
            h = file->handle;
        } else {
            stream = std::make_unique<StreamTarget>(bytes);
        }
        bFieldShortRead = 0;
        EXPECT_EQ(199, ReadFieldText(buf, 199, 300, h));
        EXPECT_EQ('x', buf[198]);
        EXPECT_EQ('#', buf[199]); // nothing beyond the capacity
        EXPECT_EQ(42, ReadIntField(h)); // the next field is read in step
        EXPECT_EQ(0, bFieldShortRead);
    }
    {
        StreamTarget t("abc");
        EXPECT_EQ(0, ReadFieldText(buf, 10, 0, 0));
        EXPECT_EQ(0, ReadFieldText(buf, 10, -5, 0));
        EXPECT_EQ(0u, t.position());
        EXPECT_EQ(-1, ReadFieldText(buf, 10, 5, 0)); // only 3 bytes are there
        EXPECT_EQ(1, bFieldShortRead);
        EXPECT_EQ(0, std::memcmp(buf, "abc", 3));
    }
    {
        // A hostile count on a short file ends at the file's end.
        bFieldShortRead = 0;
        FileSource f(std::string(1000, 'y'));
        EXPECT_EQ(-1, ReadFieldText(buf, 50, 2000000000, f.handle));
        EXPECT_EQ(1, bFieldShortRead);
    }
}

TEST_P(CodecTest, RawBytes) {
    {
        StreamTarget t("KV400rest");
        char tag[5];
        EXPECT_EQ(5, ReadRawBytes(tag, 5, 0));
        EXPECT_EQ(0, std::memcmp(tag, "KV400", 5));
        EXPECT_EQ(0, WriteRawBytes("KV400", 5, 0));
    }
    {
        StreamTarget t("KV4");
        char tag[5];
        bFieldShortRead = 0;
        EXPECT_EQ(3, ReadRawBytes(tag, 5, 0));
        EXPECT_EQ(1, bFieldShortRead);
    }
}

TEST_P(CodecTest, HelperConversions) {
    EXPECT_EQ(3, FieldTextLength("abc", 60));
    EXPECT_EQ(0, FieldTextLength("", 60));
    EXPECT_EQ(4, FieldTextLength("abcdef", 4));
    EXPECT_EQ(std::numeric_limits<float>::max(), SaturateToFloat(1e300));
    EXPECT_EQ(-std::numeric_limits<float>::max(), SaturateToFloat(-1e300));
    EXPECT_EQ(0.5f, SaturateToFloat(0.5));
}

} // namespace
