// The same hostile server as fuzz-doc-dispatch, in front of the real main frame with its real
// views and the shipped skin: what the server sends reaches the current playlist, the saved
// playlists, the library tree, the editor, the transport and the equalizer as in the program.
// One frame serves every input, as one program serves connection after connection; each input
// is one connection, and disconnecting empties the views again.
//
// Input: one byte of flags (bits 0 and 1 as in fuzz-doc-dispatch; bit 2: the frame is shown,
// and so painted, once the records are in), then the bytes the server sends.
#include "fuzz/FuzzServerPeer.h"

#include "app/CMainFrame.h"
#include "app/CSettingsStore.h"
#include "link/CAppSettings.h"

#include <cstdlib>
#include <string>

namespace {
CAppSettings* g_app = nullptr;
CZandrelDoc* g_doc = nullptr;
CMainFrame* g_frame = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzpeer::Start("fuzz-frame-dispatch");
    char folder[] = "/tmp/fuzz-frame-dispatch-XXXXXX";
    if (!mkdtemp(folder))
        std::exit(1);
    static CSettingsStore store(std::string(folder) + "/Zandrel.conf");
    static CAppSettings app;
    app.m_strSkin = "Default_Skin";
    app.m_strServer = "127.0.0.1";
    app.m_nPort = fuzzpeer::g_port;
    static CZandrelDoc doc(app);
    // Covers the inputs make the client keep go to the throw-away folder, never the user's.
    doc.SetArtCacheDir(std::string(folder) + "/art");
    auto* frame = new CMainFrame(doc, app, store);
    Check(frame->Create());
    doc.SetFrame(frame);
    frame->Show();
    fuzzpeer::Pump();
    // On screen, the frame's views cost more per connection (painting, styles) than all the
    // rest: it is shown only for the inputs that ask.
    frame->Hide();
    fuzzpeer::Pump();
    g_frame = frame;
    g_app = &app;
    g_doc = &doc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto paint = [] {
        g_frame->Show();
        g_frame->Update();
        fuzzpeer::Pump();
        g_frame->Hide();
    };
    fuzzpeer::Serve(*g_doc, data + 1, size - 1, (data[0] & 1) != 0, (data[0] & 2) != 0,
                    (data[0] & 4) != 0 ? std::function<void()>(paint) : nullptr);
    return 0;
}
