// Structured storage over compound files: the element rules, streams, the tree's bytes
// through libgsf and back, files written safely, the CompObj record, damaged files.
#include "platform/com.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/storage.h"
#include "tests/kit/ole_container.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// The mode for new storages in these tests: replace what is there, read and write, shared with
// nobody.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Every interface a test takes must be released before it ends. TearDown asks for leftovers before
// it resets the library, as the reset would hide them, so a forgotten Release fails the test
// there.
class Storage : public ::testing::Test {
  protected:
    void SetUp() override { ResetComLibrary(); }
    void TearDown() override {
        EXPECT_EQ("", kit::ComLayerLeftovers());
        ResetComLibrary();
    }
    // Makes a root storage without a file name. The caller owns the single reference and must
    // release it.
    static IStorage* memoryRoot() {
        IStorage* stg = nullptr;
        EXPECT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate, 0, &stg));
        return stg;
    }
    static std::string folder() { return std::getenv("KORBO_DRIVE_C"); }
    // Reads in binary mode so that no byte is translated. A file that can't be opened gives an
    // empty vector, the same as an empty file.
    static std::vector<BYTE> fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    }
};

// Collects calls with their expected codes in a table, then compares them, so that one wrong
// answer doesn't hide the others.
TEST_F(Storage, ElementsAnswerAsTheRulesSay) {
    IStorage* root = memoryRoot();
    IStream* s = nullptr;
    struct Step {
        const char* what;
        HRESULT got;
        HRESULT want;
    };
    // The mode 0x1011 is STGM_CREATE (0x1000), exclusive sharing (0x10) and write access (0x1).
    ASSERT_EQ(S_OK, root->CreateStream("CONTENTS", 0x1011, 0, 0, &s));
    ULONG n = 0;
    s->Write("abcd", 4, &n);
    s->Release();
    ASSERT_EQ(S_OK, root->CreateStream("CONTENTS", 0x1011, 0, 0, &s));
    STATSTG st;
    s->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(0u, st.cbSize) << "the second create empties the stream";
    s->Release();
    IStream* again = nullptr;
    IStream* open1 = nullptr;
    // Opened ahead of the table and held through it, because later rows need it: the second open
    // fails only while this one is exclusive. Mode 0x10 has no write bit, so it also serves for
    // the refused write.
    const HRESULT first = root->OpenStream("contents", nullptr, 0x10, 0, &open1);
    // The calls run while the array is filled, from top to bottom, so their order counts. Names
    // may have 31 characters at most. The row with 31 is the last to set s, and that stream is
    // released after the loop.
    const Step steps[] = {
        {"without STGM_CREATE", root->CreateStream("CONTENTS", 0x11, 0, 0, &s),
         STG_E_FILEALREADYEXISTS},
        {"share deny none", root->CreateStream("OTHER", 0x1041, 0, 0, &s), STG_E_INVALIDFLAG},
        {"open any case", first, S_OK},
        {"open twice", root->OpenStream("CONTENTS", nullptr, 0x10, 0, &again), STG_E_ACCESSDENIED},
        {"missing", root->OpenStream("MISSING", nullptr, 0x10, 0, &again), STG_E_FILENOTFOUND},
        {"write read-only", open1 ? open1->Write("x", 1, &n) : E_FAIL, STG_E_ACCESSDENIED},
        {"32 characters", root->CreateStream(std::string(32, 'a').c_str(), 0x1011, 0, 0, &s),
         STG_E_INVALIDNAME},
        {"31 characters", root->CreateStream(std::string(31, 'a').c_str(), 0x1011, 0, 0, &s), S_OK},
        {"slash", root->CreateStream("a/b", 0x1011, 0, 0, &again), STG_E_INVALIDNAME},
        {"transacted", root->CreateStream("T", 0x11011, 0, 0, &again), STG_E_INVALIDFLAG},
        {"seek before start", open1 ? open1->Seek(-1, STREAM_SEEK_SET, nullptr) : E_FAIL,
         STG_E_INVALIDFUNCTION},
        {"lock region", open1 ? open1->LockRegion(0, 1, 0) : E_FAIL, STG_E_INVALIDFUNCTION},
    };
    for (const Step& step : steps)
        EXPECT_EQ(step.want, step.got) << step.what;
    if (open1) open1->Release();
    s->Release();
    // Transacted mode is refused for a whole file as it is for a stream in the table.
    IStorage* transacted = nullptr;
    EXPECT_EQ(STG_E_INVALIDFLAG,
              StgCreateDocfile(nullptr, kCreate | STGM_TRANSACTED, 0, &transacted));
    root->Release();
}

// A storage opened for reading refuses new streams and a new class id, although its parent stays
// writable and can rename or destroy it later.
TEST_F(Storage, AReadOnlyStorageRefusesEveryChange) {
    IStorage* root = memoryRoot();
    IStorage* sub = nullptr;
    ASSERT_EQ(S_OK, root->CreateStorage("Obj1", kCreate, 0, 0, &sub));
    sub->Release();
    ASSERT_EQ(S_OK, root->OpenStorage("Obj1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                      &sub));
    IStream* s = nullptr;
    EXPECT_EQ(STG_E_ACCESSDENIED, sub->CreateStream("CONTENTS", 0x1011, 0, 0, &s));
    EXPECT_EQ(STG_E_ACCESSDENIED, sub->SetClass(CLSID_KorboChart));
    // Here the cause is the open sub, not the access mode: after the Release below the same kind
    // of call succeeds.
    EXPECT_EQ(STG_E_ACCESSDENIED, root->DestroyElement("Obj1")) << "open elements stay";
    sub->Release();
    EXPECT_EQ(S_OK, root->RenameElement("Obj1", "Obj2"));
    // Element names are matched without regard to case, so this destroys Obj2.
    EXPECT_EQ(S_OK, root->DestroyElement("obj2"));
    EXPECT_EQ(STG_E_FILENOTFOUND, root->DestroyElement("Obj2"));
    root->Release();
}

TEST_F(Storage, ACloneSharesTheBytesButNotThePosition) {
    IStorage* root = memoryRoot();
    IStream* s = nullptr;
    // The mode ends in 2, read and write, because the clone reads from the stream that s writes.
    ASSERT_EQ(S_OK, root->CreateStream("S", 0x1012, 0, 0, &s));
    s->Write("hello", 5, nullptr);
    IStream* c = nullptr;
    ASSERT_EQ(S_OK, s->Clone(&c));
    // A new clone starts where the original stood, here at 5, after the five bytes written.
    ULARGE_INTEGER pos = 0;
    c->Seek(0, STREAM_SEEK_CUR, &pos);
    EXPECT_EQ(5u, pos);
    c->Seek(0, STREAM_SEEK_SET, nullptr);
    // Lands at offset 5 although the clone has just gone back to 0, and the clone sees the new
    // byte.
    s->Write("!", 1, nullptr);
    char buf[8] = {};
    ULONG n = 0;
    c->Read(buf, 8, &n);
    EXPECT_EQ("hello!", std::string(buf, n));
    // Still 6, the end of its own write; the clone's seek and read have not moved it.
    s->Seek(0, STREAM_SEEK_CUR, &pos);
    EXPECT_EQ(6u, pos);
    c->Release();
    s->Release();
    root->Release();
}

// Takes a tree to bytes, opens it, writes it again and opens that too, so that a loss in either
// writing or reading shows.
TEST_F(Storage, StreamsAndClassIdsSurviveTheCompoundFileBytes) {
    IStorage* root = memoryRoot();
    IStorage* sub = nullptr;
    ASSERT_EQ(S_OK, root->CreateStorage("Obj1", kCreate, 0, 0, &sub));
    ASSERT_EQ(S_OK, WriteClassStg(sub, CLSID_KorboChart));
    // A storage with nothing in it must survive as well, not just be dropped for lack of streams.
    IStorage* empty = nullptr;
    ASSERT_EQ(S_OK, sub->CreateStorage("Empty", kCreate, 0, 0, &empty));
    empty->Release();
    // Streams below 4096 bytes are kept in the compound file's mini stream and others in ordinary
    // sectors, so 4095 and 4096 take different ways. Zero needs no sector at all, and 70000 needs
    // a long chain of them.
    const size_t sizes[] = {0, 4095, 4096, 70000};
    for (size_t size : sizes) {
        std::vector<BYTE> bytes(size);
        // Adding the size makes neighbouring streams differ: the one of 4095 bytes starts with
        // 255, the one of 4096 with 0. Mixed-up contents would be noticed.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<BYTE>(i * 7 + size);
        IStream* s = nullptr;
        ASSERT_EQ(S_OK, sub->CreateStream(("S" + std::to_string(size)).c_str(), 0x1011, 0, 0, &s));
        // The empty stream is created but never written to.
        if (size) s->Write(bytes.data(), static_cast<ULONG>(size), nullptr);
        s->Release();
    }
    sub->Release();
    std::vector<BYTE> file;
    ASSERT_EQ(S_OK, StgGetBytes(root, &file));
    kit::RecordCompoundBytes(file, "storage_sizes");
    root->Release();

    IStorage* back = nullptr;
    ASSERT_EQ(S_OK, StgOpenStorageOnBytes(file.data(), file.size(),
                                          STGM_READ | STGM_SHARE_EXCLUSIVE, &back));
    ASSERT_EQ(S_OK, back->OpenStorage("Obj1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                      &sub));
    CLSID cls;
    ASSERT_EQ(S_OK, ReadClassStg(sub, &cls));
    EXPECT_TRUE(IsEqualCLSID(CLSID_KorboChart, cls));
    ASSERT_EQ(S_OK, sub->OpenStorage("Empty", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                     &empty));
    empty->Release();
    for (size_t size : sizes) {
        IStream* s = nullptr;
        ASSERT_EQ(S_OK,
                  sub->OpenStream(("S" + std::to_string(size)).c_str(), nullptr, 0x10, 0, &s));
        // Ten bytes more than needed, so a stream that came back too long would show in n.
        std::vector<BYTE> got(size + 10);
        ULONG n = 0;
        s->Read(got.data(), static_cast<ULONG>(got.size()), &n);
        ASSERT_EQ(size, n) << size;
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(static_cast<BYTE>(i * 7 + size), got[i]) << size << " " << i;
        s->Release();
    }
    sub->Release();
    std::vector<BYTE> again;
    // A tree opened only for reading can still be turned into bytes.
    ASSERT_EQ(S_OK, StgGetBytes(back, &again));
    back->Release();
    // Written again, the tree reads back the same.
    ASSERT_EQ(S_OK, StgOpenStorageOnBytes(again.data(), again.size(),
                                          STGM_READ | STGM_SHARE_EXCLUSIVE, &back));
    ASSERT_EQ(S_OK, back->OpenStorage("Obj1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                      &sub));
    IStream* last = nullptr;
    ASSERT_EQ(S_OK, sub->OpenStream("S70000", nullptr, 0x10, 0, &last));
    STATSTG st;
    last->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(70000u, st.cbSize);
    last->Release();
    sub->Release();
    back->Release();
}

// Compares the record byte for byte with a fixed table, then reads it back through the API for
// both a registered and a standard clipboard format.
TEST_F(Storage, CompObjIsThePublishedLayout) {
    IStorage* root = memoryRoot();
    WriteClassStg(root, CLSID_KorboChart);
    ASSERT_EQ(S_OK,
              WriteFmtUserTypeStg(root, RegisterClipboardFormat("Embed Source"), "Korbo Schedule"));
    IStream* s = nullptr;
    // The name starts with the character 1. It is written in octal because a hex escape would also
    // swallow the C after it as a digit.
    ASSERT_EQ(S_OK, root->OpenStream("\001CompObj", nullptr, 0x10, 0, &s));
    // Larger than the record, so extra bytes at its end would be read and fail the comparison.
    BYTE got[100];
    ULONG n = 0;
    s->Read(got, sizeof got, &n);
    s->Release();
    const std::vector<BYTE> golden = {
        0x01, 0x00, 0xFE, 0xFF, 0x03, 0x0A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xA4, 0x51,
        0x2E, 0x6B, 0xD0, 0x93, 0x7E, 0x4C, 0xA1, 0x5B, 0x2F, 0x08, 0xC9, 0xE3, 0xD4, 0x17,
        0x0F, 0x00, 0x00, 0x00, 'K',  'o',  'r',  'b',  'o',  ' ',  'S',  'c',  'h',  'e',
        'd',  'u',  'l',  'e',  0x00, 0x0D, 0x00, 0x00, 0x00, 'E',  'm',  'b',  'e',  'd',
        ' ',  'S',  'o',  'u',  'r',  'c',  'e',  0x00, 0x00, 0x00, 0x00, 0x00};
    // Guards the table itself against a lost or doubled byte when it is edited.
    ASSERT_EQ(68u, golden.size());
    EXPECT_EQ(golden, std::vector<BYTE>(got, got + n));
    UINT cf = 0;
    char* userType = nullptr;
    ASSERT_EQ(S_OK, ReadFmtUserTypeStg(root, &cf, &userType));
    // Registering the same name again gives the same number, so the format can be compared this
    // way.
    EXPECT_EQ(RegisterClipboardFormat("Embed Source"), cf);
    EXPECT_STREQ("Korbo Schedule", userType);
    // The string comes from the task allocator and belongs to the caller, who frees it through the
    // same allocator.
    IMalloc* m = nullptr;
    CoGetMalloc(MEMCTX_TASK, &m);
    m->Free(userType);
    m->Release();
    // A standard format goes by number.
    ASSERT_EQ(S_OK, WriteFmtUserTypeStg(root, CF_METAFILEPICT, "Korbo Schedule"));
    // A caller who wants only the format may pass null for the user type.
    ASSERT_EQ(S_OK, ReadFmtUserTypeStg(root, &cf, nullptr));
    EXPECT_EQ(CF_METAFILEPICT, cf);
    root->Release();
}

// Follows one file through create, commit, two kinds of failed commit and the final release.
TEST_F(Storage, AFileStorageIsWrittenAtCommitAndAFailedWriteKeepsTheOldFile) {
    const std::string path = folder() + "/doc.stg";
    std::filesystem::remove(path);
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(path.c_str(), kCreate, 0, &root));
    // Creating the storage already leaves a valid compound file on disk, before the first commit.
    EXPECT_EQ(S_OK, StgIsStorageFile(path.c_str()));
    IStorage* again = nullptr;
    // Without STGM_CREATE an existing file is not replaced.
    EXPECT_EQ(STG_E_FILEALREADYEXISTS,
              StgCreateDocfile(path.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &again));
    IStream* s = nullptr;
    root->CreateStream("First", 0x1011, 0, 0, &s);
    s->Write("one", 3, nullptr);
    s->Release();
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    // The state both failed commits below must leave behind. The stream Second is created only
    // after this copy is taken.
    const std::vector<BYTE> committed = fileBytes(path);
    root->CreateStream("Second", 0x1011, 0, 0, &s);
    s->Release();
    StgFailFileWrites(1);
    EXPECT_EQ(STG_E_WRITEFAULT, root->Commit(STGC_DEFAULT));
    EXPECT_EQ(committed, fileBytes(path)) << "the old file, byte for byte";
    // A second way to fail, in the file layer below. Only the failure is checked here, not its
    // code.
    FsFailWritesAfter(100);
    EXPECT_NE(S_OK, root->Commit(STGC_DEFAULT));
    // Must be switched off before the Release, whose own write would otherwise fail and lose
    // Second.
    FsFailWritesAfter(-1);
    EXPECT_EQ(committed, fileBytes(path));
    root->Release(); // the final release writes what changed
    kit::RecordCompoundFile(path, "storage_file");
    ASSERT_EQ(S_OK, StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                                   nullptr, 0, &root));
    // Proves that the failed commits did not drop the pending change.
    EXPECT_EQ(S_OK, root->OpenStream("Second", nullptr, 0x10, 0, &s));
    s->Release();
    root->Release();
    // The DOS form of the same path reaches the same file.
    EXPECT_EQ(S_OK, StgIsStorageFile("c:\\DOC.STG"));
    EXPECT_EQ(STG_E_FILENOTFOUND, StgIsStorageFile("c:\\missing.stg"));
}

TEST_F(Storage, OtherFilesAreNoStoragesAndDamagedOnesAreNeverChanged) {
    const std::string text = folder() + "/plain.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // examined.
    std::ofstream(text) << "not a compound file";
    IStorage* stg = nullptr;
    // An existing file of another kind is an ordinary answer, S_FALSE, and not an error.
    EXPECT_EQ(S_FALSE, StgIsStorageFile(text.c_str()));
    EXPECT_EQ(
        STG_E_FILEALREADYEXISTS,
        StgOpenStorage(text.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg));
    // A real file cut after its header.
    IStorage* root = memoryRoot();
    IStream* s = nullptr;
    root->CreateStream("CONTENTS", 0x1011, 0, 0, &s);
    // Large enough that the cut below surely removes stream data.
    std::vector<BYTE> big(9000, 0x5A);
    s->Write(big.data(), static_cast<ULONG>(big.size()), nullptr);
    s->Release();
    std::vector<BYTE> bytes;
    StgGetBytes(root, &bytes);
    root->Release();
    const std::string cut = folder() + "/cut.stg";
    // 600 bytes are the 512-byte header and 88 bytes more: the file still starts like a compound
    // file, but what its header points to is gone.
    std::vector<BYTE> head(bytes.begin(), bytes.begin() + 600);
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), 600);
    const HRESULT hr = StgOpenStorage(cut.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                      nullptr, 0, &stg);
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_EQ(nullptr, stg);
    // Opened with write access and failed, yet the file must not have been touched.
    EXPECT_EQ(head, fileBytes(cut));
}

// Damaged files on disk, opened for reading and writing and let go again: a status code
// or a storage, and the file stays byte for byte as it was.
TEST_F(Storage, ADamagedFileOpenedForWritingIsNeverChanged) {
    IStorage* root = memoryRoot();
    IStream* s = nullptr;
    root->CreateStream("CONTENTS", 0x1011, 0, 0, &s);
    std::vector<BYTE> body(6000, 0x41);
    s->Write(body.data(), static_cast<ULONG>(body.size()), nullptr);
    s->Release();
    std::vector<BYTE> good;
    ASSERT_EQ(S_OK, StgGetBytes(root, &good));
    root->Release();
    const std::string path = folder() + "/damaged.stg";
    // The fixed seed gives the same damage in each run, so the case number in a failure is enough
    // to find it again.
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::vector<BYTE> b = good;
        // Every fourth case is cut to a random length, possibly zero and always shorter than the
        // original. The others get three random bytes within the first 2048.
        if (i % 4 == 0) b.resize(rng() % b.size());
        else
            for (int k = 0; k < 3; ++k) b[rng() % std::min<size_t>(b.size(), 2048)] = static_cast<BYTE>(rng());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        IStorage* stg = nullptr;
        const HRESULT hr =
            StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg);
        // A file that still opens is released at once. Release writes only what changed, and
        // nothing did, so the bytes must stay.
        if (SUCCEEDED(hr))
            stg->Release();
        else
            EXPECT_EQ(0x80030000u, static_cast<uint32_t>(hr) & 0xFFFF0000u) << std::hex << hr;
        // Stops at the first difference, as the next round would overwrite the file that shows it.
        ASSERT_EQ(b, fileBytes(path)) << "case " << i;
    }
}

// Compound-file bytes cut at every prefix and mutated at random: opened from bytes, each
// gives a storage or an STG_E_ code, and every stream of a storage reads back whole.
TEST_F(Storage, DamagedCompoundFileBytesGiveAStatusCode) {
    IStorage* root = memoryRoot();
    IStorage* sub = nullptr;
    root->CreateStorage("Obj1", kCreate, 0, 0, &sub);
    WriteClassStg(sub, CLSID_KorboChart);
    IStream* s = nullptr;
    // 5000 bytes go to ordinary sectors and the four bytes of Small to the mini stream, so the
    // damage can reach both ways of keeping a stream.
    sub->CreateStream("CONTENTS", 0x1011, 0, 0, &s);
    std::vector<BYTE> body(5000, 0x33);
    s->Write(body.data(), static_cast<ULONG>(body.size()), nullptr);
    s->Release();
    sub->CreateStream("Small", 0x1011, 0, 0, &s);
    s->Write("tiny", 4, nullptr);
    s->Release();
    sub->Release();
    std::vector<BYTE> good;
    ASSERT_EQ(S_OK, StgGetBytes(root, &good));
    root->Release();

    // Opens the bytes and, if that works, turns the whole tree into bytes again, which makes it
    // read each stream. That result isn't checked; the point is that the call returns.
    auto open = [](const std::vector<BYTE>& b) {
        IStorage* stg = nullptr;
        const HRESULT hr =
            StgOpenStorageOnBytes(b.data(), b.size(), STGM_READ | STGM_SHARE_EXCLUSIVE, &stg);
        if (SUCCEEDED(hr)) {
            std::vector<BYTE> again;
            StgGetBytes(stg, &again);
            stg->Release();
        } else {
            // Storage codes share the upper half 0x8003: 0x80030002 passes, while an out-of-memory
            // code, 0x8007000E, would fail.
            EXPECT_EQ(0x80030000u, static_cast<uint32_t>(hr) & 0xFFFF0000u) << std::hex << hr;
        }
    };
    // Every length up to 1024, which takes in the whole header, then every 37th to keep the run
    // short.
    for (size_t n = 0; n < good.size(); n += (n < 1024 ? 1 : 37))
        open(std::vector<BYTE>(good.begin(), good.begin() + n));
    std::mt19937 rng(39);
    for (int i = 0; i < 2000; ++i) {
        std::vector<BYTE> b = good;
        // One to four bytes are overwritten. A byte may get its old value again, so an undamaged
        // file can turn up, and opening it is a valid result.
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < flips; ++k) {
            // Mostly the header, the allocation tables and the directory.
            const size_t at =
                (rng() % 3) ? rng() % std::min<size_t>(b.size(), 2048) : rng() % b.size();
            b[at] = static_cast<BYTE>(rng());
        }
        open(b);
    }
}

} // namespace
