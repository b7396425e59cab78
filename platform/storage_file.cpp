// Compound files: the tree read whole from a file's bytes and written whole to them, by
// libgsf; root storages on files and on bytes.
#include "platform/com_object.h"
#include "platform/dospath.h"
#include "platform/fs.h"
#include "platform/fs_replace.h"
#include "platform/storage_internal.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

// Deeper directories than this are damage: no file of ours nests so far.
constexpr int kMaxDepth = 32;
constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kReadChunk = 65536;
// Counts down in WriteDocumentFile; 0 means that writes go through.
int failFileWrites = 0;

void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf once, with its warnings about damaged files kept off stderr: damage is answered
// with a status code instead.
void initGsf() {
    static bool done = false;
    if (done) return;
    done = true;
    gsf_init();
    // The recursion flag makes the handler also take messages logged from within another log call.
    const GLogLevelFlags all = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_RECURSION);
    for (const char* domain :
         {"libgsf", "libgsf:msole", "libgsf:utils", "libgsf:input", "libgsf:output"})
        g_log_set_handler(domain, all, quiet, nullptr);
}

// libgsf also warns without a log domain while it reads a damaged file: for the time of
// one read those messages are kept off stderr too.
struct QuietDefaultDomain {
    // Kept because GLib removes a handler by its id. Errors are not in the mask, so GLib still
    // treats those in its own way.
    guint id;
    QuietDefaultDomain()
        : id(g_log_set_handler(nullptr,
                               static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING |
                                                           G_LOG_LEVEL_MESSAGE |
                                                           G_LOG_LEVEL_CRITICAL),
                               quiet, nullptr)) {}
    ~QuietDefaultDomain() { g_log_remove_handler(nullptr, id); }
};

// Holds one GObject reference and drops it on every way out. Copying is off because two holders
// would drop the same reference twice. Holders in one scope let go in reverse order, so a child
// goes before the object it was declared after.
template <typename T> struct Unref {
    T* p;
    explicit Unref(T* x) : p(x) {}
    ~Unref() {
        if (p) g_object_unref(p);
    }
    Unref(const Unref&) = delete;
    Unref& operator=(const Unref&) = delete;
};

// Reads one directory's children into the node; `budget` is what is left of the bytes a
// file of this size can hold.
HRESULT readDirectory(GsfInfile* dir, StgNode& node, int depth, size_t* budget) {
    // The root is depth 0, so storages down to depth 32 are read and one at 33 is refused. This
    // also bounds the recursion when a damaged directory nests without end.
    if (depth > kMaxDepth) return STG_E_DOCFILECORRUPT;
    guint8 clsid[16];
    // Only compound-file directories carry a class id; for others the node keeps its default.
    if (GSF_IS_INFILE_MSOLE(dir) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(dir), clsid))
        node.clsid = GuidFromBytes(clsid);
    const int n = gsf_infile_num_children(dir);
    for (int i = 0; i < n; ++i) {
        Unref<GsfInput> child(gsf_infile_child_by_index(dir, i));
        if (!child.p) return STG_E_DOCFILECORRUPT;
        const char* name = gsf_input_name(child.p);
        auto c = std::make_shared<StgNode>();
        c->name = name ? name : "";
        if (c->name.empty() || c->name.size() > kMaxElementName) return STG_E_DOCFILECORRUPT;
        // The type test alone is not enough: libgsf uses the same type for streams of a compound
        // file and reports -1 children for them. An empty storage reports 0 and is still a
        // directory.
        const bool isDir =
            GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0;
        if (isDir) {
            c->isStorage = true;
            const HRESULT hr = readDirectory(GSF_INFILE(child.p), *c, depth + 1, budget);
            if (FAILED(hr)) return hr;
        } else {
            const gsf_off_t size = gsf_input_size(child.p);
            // A stream can hold no more than the file: anything larger is damage, found
            // before a byte is allocated for it.
            if (size < 0 || static_cast<uint64_t>(size) > *budget) return STG_E_DOCFILECORRUPT;
            *budget -= static_cast<size_t>(size);
            try {
                c->bytes.resize(static_cast<size_t>(size));
            } catch (const std::bad_alloc&) {
                return STG_E_INSUFFICIENTMEMORY;
            }
            size_t at = 0;
            // Large streams come in pieces: 150000 bytes are read as 65536, 65536 and 18928. An
            // empty stream skips the loop and is kept with no bytes.
            while (at < c->bytes.size()) {
                const size_t want = std::min(kReadChunk, c->bytes.size() - at);
                if (!gsf_input_read(child.p, want, c->bytes.data() + at)) return STG_E_READFAULT;
                at += want;
            }
        }
        // Attached only when it has been read in full. On a failure the caller drops the whole
        // tree, so a partial one is never seen.
        node.children.push_back(std::move(c));
    }
    return S_OK;
}

HRESULT writeDirectory(GsfOutfile* dir, const StgNode& node) {
    if (GSF_IS_OUTFILE_MSOLE(dir)) {
        guint8 clsid[16];
        GuidToBytes(node.clsid, clsid);
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(dir), clsid);
    }
    // Children are written one at a time, each closed before the next is begun, and in the order
    // the node holds them.
    for (const auto& c : node.children) {
        Unref<GsfOutput> out(gsf_outfile_new_child(dir, c->name.c_str(), c->isStorage));
        if (!out.p) return STG_E_WRITEFAULT;
        HRESULT hr = S_OK;
        // A stream with no bytes needs no write: creating the child is enough for it to exist in
        // the file.
        if (c->isStorage)
            hr = writeDirectory(GSF_OUTFILE(out.p), *c);
        else if (!c->bytes.empty() && !gsf_output_write(out.p, c->bytes.size(), c->bytes.data()))
            hr = STG_E_WRITEFAULT;
        // Closed even after a failure, as libgsf expects of an output before it is released. The
        // first error is the one kept.
        if (!gsf_output_close(out.p) && SUCCEEDED(hr)) hr = STG_E_WRITEFAULT;
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Whole files of the path, bounded by what the file holds.
HRESULT readFile(const std::string& native, std::vector<BYTE>* out) {
    struct stat st;
    if (stat(native.c_str(), &st) != 0) return STG_E_FILENOTFOUND;
    // Folders and devices count as not found, so the loop below only meets regular files.
    if (!S_ISREG(st.st_mode)) return STG_E_FILENOTFOUND;
    HFILE h = _lopen(native.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    if (h == HFILE_ERROR) return STG_E_ACCESSDENIED;
    std::vector<BYTE> bytes;
    BYTE chunk[kReadChunk];
    HRESULT hr = S_OK;
    for (;;) {
        const UINT n = _lread(h, chunk, sizeof chunk);
        // _lread reports failure as HFILE_ERROR in an unsigned result, so this test must come
        // before the bytes are appended; otherwise the error value would be taken as a length.
        if (n == static_cast<UINT>(HFILE_ERROR)) {
            hr = STG_E_READFAULT;
            break;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    _lclose(h);
    // The output is touched only on success, and the handle is closed in either case.
    if (SUCCEEDED(hr)) *out = std::move(bytes);
    return hr;
}

bool hasSignature(const std::vector<BYTE>& b) {
    return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}

// Access bits 3 are no valid mode, transactions are not offered, and sharing may go up to 0x40:
// 0x10 to 0x40 pass while 0x50 is refused. A sharing value of 0 passes too.
HRESULT checkRootMode(DWORD mode) {
    if ((mode & 3) == 3) return STG_E_INVALIDFLAG;
    if (mode & STGM_TRANSACTED) return STG_E_INVALIDFLAG;
    if ((mode & 0x70) > STGM_SHARE_DENY_NONE) return STG_E_INVALIDFLAG;
    return S_OK;
}

std::string nativePath(const char* path) {
    return MapDosPath(path);
}

} // namespace

// A missing signature and damage behind a good signature get different codes, so callers can tell
// a foreign file from a broken one. *root is set only when the whole tree has been read.
HRESULT ParseCompoundFile(const BYTE* data, size_t size, std::shared_ptr<StgNode>* root) {
    initGsf();
    QuietDefaultDomain quietRead;
    if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return STG_E_FILEALREADYEXISTS;
    // A compound file's header alone takes 512 bytes.
    if (size < 512) return STG_E_DOCFILECORRUPT;
    // FALSE means libgsf borrows the caller's bytes and doesn't free them. They are needed only
    // during this call, since readDirectory copies each stream into its node.
    Unref<GsfInput> input(gsf_input_memory_new(data, static_cast<gsf_off_t>(size), FALSE));
    if (!input.p) return STG_E_INSUFFICIENTMEMORY;
    GError* err = nullptr;
    Unref<GsfInfile> infile(gsf_infile_msole_new(input.p, &err));
    // The detail is dropped, as the missing infile below already gives the status; the error
    // object still has to be freed.
    if (err) g_error_free(err);
    if (!infile.p) return STG_E_DOCFILECORRUPT;
    auto node = std::make_shared<StgNode>();
    node->isStorage = true;
    node->name = "Root Entry";
    // Starts at the file's size and is passed down by pointer, so all levels draw on one amount.
    size_t budget = size;
    const HRESULT hr = readDirectory(infile.p, *node, 0, &budget);
    if (FAILED(hr)) return hr;
    *root = std::move(node);
    return S_OK;
}

HRESULT WriteCompoundFile(const StgNode& root, std::vector<BYTE>* out) {
    initGsf();
    Unref<GsfOutput> memory(gsf_output_memory_new());
    if (!memory.p) return STG_E_INSUFFICIENTMEMORY;
    HRESULT hr = S_OK;
    {
        Unref<GsfOutfile> outfile(gsf_outfile_msole_new(memory.p));
        if (!outfile.p) return STG_E_INSUFFICIENTMEMORY;
        hr = writeDirectory(outfile.p, root);
        // Closing makes libgsf write out the tables and the directory, so the memory output is
        // complete only after this. It must therefore come before the bytes are fetched.
        if (!gsf_output_close(GSF_OUTPUT(outfile.p)) && SUCCEEDED(hr)) hr = STG_E_WRITEFAULT;
    }
    if (FAILED(hr)) return hr;
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.p));
    const gsf_off_t size = gsf_output_size(memory.p);
    if (!bytes || size <= 0) return STG_E_WRITEFAULT;
    // The pointer belongs to the memory output, so the bytes are copied before that is released.
    out->assign(bytes, bytes + size);
    return S_OK;
}

// The tree is turned into bytes first, so a failure there never reaches the disk. doc.changed is
// cleared only when the new file is in place; after a failure the document still counts as
// changed.
HRESULT WriteDocumentFile(StgDocument& doc) {
    std::vector<BYTE> bytes;
    HRESULT hr = WriteCompoundFile(*doc.root, &bytes);
    if (FAILED(hr)) return hr;
    // Checked after the bytes are built and before any file is made, so a simulated failure uses
    // up one count and leaves the folder alone.
    if (failFileWrites > 0) {
        --failFileWrites;
        return STG_E_WRITEFAULT;
    }
    // A file beside the old one, made durable, given the old one's permissions and put in
    // its place in one step: a failure on the way leaves the old file as it was.
    const std::string target = FollowLinks(doc.path);
    unsigned error = 0;
    const std::string temp = CreateFileInFolder(FolderOf(target), "~stg", &error);
    if (temp.empty()) return STG_E_ACCESSDENIED;
    bool ok = false;
    HFILE h = _lopen(temp.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
    if (h != HFILE_ERROR) {
        ok = _lwrite(h, bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
        // The close comes first in the expression so that it also runs after a short write. A
        // failing close counts as a failed save, since buffered data may be lost there.
        ok = _lclose(h) != HFILE_ERROR && ok;
    }
    ok = ok && SyncFileToDisk(temp);
    // Its outcome is not looked at: a save does not fail because permissions could not be copied.
    if (ok) CopyPermissions(target, temp);
    ok = ok && ReplaceFileWith(target, temp);
    if (!ok) {
        // Removes the temporary file whichever step failed; all of them are reported as a full
        // medium.
        RemoveFilePath(temp);
        return STG_E_MEDIUMFULL;
    }
    doc.changed = false;
    return S_OK;
}

void StgFailFileWrites(int k) {
    failFileWrites = k;
}

HRESULT StgCreateDocfile(const char* path, DWORD grfMode, DWORD, IStorage** ppstg) {
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    if (!ComRecordCall("StgCreateDocfile", 0)) return E_FAIL;
    HRESULT hr = checkRootMode(grfMode);
    if (FAILED(hr)) return hr;
    // STGM_READ is 0, so it can't be tested as a bit. A new storage that could not be written
    // would be of no use.
    if ((grfMode & 3) == STGM_READ) return STG_E_INVALIDFLAG;
    if (ComShouldFail(ComFault::Storage)) return STG_E_INSUFFICIENTMEMORY;
    auto doc = std::make_shared<StgDocument>();
    doc->root = std::make_shared<StgNode>();
    doc->root->isStorage = true;
    doc->root->name = "Root Entry";
    if (path) {
        doc->path = nativePath(path);
        if (doc->path.empty()) return STG_E_PATHNOTFOUND;
        struct stat st;
        // With STGM_CREATE an existing file gets through here and is replaced by the write below.
        if (stat(doc->path.c_str(), &st) == 0 && !(grfMode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        // The empty storage goes to disk at once, so a path that can't be written is reported now
        // and not at the first commit.
        if (FAILED(hr = WriteDocumentFile(*doc))) return hr;
    }
    *ppstg = NewTreeStorage(doc, doc->root, grfMode);
    return S_OK;
}

// The priority storage, the exclusion list and the reserved value are ignored.
HRESULT StgOpenStorage(const char* path, IStorage*, DWORD grfMode, SNB, DWORD, IStorage** ppstg) {
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    if (!ComRecordCall("StgOpenStorage", 0)) return E_FAIL;
    if (!path) return STG_E_INVALIDNAME;
    HRESULT hr = checkRootMode(grfMode);
    if (FAILED(hr)) return hr;
    if (grfMode & STGM_CREATE) return STG_E_INVALIDFLAG;
    if (ComShouldFail(ComFault::Storage)) return STG_E_INSUFFICIENTMEMORY;
    auto doc = std::make_shared<StgDocument>();
    doc->path = nativePath(path);
    std::vector<BYTE> bytes;
    // A path that maps to nothing needs no test of its own: stat fails on an empty name, which
    // gives STG_E_FILENOTFOUND. The file is closed again before parsing starts.
    if (FAILED(hr = readFile(doc->path, &bytes))) return hr;
    if (FAILED(hr = ParseCompoundFile(bytes.data(), bytes.size(), &doc->root))) return hr;
    *ppstg = NewTreeStorage(doc, doc->root, grfMode);
    return S_OK;
}

HRESULT StgIsStorageFile(const char* path) {
    if (!path) return STG_E_INVALIDNAME;
    std::vector<BYTE> bytes;
    const HRESULT hr = readFile(nativePath(path), &bytes);
    if (FAILED(hr)) return hr;
    // Only the signature is looked at, so S_OK does not promise that StgOpenStorage will succeed:
    // a damaged file can pass here and fail there.
    return hasSignature(bytes) ? S_OK : S_FALSE;
}

HRESULT StgOpenStorageOnBytes(const BYTE* data, size_t size, DWORD grfMode, IStorage** ppstg) {
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    HRESULT hr = checkRootMode(grfMode);
    if (FAILED(hr)) return hr;
    if (ComShouldFail(ComFault::Storage)) return STG_E_INSUFFICIENTMEMORY;
    auto doc = std::make_shared<StgDocument>();
    // No path is set, so the document is tied to no file. Null data or fewer than 8 bytes give the
    // same status as a foreign file.
    if (FAILED(hr = ParseCompoundFile(data, size, &doc->root))) return hr;
    *ppstg = NewTreeStorage(doc, doc->root, grfMode);
    return S_OK;
}

HRESULT StgGetBytes(IStorage* pstg, std::vector<BYTE>* out) {
    if (!out) return STG_E_INVALIDPOINTER;
    const std::shared_ptr<StgNode> node = TreeNodeOf(pstg);
    if (!node) return STG_E_INVALIDPARAMETER;
    // The node is written as the root of a file of its own, so an inner storage yields a complete
    // compound file with just its own class and children.
    return WriteCompoundFile(*node, out);
}
