// The layer's IStorage and IStream objects over the in-memory tree. Direct mode only:
// every change is in the tree at once; a file document is written at Commit and when its
// root storage goes with changes.
#include "platform/com_object.h"
#include "platform/storage_internal.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The largest stream the tree holds.
constexpr ULARGE_INTEGER kMaxStreamSize = 0x7FFFFFFF;
// The buffer size of TreeStream::CopyTo, which bounds the extra memory a copy needs however long
// the stream is.
constexpr ULONG kCopyChunk = 65536;

// The low two bits of a mode are one access value, not separate flags: STGM_READ is 0, so it can't
// be tested with a single AND, and the field is compared whole.
bool canWrite(DWORD mode) {
    return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE;
}

// The mode checks every element open and create makes.
HRESULT checkElementMode(DWORD mode) {
    // The value 3 in the access bits is none of read, write or read-write.
    if ((mode & 3) == 3) return STG_E_INVALIDFLAG;
    if (mode & STGM_TRANSACTED) return STG_E_INVALIDFLAG;
    // The sharing bits must say exclusive outright. STGM_READWRITE alone (0x02) leaves them 0 and
    // fails; with STGM_SHARE_EXCLUSIVE added (0x12) it passes.
    if ((mode & 0x70) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    return S_OK;
}

// Ignores case, so "Data" and "DATA" are one element to every lookup here. b must not be null; the
// storage methods run IsValidElementName before they get this far.
bool sameName(const std::string& a, const char* b) {
    return lstrcmpi(a.c_str(), b) == 0;
}

// The copy comes from the task allocator because it leaves the layer through STATSTG::pwcsName,
// which the caller frees with that allocator. Null means that no allocator or no memory was
// available.
char* copyName(const std::string& name) {
    IMalloc* m = nullptr;
    if (CoGetMalloc(MEMCTX_TASK, &m) != S_OK) return nullptr;
    char* p = static_cast<char*>(m->Alloc(static_cast<ULONG>(name.size() + 1)));
    m->Release();
    if (p) std::memcpy(p, name.c_str(), name.size() + 1);
    return p;
}

// Shared by the Stat methods of both objects and by the enumerator. The result is cleared first,
// so pwcsName is null when STATFLAG_NONAME is given or the name can't be copied.
HRESULT statNode(const StgNode& n, DWORD mode, STATSTG* out, DWORD flag) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = STATSTG{};
    if (flag != STATFLAG_NONAME) {
        if (!(out->pwcsName = copyName(n.name))) return STG_E_INSUFFICIENTMEMORY;
    }
    out->type = n.isStorage ? STGTY_STORAGE : STGTY_STREAM;
    // A storage reports size 0; the bytes of the streams below it are not added up.
    out->cbSize = n.isStorage ? 0 : n.bytes.size();
    out->mtime = n.mtime;
    out->ctime = n.ctime;
    out->atime = n.atime;
    out->grfMode = mode;
    out->clsid = n.clsid;
    out->grfStateBits = n.stateBits;
    return S_OK;
}

// A cursor over the bytes of one node. The bytes belong to the node and the position to this
// object, so clones see each other's writes at once but move independently. Holding the node and
// the document by shared pointer keeps both alive even after the storage that opened the stream is
// released.
class TreeStream final : public LayerObject<IStream> {
  public:
    TreeStream(std::shared_ptr<StgDocument> doc, std::shared_ptr<StgNode> node, DWORD mode)
        : doc_(std::move(doc)), node_(std::move(node)), mode_(mode) {
        // Paired with the destructor. While the count is above zero, the parent storage refuses to
        // open, replace, rename, move or destroy this element.
        ++node_->openCount;
    }
    ~TreeStream() override { --node_->openCount; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return answer(riid, ppv, {&IID_IStream});
    }
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        const std::vector<BYTE>& b = node_->bytes;
        // The position may lie past the end after a Seek or a shrinking SetSize, and the unsigned
        // subtraction would then wrap, so it is compared first. With 10 bytes, position 8 and cb
        // 5, n is 2; at position 10 or beyond it is 0. A short read is still S_OK, so callers must
        // look at the count.
        const ULONG n =
            pos_ < b.size() ? static_cast<ULONG>(std::min<uint64_t>(cb, b.size() - pos_)) : 0;
        if (n) std::memcpy(pv, b.data() + pos_, n);
        pos_ += n;
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        if (!canWrite(mode_)) return STG_E_ACCESSDENIED;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (cb == 0) return S_OK;
        // Testing the position first keeps the subtraction from wrapping, and subtracting instead
        // of adding keeps the sum from overflowing. At position 0x7FFFFFFE there is room for 1
        // byte, so a write of 2 is refused whole, not cut short.
        if (pos_ > kMaxStreamSize || cb > kMaxStreamSize - pos_) return STG_E_MEDIUMFULL;
        std::vector<BYTE>& b = node_->bytes;
        try {
            // Only a write that ends past the current size grows the vector, and resize fills any
            // gap with zeros: with 4 bytes, position 10 and cb 3 the size becomes 13 and bytes 4
            // to 9 are 0. If memory runs out here, the bytes and the position stay as they were.
            if (b.size() < pos_ + cb) b.resize(pos_ + cb);
        } catch (const std::bad_alloc&) {
            return STG_E_MEDIUMFULL;
        }
        std::memcpy(b.data() + pos_, pv, cb);
        pos_ += cb;
        doc_->changed = true;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }
    // Moves only the position. Going past the end is allowed and adds no bytes until a Write does;
    // a refused move leaves the position where it was.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<int64_t>(pos_);
            break;
        case STREAM_SEEK_END:
            base = static_cast<int64_t>(node_->bytes.size());
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // A result below zero is refused, and the second half compares against INT64_MAX - move so
        // that the signed addition can't overflow. From position 5, a move of -5 gives 0 and a
        // move of -6 fails.
        if ((move < 0 && base + move < 0) || (move > 0 && base > INT64_MAX - move))
            return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<uint64_t>(base + move);
        if (newPosition) *newPosition = pos_;
        return S_OK;
    }
    // Cuts the bytes or extends them with zeros. The position is not adjusted, so after a cut it
    // can be past the end, which Read and Write both handle.
    HRESULT SetSize(ULARGE_INTEGER cb) override {
        if (!canWrite(mode_)) return STG_E_ACCESSDENIED;
        if (cb > kMaxStreamSize) return STG_E_MEDIUMFULL;
        try {
            node_->bytes.resize(static_cast<size_t>(cb));
        } catch (const std::bad_alloc&) {
            return STG_E_MEDIUMFULL;
        }
        doc_->changed = true;
        return S_OK;
    }
    // Copies from the current position and advances it, as Read does. The destination is reached
    // only through IStream, so it may be an object of another kind.
    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                   ULARGE_INTEGER* pcbWritten) override {
        if (pcbRead) *pcbRead = 0;
        if (pcbWritten) *pcbWritten = 0;
        if (!pstm) return STG_E_INVALIDPOINTER;
        std::vector<BYTE> chunk(kCopyChunk);
        ULARGE_INTEGER read = 0, written = 0;
        while (read < cb) {
            ULONG got = 0, put = 0;
            const ULONG want = static_cast<ULONG>(std::min<ULARGE_INTEGER>(kCopyChunk, cb - read));
            Read(chunk.data(), want, &got);
            // The end of the source ends the copy without an error. With 100000 bytes left and a
            // larger cb, the loop reads 65536, then 34464, then 0, and both counts come out as
            // 100000.
            if (!got) break;
            read += got;
            const HRESULT hr = pstm->Write(chunk.data(), got, &put);
            written += put;
            // Both counts are reported on failure too. They can differ, since the chunk that
            // failed has been read but not fully written.
            if (FAILED(hr) || put != got) {
                if (pcbRead) *pcbRead = read;
                if (pcbWritten) *pcbWritten = written;
                return FAILED(hr) ? hr : STG_E_MEDIUMFULL;
            }
        }
        if (pcbRead) *pcbRead = read;
        if (pcbWritten) *pcbWritten = written;
        return S_OK;
    }
    // Write and SetSize have already changed the node, so nothing is held back here. The file
    // itself is written through the root storage.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
        return statNode(*node_, mode_, pstatstg, grfStatFlag);
    }
    HRESULT Clone(IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        if (ComShouldFail(ComFault::Stream)) return STG_E_INSUFFICIENTMEMORY;
        // The constructor counts the clone as one more open object on the element. This bypasses
        // the exclusive check of openElement, so Clone is how a second stream on the same node
        // comes about.
        auto* c = new TreeStream(doc_, node_, mode_);
        c->pos_ = pos_;
        *ppstm = c;
        return S_OK;
    }

  private:
    std::shared_ptr<StgDocument> doc_;
    std::shared_ptr<StgNode> node_;
    DWORD mode_;
    uint64_t pos_ = 0;
};

// Walks a copy of the child list taken when the enumerator was made, so creating or destroying
// elements meanwhile neither disturbs the walk nor shows in it. The nodes themselves are shared,
// so a rename does show. They are not counted as open.
class ElementEnum final : public LayerObject<IEnumSTATSTG> {
  public:
    explicit ElementEnum(std::vector<std::shared_ptr<StgNode>> nodes) : nodes_(std::move(nodes)) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return answer(riid, ppv, {&IID_IEnumSTATSTG});
    }
    // Returns S_FALSE when fewer than celt entries were left. With 5 elements, two calls asking
    // for 3 give 3 with S_OK and then 2 with S_FALSE.
    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override {
        if (pceltFetched) *pceltFetched = 0;
        if (!rgelt) return STG_E_INVALIDPOINTER;
        ULONG n = 0;
        while (n < celt && at_ < nodes_.size()) {
            // Each entry carries its own copy of the name, which the caller must free.
            const HRESULT hr = statNode(*nodes_[at_], 0, &rgelt[n], STATFLAG_DEFAULT);
            if (FAILED(hr)) return hr;
            ++n;
            ++at_;
        }
        if (pceltFetched) *pceltFetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override {
        // at_ never exceeds the size, so this can't wrap. With 5 elements and at_ at 3, Skip(4)
        // stops at 5 and returns S_FALSE.
        const size_t left = nodes_.size() - at_;
        at_ += std::min<size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** ppenum) override {
        if (!ppenum) return STG_E_INVALIDPOINTER;
        auto* e = new ElementEnum(nodes_);
        e->at_ = at_;
        *ppenum = e;
        return S_OK;
    }

  private:
    std::vector<std::shared_ptr<StgNode>> nodes_;
    size_t at_ = 0;
};

// A view of one storage node. The object on the document's root has two extra duties: it writes
// the file at Commit and, if changes are pending, when it is destroyed. Objects on other nodes
// change the shared tree and set the document's changed flag, which the root acts on later.
class TreeStorage final : public LayerObject<IStorage> {
  public:
    TreeStorage(std::shared_ptr<StgDocument> doc, std::shared_ptr<StgNode> node, DWORD mode)
        : doc_(std::move(doc)), node_(std::move(node)), mode_(mode) {
        // The root has no parent storage that could destroy or rename it, so its opens aren't
        // counted. The destructor must make the same distinction to keep the count balanced.
        if (!isRoot()) ++node_->openCount;
    }
    ~TreeStorage() override {
        if (!isRoot()) --node_->openCount;
        // The final release of a changed file document writes it.
        if (isRoot() && !doc_->path.empty() && doc_->changed) WriteDocumentFile(*doc_);
    }
    const std::shared_ptr<StgNode>& Node() const { return node_; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return answer(riid, ppv, {&IID_IStorage});
    }

    HRESULT CreateStream(const char* name, DWORD grfMode, DWORD, DWORD, IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        std::shared_ptr<StgNode> n;
        const HRESULT hr = createElement(name, grfMode, false, &n);
        if (FAILED(hr)) return hr;
        *ppstm = new TreeStream(doc_, n, grfMode);
        return S_OK;
    }
    HRESULT OpenStream(const char* name, void*, DWORD grfMode, DWORD, IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        std::shared_ptr<StgNode> n;
        const HRESULT hr = openElement(name, grfMode, false, &n);
        if (FAILED(hr)) return hr;
        *ppstm = new TreeStream(doc_, n, grfMode);
        return S_OK;
    }
    HRESULT CreateStorage(const char* name, DWORD grfMode, DWORD, DWORD,
                          IStorage** ppstg) override {
        if (!ppstg) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        std::shared_ptr<StgNode> n;
        const HRESULT hr = createElement(name, grfMode, true, &n);
        if (FAILED(hr)) return hr;
        *ppstg = new TreeStorage(doc_, n, grfMode);
        return S_OK;
    }
    HRESULT OpenStorage(const char* name, IStorage*, DWORD grfMode, SNB, DWORD,
                        IStorage** ppstg) override {
        if (!ppstg) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        std::shared_ptr<StgNode> n;
        const HRESULT hr = openElement(name, grfMode, true, &n);
        if (FAILED(hr)) return hr;
        *ppstg = new TreeStorage(doc_, n, grfMode);
        return S_OK;
    }
    HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                   IStorage* pstgDest) override;
    HRESULT MoveElementTo(const char* name, IStorage* pstgDest, const char* newName,
                          DWORD grfFlags) override;
    HRESULT Commit(DWORD) override {
        // A sub-storage or a document in memory has no file of its own to write, so Commit
        // succeeds at once. Otherwise the file is written without looking at the changed flag.
        if (!isRoot() || doc_->path.empty()) return S_OK;
        return WriteDocumentFile(*doc_);
    }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** ppenum) override {
        if (!ppenum) return STG_E_INVALIDPOINTER;
        *ppenum = nullptr;
        *ppenum = new ElementEnum(node_->children);
        return S_OK;
    }
    HRESULT DestroyElement(const char* name) override {
        if (!canWrite(mode_)) return STG_E_ACCESSDENIED;
        if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
        auto it = find(name);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        // An element with objects open on it can't be removed. The check looks at this node's own
        // count, not at the counts of its children.
        if ((*it)->openCount) return STG_E_ACCESSDENIED;
        node_->children.erase(it);
        doc_->changed = true;
        return S_OK;
    }
    HRESULT RenameElement(const char* oldName, const char* newName) override {
        if (!canWrite(mode_)) return STG_E_ACCESSDENIED;
        if (!IsValidElementName(oldName) || !IsValidElementName(newName)) return STG_E_INVALIDNAME;
        auto it = find(oldName);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        // Names must stay unique within a storage, because find returns the first match only.
        if (find(newName) != node_->children.end()) return STG_E_FILEALREADYEXISTS;
        if ((*it)->openCount) return STG_E_ACCESSDENIED;
        (*it)->name = newName;
        doc_->changed = true;
        return S_OK;
    }
    HRESULT SetElementTimes(const char* name, const FILETIME* pctime, const FILETIME* patime,
                            const FILETIME* pmtime) override {
        if (!canWrite(mode_)) return STG_E_ACCESSDENIED;
        // A null name means this storage itself, and a null time pointer leaves that time as it
        // is.
        StgNode* n = node_.get();
        if (name) {
            if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
            auto it = find(name);
            if (it == node_->children.end()) return STG_E_FILENOTFOUND;
            n = it->get();
        }
        if (pctime) n->ctime = *pctime;
        if (patime) n->atime = *patime;
        if (pmtime) n->mtime = *pmtime;
        return S_OK;
    }
    HRESULT SetClass(REFCLSID clsid) override {
        if (!canWrite(mode_)) return STG_E_ACCESSDENIED;
        node_->clsid = clsid;
        doc_->changed = true;
        return S_OK;
    }
    HRESULT SetStateBits(DWORD grfStateBits, DWORD grfMask) override {
        if (!canWrite(mode_)) return STG_E_ACCESSDENIED;
        // Only the bits set in grfMask change. With old bits 0x0C, new bits 0x03 and mask 0x06,
        // the result is 0x08 | 0x02 = 0x0A.
        node_->stateBits = (node_->stateBits & ~grfMask) | (grfStateBits & grfMask);
        return S_OK;
    }
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
        return statNode(*node_, mode_, pstatstg, grfStatFlag);
    }

  private:
    // Compares node identity, not names or positions, so every object made on the root node counts
    // as the root.
    bool isRoot() const { return node_ == doc_->root; }
    std::vector<std::shared_ptr<StgNode>>::iterator find(const char* name) {
        return std::find_if(
            node_->children.begin(), node_->children.end(),
            [&](const std::shared_ptr<StgNode>& c) { return sameName(c->name, name); });
    }
    // Does the work common to CreateStream and CreateStorage. All refusals come before the tree is
    // touched, so a failed create leaves it unchanged. The access check is on this storage's own
    // mode; grfMode only governs the object returned.
    HRESULT createElement(const char* name, DWORD grfMode, bool storage,
                          std::shared_ptr<StgNode>* out) {
        HRESULT hr = checkElementMode(grfMode);
        if (FAILED(hr)) return hr;
        if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
        if (!canWrite(mode_)) return STG_E_ACCESSDENIED;
        if (ComShouldFail(storage ? ComFault::Storage : ComFault::Stream))
            return STG_E_INSUFFICIENTMEMORY;
        auto it = find(name);
        if (it != node_->children.end()) {
            // Without STGM_CREATE an existing name is an error. With it the old element is dropped
            // with all its content, even if it was of the other kind, and the new one takes its
            // place in the list.
            if (!(grfMode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
            if ((*it)->openCount) return STG_E_ACCESSDENIED;
            // Replaced: a new element of the kind asked for, under the name given.
            *it = std::make_shared<StgNode>();
            (*it)->name = name;
            (*it)->isStorage = storage;
            *out = *it;
        } else {
            auto n = std::make_shared<StgNode>();
            n->name = name;
            n->isStorage = storage;
            node_->children.push_back(n);
            *out = n;
        }
        doc_->changed = true;
        return S_OK;
    }
    HRESULT openElement(const char* name, DWORD grfMode, bool storage,
                        std::shared_ptr<StgNode>* out) {
        HRESULT hr = checkElementMode(grfMode);
        if (FAILED(hr)) return hr;
        if (grfMode & STGM_CREATE) return STG_E_INVALIDFLAG;
        if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
        auto it = find(name);
        // An element of the wrong kind is reported as missing: OpenStream on a storage's name
        // gives STG_E_FILENOTFOUND.
        if (it == node_->children.end() || (*it)->isStorage != storage) return STG_E_FILENOTFOUND;
        // Opens are exclusive, so a second open of the same element fails until the first object
        // and its clones are gone.
        if ((*it)->openCount) return STG_E_ACCESSDENIED;
        // A read-only storage can't hand out a writable child. A writable one may open a child for
        // reading only.
        if (canWrite(grfMode) && !canWrite(mode_)) return STG_E_ACCESSDENIED;
        if (ComShouldFail(storage ? ComFault::Storage : ComFault::Stream))
            return STG_E_INSUFFICIENTMEMORY;
        *out = *it;
        return S_OK;
    }

    std::shared_ptr<StgDocument> doc_;
    std::shared_ptr<StgNode> node_;
    DWORD mode_;
};

// STGM_CREATE makes a copy replace an element of the same name in the destination, and exclusive
// sharing is what checkElementMode demands.
constexpr DWORD kCopyMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Copies one element of the tree into a destination storage of any kind.
HRESULT copyNode(const StgNode& n, IStorage* dest, const char* asName) {
    if (!n.isStorage) {
        IStream* s = nullptr;
        HRESULT hr = dest->CreateStream(asName, kCopyMode, 0, 0, &s);
        if (FAILED(hr)) return hr;
        ULONG done = 0;
        hr = n.bytes.empty() ? S_OK
                             : s->Write(n.bytes.data(), static_cast<ULONG>(n.bytes.size()), &done);
        s->Release();
        if (FAILED(hr)) return hr;
        // A stream may accept fewer bytes than asked and still return success, so the count is
        // checked as well.
        return n.bytes.empty() || done == n.bytes.size() ? S_OK : STG_E_MEDIUMFULL;
    }
    IStorage* sub = nullptr;
    HRESULT hr = dest->CreateStorage(asName, kCopyMode, 0, 0, &sub);
    if (FAILED(hr)) return hr;
    hr = sub->SetClass(n.clsid);
    // The full mask replaces all state bits of the new storage.
    if (SUCCEEDED(hr)) sub->SetStateBits(n.stateBits, ~0u);
    for (const auto& c : n.children) {
        if (FAILED(hr)) break;
        hr = copyNode(*c, sub, c->name.c_str());
    }
    // Reached after a failed child as well, so the sub-storage is released on every path.
    sub->Release();
    return hr;
}

HRESULT TreeStorage::CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                            IStorage* pstgDest) {
    if (!pstgDest) return STG_E_INVALIDPOINTER;
    bool skipStorages = false, skipStreams = false;
    // Excluding IID_IStorage skips the child storages and excluding IID_IStream the child streams;
    // other IDs have no effect.
    for (DWORD i = 0; rgiidExclude && i < ciidExclude; ++i) {
        skipStorages = skipStorages || IsEqualIID(rgiidExclude[i], IID_IStorage);
        skipStreams = skipStreams || IsEqualIID(rgiidExclude[i], IID_IStream);
    }
    HRESULT hr = pstgDest->SetClass(node_->clsid);
    if (FAILED(hr)) return hr;
    for (const auto& c : node_->children) {
        if ((c->isStorage && skipStorages) || (!c->isStorage && skipStreams)) continue;
        bool excluded = false;
        // snbExclude is an array of names ended by a null pointer. It is applied to the direct
        // children only, since copyNode doesn't receive it: an excluded name deeper down is still
        // copied.
        for (char** s = snbExclude; s && *s; ++s)
            excluded = excluded || sameName(c->name, *s);
        if (excluded) continue;
        if (FAILED(hr = copyNode(*c, pstgDest, c->name.c_str()))) return hr;
    }
    return S_OK;
}

HRESULT TreeStorage::MoveElementTo(const char* name, IStorage* pstgDest, const char* newName,
                                   DWORD grfFlags) {
    if (!pstgDest) return STG_E_INVALIDPOINTER;
    if (!IsValidElementName(name) || !IsValidElementName(newName)) return STG_E_INVALIDNAME;
    if (grfFlags != STGMOVE_MOVE && grfFlags != STGMOVE_COPY) return STG_E_INVALIDFLAG;
    auto it = find(name);
    if (it == node_->children.end()) return STG_E_FILENOTFOUND;
    if ((*it)->openCount) return STG_E_ACCESSDENIED;
    if (grfFlags == STGMOVE_MOVE && !canWrite(mode_)) return STG_E_ACCESSDENIED;
    // The shared pointer keeps the source alive and identifiable during the copy. If the
    // destination is this storage, copyNode may append to the same list, which can invalidate the
    // iterator, or replace this very slot.
    const std::shared_ptr<StgNode> n = *it;
    HRESULT hr = copyNode(*n, pstgDest, newName);
    if (FAILED(hr)) return hr;
    if (grfFlags == STGMOVE_MOVE) {
        // The destination may be this storage: the element is found again by identity.
        auto again = std::find(node_->children.begin(), node_->children.end(), n);
        // Moving "A" to "B" within one storage gives A, B and then B alone. Moving "A" onto "A"
        // has already replaced the old node by its copy, so nothing is found and the copy isn't
        // erased.
        if (again != node_->children.end()) node_->children.erase(again);
        doc_->changed = true;
    }
    return S_OK;
}

} // namespace

// The gate for names given to the storage methods. It also rejects null, which lets find and
// sameName rely on a real string.
bool IsValidElementName(const char* name) {
    if (!name) return false;
    const size_t len = std::strlen(name);
    if (len == 0 || len > kMaxElementName) return false;
    for (const char* p = name; *p; ++p) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative and slip past
        // the last comparison below.
        const unsigned char c = static_cast<unsigned char>(*p);
        // The compound file keeps names as UTF-16 and libgsf as UTF-8: only ASCII names
        // come back as they were written.
        if (c == '/' || c == '\\' || c == ':' || c == '!' || c >= 0x80) return false;
    }
    return true;
}

IStorage* NewTreeStorage(std::shared_ptr<StgDocument> doc, std::shared_ptr<StgNode> node,
                         DWORD mode) {
    return new TreeStorage(std::move(doc), std::move(node), mode);
}

// The cast gives null for a null pointer or a storage of another class. The returned pointer
// shares ownership of the node but doesn't count as an open.
std::shared_ptr<StgNode> TreeNodeOf(IStorage* pstg) {
    auto* t = dynamic_cast<TreeStorage*>(pstg);
    return t ? t->Node() : nullptr;
}
