// The OLE and data advise holders: sinks kept in the order they came, each under a
// connection number from 1, told of changes in that order.
#include "platform/com.h"
#include "platform/com_object.h"

#include <algorithm>
#include <vector>

namespace {

// Two holders that keep advise sinks in vectors and pass notifications on to them. Advise takes a
// reference on the sink and gives out a number; Unadvise or the destructor gives that reference
// back. Before notifying, both copy their list and take an extra reference on every sink in the
// copy, so callbacks can change the real list freely. The data holder also stores a format and
// flags per sink, fetches the data for each notice, and drops one-time sinks once they have been
// served. The two Create functions at the end make the holders.
class OleAdviseHolder final : public LayerObject<IOleAdviseHolder> {
  public:
    ~OleAdviseHolder() override {
        for (const Sink& s : sinks_)
            s.sink->Release();
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return answer(riid, ppv, {&IID_IOleAdviseHolder});
    }
    HRESULT Advise(IAdviseSink* pAdvise, DWORD* pdwConnection) override {
        if (pdwConnection) *pdwConnection = 0;
        if (!pAdvise || !pdwConnection) return E_INVALIDARG;
        pAdvise->AddRef();
        // Numbers come from a running counter and a freed one is not handed out again: after
        // connections 1 and 2, removing 1 and advising once more gives 3.
        sinks_.push_back({next_, pAdvise});
        *pdwConnection = next_++;
        return S_OK;
    }
    HRESULT Unadvise(DWORD dwConnection) override {
        auto it = std::find_if(sinks_.begin(), sinks_.end(),
                               [&](const Sink& s) { return s.connection == dwConnection; });
        if (it == sinks_.end()) return OLE_E_NOCONNECTION;
        IAdviseSink* sink = it->sink;
        // The entry leaves the list before the Release, because that Release may destroy the sink
        // and run code that calls back into this holder.
        sinks_.erase(it);
        sink->Release();
        return S_OK;
    }
    HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) override {
        if (ppenumAdvise) *ppenumAdvise = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SendOnRename(IMoniker* pmk) override {
        each([&](IAdviseSink* s) { s->OnRename(pmk); });
        return S_OK;
    }
    HRESULT SendOnSave() override {
        each([](IAdviseSink* s) { s->OnSave(); });
        return S_OK;
    }
    HRESULT SendOnClose() override {
        each([](IAdviseSink* s) { s->OnClose(); });
        return S_OK;
    }

  private:
    struct Sink {
        DWORD connection;
        IAdviseSink* sink;
    };
    // Calls every sink of a copy of the list, each held while it is called, so that a sink
    // may unadvise itself or others from its notification.
    template <typename Fn> void each(Fn fn) {
        // The copy fixes who is told. If A unadvises B from its callback, B is still called this
        // round and stays alive through the reference taken here; a sink added during the round
        // waits for the next one.
        std::vector<Sink> sinks = sinks_;
        for (const Sink& s : sinks)
            s.sink->AddRef();
        for (const Sink& s : sinks)
            fn(s.sink);
        for (const Sink& s : sinks)
            s.sink->Release();
    }
    std::vector<Sink> sinks_;
    DWORD next_ = 1;
};

// Differs from the holder above in that each entry has its own format and ADVF flags, and Advise
// itself can already send a notice.
class DataAdviseHolder final : public LayerObject<IDataAdviseHolder> {
  public:
    ~DataAdviseHolder() override {
        for (const Entry& e : entries_)
            e.sink->Release();
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return answer(riid, ppv, {&IID_IDataAdviseHolder});
    }
    HRESULT Advise(IDataObject* pDataObject, FORMATETC* pFetc, DWORD advf, IAdviseSink* pAdvise,
                   DWORD* pdwConnection) override {
        if (pdwConnection) *pdwConnection = 0;
        if (!pFetc || !pAdvise || !pdwConnection) return E_INVALIDARG;
        pAdvise->AddRef();
        // A local copy, because the callback below can add or remove entries and so move or
        // destroy the one in the vector.
        const Entry e{next_, *pFetc, advf, pAdvise};
        entries_.push_back(e);
        *pdwConnection = next_++;
        // ADVF_PRIMEFIRST asks for a notice at once, which needs a data object; with a null one
        // the sink waits for the next SendOnDataChange. With ADVF_ONLYONCE as well, the connection
        // is gone before Advise returns, and a later Unadvise of its number gives
        // OLE_E_NOCONNECTION.
        if ((advf & ADVF_PRIMEFIRST) && pDataObject) {
            send(e, pDataObject);
            if (advf & ADVF_ONLYONCE) Unadvise(e.connection);
        }
        return S_OK;
    }
    HRESULT Unadvise(DWORD dwConnection) override {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.connection == dwConnection; });
        if (it == entries_.end()) return OLE_E_NOCONNECTION;
        IAdviseSink* sink = it->sink;
        entries_.erase(it);
        sink->Release();
        return S_OK;
    }
    HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) override {
        if (ppenumAdvise) *ppenumAdvise = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SendOnDataChange(IDataObject* pDataObject, DWORD, DWORD) override {
        // Works on a referenced copy, since both the callbacks and the ADVF_ONLYONCE removal below
        // shrink entries_ while the loop runs.
        std::vector<Entry> entries = entries_;
        for (const Entry& e : entries)
            e.sink->AddRef();
        for (const Entry& e : entries) {
            send(e, pDataObject);
            // The result is ignored: a sink that already unadvised itself in its callback is
            // simply not found.
            if (e.advf & ADVF_ONLYONCE) Unadvise(e.connection);
        }
        for (const Entry& e : entries)
            e.sink->Release();
        return S_OK;
    }

  private:
    struct Entry {
        DWORD connection;
        FORMATETC format;
        DWORD advf;
        IAdviseSink* sink;
    };
    // One notice: with the data unless the sink asked for none.
    static void send(const Entry& e, IDataObject* data) {
        FORMATETC format = e.format;
        STGMEDIUM medium;
        // When GetData fails, whatever it left in the medium is replaced by an empty one, and the
        // sink still gets its notice.
        if (!(e.advf & ADVF_NODATA) && data && data->GetData(&format, &medium) != S_OK)
            medium = STGMEDIUM{};
        e.sink->OnDataChange(&format, &medium);
        // The medium is freed as soon as the sink returns, so a sink must copy what it wants to
        // keep.
        ReleaseStgMedium(&medium);
    }
    std::vector<Entry> entries_;
    DWORD next_ = 1;
};

} // namespace

HRESULT CreateOleAdviseHolder(IOleAdviseHolder** ppOAHolder) {
    if (ppOAHolder) *ppOAHolder = nullptr;
    // Runs before the argument check, so even a call with a null pointer reaches ComRecordCall; a
    // false answer ends the call with E_FAIL.
    if (!ComRecordCall("CreateOleAdviseHolder", 0)) return E_FAIL;
    if (!ppOAHolder) return E_INVALIDARG;
    if (ComShouldFail(ComFault::Holder)) return E_OUTOFMEMORY;
    *ppOAHolder = new OleAdviseHolder();
    return S_OK;
}

HRESULT CreateDataAdviseHolder(IDataAdviseHolder** ppDAHolder) {
    if (ppDAHolder) *ppDAHolder = nullptr;
    if (!ComRecordCall("CreateDataAdviseHolder", 0)) return E_FAIL;
    if (!ppDAHolder) return E_INVALIDARG;
    // Shares the ComFault::Holder switch with CreateOleAdviseHolder, so the same fault setting
    // covers both.
    if (ComShouldFail(ComFault::Holder)) return E_OUTOFMEMORY;
    *ppDAHolder = new DataAdviseHolder();
    return S_OK;
}
