// CArtStore: the client's side of cover art. It knows for each key whether a picture is kept
// on disk, asked for, or missing; puts the parts the server sends (2011..2013) together; and
// has a worker thread decode, check, scale and keep each picture, and read kept ones back.
// Results come back on the user-interface thread through the callback given at construction.
#pragma once

#include "link/ArtCache.h"
#include "link/ArtImage.h"
#include "link/codec/CMsg.h"

#include <wx/event.h>
#include <wx/image.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

class CArtStore
{
public:
    // `image` is the picture of `key` (empty when there is none); `path` the file that keeps
    // it (empty with none). Called on the user-interface thread, never from inside a call of
    // this class.
    using Done = std::function<void(const wxString& key, const wxImage& image, const wxString& path)>;

    explicit CArtStore(Done done, std::filesystem::path cacheDir = ArtCache::DefaultDir());
    ~CArtStore();
    CArtStore(const CArtStore&) = delete;
    CArtStore& operator=(const CArtStore&) = delete;

    enum class Want {
        Show,    // kept on disk: it is being read, Done follows
        Ask,     // unknown: the caller may ask the server (then MarkAsked)
        Wait,    // asked already; Done follows when the answer is in
        None,    // missing
    };
    Want Lookup(const wxString& key);
    void MarkAsked(const wxString& key);

    // The art records of the server (2011, 2012, 2013); others are ignored.
    void OnRecord(const CMsg& msg);
    // The connection ended: answers under way will not come, so those keys may be asked again.
    void ConnectionEnded();

    bool IsAsked(const wxString& key) const { return m_asked.count(key) != 0; }
    bool IsMissing(const wxString& key) const { return m_missing.count(key) != 0; }
    // The file that keeps the picture of `key`, or empty.
    wxString CachedPath(const wxString& key) const;
    const ArtCache& Cache() const { return m_cache; }

    // Waits until the worker has nothing left to do (for tests and the benchmarks).
    void WaitIdle();

private:
    struct Incoming
    {
        std::string type;
        std::size_t total = 0;
        int parts = 0;
        int next = 0;
        std::string bytes;
    };
    struct Result
    {
        wxString key;
        bool ok = false;
        ArtPixels pixels;
    };
    void Fail(const wxString& key);
    void Finish(const wxString& key, std::string bytes);
    void Post(std::function<Result()> job);
    void OnResult(Result&& result);
    void Run();

    Done m_done;
    ArtCache m_cache;
    std::set<wxString> m_asked;
    std::set<wxString> m_missing;
    std::map<wxString, Incoming> m_incoming;

    // The worker and its queue.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<Result()>> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
    // Receives the results on the user-interface thread; its pending calls die with it.
    wxEvtHandler m_sink;
};
