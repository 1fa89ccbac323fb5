// Plays a hostile server to the document: the input is what the server sends, over a real
// connection on 127.0.0.1, read by the document's own read loop and dispatched to a frame whose
// views record every call. Any code, any values, any texts, in any order, cut anywhere, with
// the server closing its side or not: nothing may crash, hang, or leave the document unable to
// disconnect cleanly.
//
// Input: one byte of flags (bit 0: the server closes its side after sending; bit 1: the bytes
// arrive in two parts with the event loop running in between; bits 2-7, when not 0: texts from
// 32 times that many bytes on are readied on the worker thread, as large texts are), then the
// bytes the server sends.
#include "fuzz/FuzzServerPeer.h"

#include "link/CAppSettings.h"
#include "tests/support/RecordingFrame.h"

namespace {
CAppSettings* g_app = nullptr;
CZandrelDoc* g_doc = nullptr;
RecordingFrame g_between; // the frame between inputs
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzpeer::Start("fuzz-doc-dispatch");
    // One document serves every input, as one program serves connection after connection:
    // making one (and its worker thread) for each input cost more than the input itself.
    static CAppSettings app;
    app.m_strServer = "127.0.0.1";
    app.m_nPort = fuzzpeer::g_port;
    static CZandrelDoc doc(app);
    doc.SetFrame(&g_between);
    g_app = &app;
    g_doc = &doc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // A fresh frame for each connection, so that what it records is this input's only.
    RecordingFrame frame;
    g_doc->SetFrame(&frame);
    const size_t large = 32u * (data[0] >> 2);
    g_doc->SetLargeTextBytes(large ? large : CZandrelDoc::kLargeTextBytes);
    fuzzpeer::Serve(*g_doc, data + 1, size - 1, (data[0] & 1) != 0, (data[0] & 2) != 0);
    g_doc->SetFrame(&g_between);
    return 0;
}
