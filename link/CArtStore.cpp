/*
 * Tracks each cover key as asked, missing or kept on disk, and moves pictures between the server,
 * the disk and the screen. A kept picture is read by a job that Lookup posts; a new one is
 * collected part by part in OnRecord and then decoded by a job from Finish. The worker runs the
 * jobs in order and passes each Result to OnResult on the user-interface thread, which updates the
 * key sets and calls m_done. Those sets and the incoming parts have no lock and the worker leaves
 * them alone; the mutex covers the queue and its flags.
 */
#include "link/CArtStore.h"

#include "link/MsgCodes.h"
#include "link/codec/ArtParts.h"

#include <wx/base64.h>

#include <fstream>

namespace {

// The picture kept for a key, read back whole (a file grown past the bound is not read).
bool ReadKept(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > maxBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(static_cast<std::size_t>(size), '\0');
    // A file that shrank after its size was taken gives a short read, which counts as failure.
    return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(size)));
}

} // namespace

CArtStore::CArtStore(Done done, std::filesystem::path cacheDir)
    : m_done(std::move(done)), m_cache(std::move(cacheDir))
{
    // Must come before the first Post, since the worker decodes through these handlers.
    EnsureArtImageHandlers();
}

CArtStore::~CArtStore()
{
    {
        // Queued jobs are dropped but a running one finishes. The join below waits for it, because
        // it still uses m_cache and m_sink.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

CArtStore::Want CArtStore::Lookup(const wxString& key)
{
    if (key.empty() || m_missing.count(key))
        return Want::None;
    if (m_asked.count(key))
        return Want::Wait;
    if (!m_cache.Has(key))
        return Want::Ask;
    const std::filesystem::path path = m_cache.PathFor(key);
    // The job holds a bare pointer to the cache; the join in the destructor keeps it valid for as
    // long as a job runs.
    const ArtCache* cache = &m_cache;
    Post([key, path, cache] {
        Result r{key, false, {}};
        std::string bytes;
        if (ReadKept(path, ArtLimits{}.maxBytes, bytes)) {
            if (std::optional<ArtPixels> pixels = DecodeArt(bytes)) {
                r.ok = true;
                r.pixels = std::move(*pixels);
            }
        }
        // A kept file that does not decode is of no use: the server is asked again next time.
        if (!r.ok)
            cache->Remove(key);
        return r;
    });
    // Answered before the file has been read, so Done may still bring an empty image if it does
    // not decode.
    return Want::Show;
}

void CArtStore::MarkAsked(const wxString& key) { m_asked.insert(key); }

// Asks the file system directly instead of through Has, so the file's time of last use stays as it
// was.
wxString CArtStore::CachedPath(const wxString& key) const
{
    std::error_code ec;
    const std::filesystem::path path = m_cache.PathFor(key);
    return std::filesystem::is_regular_file(path, ec) ? wxString::FromUTF8(path.string()) : wxString();
}

void CArtStore::OnRecord(const CMsg& msg)
{
    const wxString& key = msg.m_strText1;
    // Only answers to our own questions are taken.
    if (!m_asked.count(key))
        return;
    switch (msg.m_nCode) {
    case MSG_ART_MISSING:
        Fail(key);
        break;
    case MSG_ART_BEGIN: {
        const std::string type = msg.m_strText2.ToStdString(wxConvUTF8);
        const long long total = msg.m_nValue1;
        const long long parts = msg.m_nValue2;
        // The part count must be the total divided by the part size, rounded up: exactly one
        // part's worth of bytes gives 1, one byte more gives 2.
        if ((type != kArtTypePng && type != kArtTypeJpeg) || total <= 0 ||
            total > static_cast<long long>(kMaxArtBytes) ||
            parts != (total + static_cast<long long>(kArtPartBytes) - 1) / static_cast<long long>(kArtPartBytes)) {
            Fail(key);
            break;
        }
        Incoming in;
        in.type = type;
        in.total = static_cast<std::size_t>(total);
        in.parts = static_cast<int>(parts);
        in.bytes.reserve(in.total);
        // A second begin record for the same key discards the parts gathered so far.
        m_incoming[key] = std::move(in);
        break;
    }
    case MSG_ART_PART: {
        const auto it = m_incoming.find(key);
        if (it == m_incoming.end()) {
            Fail(key);
            break;
        }
        Incoming& in = it->second;
        // In order, without gaps, within what was announced.
        const wxMemoryBuffer part = wxBase64Decode(msg.m_strText2, wxBase64DecodeMode_Strict);
        // The second value is the part's index and the first its byte offset, so the third part
        // must carry index 2 and the number of bytes already collected. Text that is not strict
        // base64 decodes to nothing and fails on the zero length.
        if (msg.m_nValue2 != in.next || msg.m_nValue1 < 0 || static_cast<std::size_t>(msg.m_nValue1) != in.bytes.size() ||
            part.GetDataLen() == 0 || part.GetDataLen() > kArtPartBytes ||
            in.bytes.size() + part.GetDataLen() > in.total) {
            Fail(key);
            break;
        }
        in.bytes.append(static_cast<const char*>(part.GetData()), part.GetDataLen());
        ++in.next;
        if (in.next == in.parts) {
            // The bytes and the comparison are taken before the erase, as `in` refers to the entry
            // being erased.
            std::string bytes = std::move(in.bytes);
            const bool whole = bytes.size() == in.total;
            m_incoming.erase(it);
            if (whole)
                Finish(key, std::move(bytes));
            else
                Fail(key);
        }
        break;
    }
    default:
        break;
    }
}

void CArtStore::ConnectionEnded()
{
    // Missing keys stay missing, and pictures already handed to the worker are still finished.
    m_incoming.clear();
    m_asked.clear();
}

void CArtStore::Fail(const wxString& key)
{
    m_incoming.erase(key);
    m_asked.erase(key);
    m_missing.insert(key);
    // The callback is queued, so m_done does not run in the middle of OnRecord; the key is copied
    // because the caller's message may be gone by then.
    m_sink.CallAfter([this, key] { m_done(key, wxImage(), wxString()); });
}

void CArtStore::Finish(const wxString& key, std::string bytes)
{
    ArtCache* cache = &m_cache;
    // The key stays in m_asked until OnResult, so a Lookup in the meantime answers Wait.
    Post([key, bytes = std::move(bytes), cache] {
        Result r{key, false, {}};
        if (std::optional<ArtPixels> pixels = DecodeArt(bytes)) {
            // What is kept is our own encoding of the checked picture, never the server's bytes.
            const std::string png = EncodeArtPng(*pixels);
            // The result is not checked: a picture that could not be kept is still shown.
            cache->Store(key, png);
            r.ok = true;
            r.pixels = std::move(*pixels);
        }
        return r;
    });
}

void CArtStore::Post(std::function<Result()> job)
{
    // The worker starts with the first picture: most documents never see one.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_cv.notify_all();
}

void CArtStore::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        std::function<Result()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set under the same lock as the removal from the queue, so WaitIdle cannot see an empty
        // queue while a job is in hand.
        m_busy = true;
        lock.unlock();
        // Runs without the lock, so that posting does not wait for a decode.
        Result result = job();
        // Plain data crosses to the user-interface thread; the image is made there.
        m_sink.CallAfter([this, r = std::move(result)]() mutable { OnResult(std::move(r)); });
        lock.lock();
        m_busy = false;
        m_cv.notify_all();
    }
}

void CArtStore::OnResult(Result&& result)
{
    // The erase below finds nothing for a kept file, since Lookup answers Show without marking the
    // key asked. Such a key therefore does not become missing and can be asked for.
    if (!result.ok) {
        // A picture from the server that did not decode is missing for the rest of the run.
        if (m_asked.erase(result.key))
            m_missing.insert(result.key);
        m_done(result.key, wxImage(), wxString());
        return;
    }
    m_asked.erase(result.key);
    m_done(result.key, ArtToImage(result.pixels), CachedPath(result.key));
}

void CArtStore::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    // Idle concerns the worker only; results already queued for the user-interface thread may not
    // have been delivered yet.
    m_cv.wait(lock, [this] { return m_stop || (m_jobs.empty() && !m_busy); });
}
