/*
 * Feeds one worker thread from a queue of closures and brings each result back through an event
 * posted to m_sink. Start queues the wait for the decoders and then PrepareRecord, which parses or
 * decodes the texts; the search index, the trackless copy and the freeing of documents and memory
 * use the same queue. Tasks run singly in the order they were posted, so a document handed to
 * Dispose is freed after earlier tasks that read it. The mutex guards only the queue and the stop
 * flag; the generation that Cancel bumps is touched on the UI thread alone.
 */
#include "link/CRecordPreparer.h"

#include "base/FreeMemory.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"

#include <new>
#include <utility>

// The result is compared with the text numbers 0 and 1 in PrepareRecord, so -1 matches neither and
// both texts of such a record are decoded as plain ones. An artist record gives 1: its text 1 is
// parsed, its text 0 decoded.
int LibraryTextIndex(int code)
{
    switch (code) {
    case MSG_LIBRARY:
    case MSG_LIBRARY_UPDATE: return 0;
    case MSG_ARTIST_FOR_EDITOR: return 1;
    default: return -1;
    }
}

PreparedRecord PrepareRecord(ReceivedRecord&& record, long fault, std::size_t faultOffset, bool decoded)
{
    PreparedRecord prepared;
    const int xmlText = LibraryTextIndex(record.msg.m_nCode);
    for (int k = 0; k < 2; ++k) {
        // A text that was not streamed stays as it is.
        if (!record.streamed[k])
            continue;
        if (k == xmlText && !decoded) {
            ParsedText failed;
            failed.result = XML_E_OUTOFMEMORY;
            if (record.msg.m_nCode == MSG_LIBRARY) {
                // Only the ParsedText part is assigned; the rest of the library result keeps its
                // defaults. hasLibrary is still set, so the receiver sees a library that failed
                // rather than none.
                static_cast<ParsedText&>(prepared.library) = std::move(failed);
                prepared.hasLibrary = true;
            } else {
                prepared.xml = std::move(failed);
                prepared.hasXml = true;
            }
        } else if (k == xmlText) {
            if (record.msg.m_nCode == MSG_LIBRARY) {
                prepared.library = ParseReceivedLibrary(std::move(record.utf8[k]), fault, faultOffset);
                prepared.hasLibrary = true;
            } else {
                prepared.xml = record.msg.m_nCode == MSG_LIBRARY_UPDATE
                                   ? ParseReceivedUpdate(std::move(record.utf8[k]), fault, faultOffset)
                                   : ParseReceivedText(std::move(record.utf8[k]), fault, faultOffset);
                prepared.hasXml = true;
            }
        } else {
            wxString text = record.Text(k);
            (k == 0 ? record.msg.m_strText1 : record.msg.m_strText2).swap(text);
            record.utf8[k].Clear();
        }
        // The bytes have been parsed, decoded or given up by now, so the record must not go on
        // claiming a streamed text.
        record.streamed[k] = false;
    }
    // Moved last, because the loop reads the code and the texts from `record` until its end.
    prepared.record = std::move(record);
    return prepared;
}

// The thread starts running here, which works because m_thread is declared last: the mutex, the
// queue and the flags it uses are already constructed.
CRecordPreparer::CRecordPreparer() : m_thread([this] { Run(); }) {}

// Tasks still queued are run before the join returns, so this can take as long as they do. Results
// not yet delivered are dropped with m_sink, and their callbacks do not run.
CRecordPreparer::~CRecordPreparer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CRecordPreparer::Run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_tasks.empty(); });
            // Stopping counts only once the queue is empty, so documents waiting to be freed still
            // are.
            if (m_tasks.empty())
                return; // stopping, nothing left
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs without the lock, so Post does not hold up the UI thread during a long parse.
        task();
    }
}

void CRecordPreparer::Post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void CRecordPreparer::Start(ReceivedRecord&& record, std::shared_ptr<const XmlFaultScanner> scanner, Done done)
{
    // std::function needs a copyable callable, so the record travels in a shared_ptr instead of in
    // the closure itself.
    auto input = std::make_shared<ReceivedRecord>(std::move(record));
    // Taken on the UI thread and only carried by the worker. If this is 4 and Cancel makes the
    // member 5, the result comes back with 4 and is dropped.
    const unsigned generation = m_generation;
    Post([this, input, scanner = std::move(scanner), done = std::move(done), generation]() mutable {
        // The scanner's last look was made on the decoding thread before it finished.
        const bool decoded = input->FinishDecoding();
        // The wire's pieces are gone now: their pages go back before the parse takes its own.
        GiveBackFreeMemory();
        const long fault = scanner ? scanner->Fault() : CXmlDocument::kNotScanned;
        const std::size_t offset = scanner ? scanner->Offset() : 0;
        auto result = std::make_shared<PreparedRecord>(PrepareRecord(std::move(*input), fault, offset, decoded));
        // Back on the UI thread, where the generation is read: a Cancel in between drops it.
        m_sink.CallAfter([this, result, done = std::move(done), generation] {
            if (generation == m_generation)
                done(std::move(*result));
        });
    });
}

// Does not interrupt the worker: the task runs to its end, and only its `done` is skipped.
void CRecordPreparer::Cancel()
{
    ++m_generation;
}

void CRecordPreparer::Dispose(std::unique_ptr<CXmlDocument> doc)
{
    if (!doc)
        return;
    auto shared = std::make_shared<std::unique_ptr<CXmlDocument>>(std::move(doc));
    Post([shared] {
        // Resetting the inner pointer frees the document here, even if Dispose still holds its own
        // reference to the holder.
        shared->reset();
    });
}

void CRecordPreparer::BuildSearchIndex(pugi::xml_node music, IndexDone done)
{
    Post([this, music, done = std::move(done)]() mutable {
        auto index = std::make_shared<std::unique_ptr<LibraryIndex>>();
        try {
            *index = std::make_unique<LibraryIndex>();
            (*index)->Build(music);
        } catch (const std::bad_alloc&) {
            // A half-built index is thrown away, so `done` gets either a complete one or null.
            index->reset();
        }
        GiveBackFreeMemory(); // the parts it was joined from
        m_sink.CallAfter([index, done = std::move(done)] { done(std::move(*index)); });
    });
}

void CRecordPreparer::CopyWithoutTracks(const CXmlDocument& library, CopyDone done)
{
    // The library is captured by reference and must outlive the task. The leading :: picks the
    // free function; without it the name would mean this method.
    Post([this, &library, done = std::move(done)]() mutable {
        auto copy = std::make_shared<TracklessLibrary>(::CopyWithoutTracks(library));
        m_sink.CallAfter([copy, done = std::move(done)] { done(std::move(*copy)); });
    });
}

void CRecordPreparer::GiveBackMemory()
{
    // Queued behind earlier work, so the memory of a document disposed of just before is already
    // free.
    Post([] { GiveBackFreeMemory(); });
}
