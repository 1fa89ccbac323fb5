// CRecordPreparer: readies large records away from the user interface.
//
// A record whose text was streamed as UTF-8 (CMsgReader::SetStreamFrom) is finished on a worker
// thread: its texts decoded away are waited for, then a library, a library update or an artist
// text is parsed into its document (the library with its artist index), any other text is
// decoded into the record. One record at a time: the document dispatches nothing behind it
// until it is back, so records keep their order. Results come back on the UI thread.
#pragma once

#include "link/codec/CMsgReader.h"
#include "media/CMediaLibrary.h"

#include <wx/event.h>

#include "media/XmlWellFormed.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CXmlDocument;

// A record readied for its dispatch.
struct PreparedRecord
{
    ReceivedRecord record; // texts other than the parsed one are decoded into record.msg
    bool hasLibrary = false;
    ParsedLibrary library; // code 1080
    bool hasXml = false;
    ParsedText xml;        // code 1095 (the update), 1040 (the artist)
};

// The text of a record with this code that is meant for the library document, or -1.
int LibraryTextIndex(int code);

// Readies `record` where it is called. `fault`/`faultOffset`: what XmlFaultScanner found in the
// library text while it arrived (CXmlDocument::kNotScanned when it did not look). `decoded`:
// false when memory ran out while its texts were decoded; an XML text is then out of memory.
PreparedRecord PrepareRecord(ReceivedRecord&& record, long fault, std::size_t faultOffset, bool decoded = true);

class CRecordPreparer
{
public:
    using Done = std::function<void(PreparedRecord&&)>;

    CRecordPreparer();
    ~CRecordPreparer(); // waits for the worker
    CRecordPreparer(const CRecordPreparer&) = delete;
    CRecordPreparer& operator=(const CRecordPreparer&) = delete;

    // Readies `record` on the worker once its texts decoded away are in; `scanner` (or null)
    // looked through its library text as it was decoded. `done` runs on the UI thread with the
    // result unless Cancel() came first.
    void Start(ReceivedRecord&& record, std::shared_ptr<const XmlFaultScanner> scanner, Done done);
    // Whatever is under way is dropped when it is done.
    void Cancel();
    // Frees a document on the worker: a large one takes a while.
    void Dispose(std::unique_ptr<CXmlDocument> doc);
    // Hands the allocator's free memory back to the system, on the worker.
    void GiveBackMemory();
    // Folds the names under `music` into an index on the worker; `done` runs on the UI thread
    // with it (null when memory ran out). Cancel does not drop it: it belongs to a document,
    // not to a connection. The document is only read, so its owner must not change it until
    // `done` has run.
    using IndexDone = std::function<void(std::unique_ptr<LibraryIndex>)>;
    void BuildSearchIndex(pugi::xml_node music, IndexDone done);
    // Copies `library` without its tracks on the worker (CopyWithoutTracks), the same way.
    using CopyDone = std::function<void(TracklessLibrary&&)>;
    void CopyWithoutTracks(const CXmlDocument& library, CopyDone done);

private:
    void Run();
    void Post(std::function<void()> task);

    wxEvtHandler m_sink; // results reach the UI thread through it
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    unsigned m_generation = 0; // UI thread only: bumped by Cancel
    std::thread m_thread;
};
