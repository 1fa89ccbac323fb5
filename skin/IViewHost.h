// IViewHost: what the transport and equalizer views need of the program around them: the
// current skin and its zoom, the document's send operation and its automatic-refresh setting, and the main
// window (commands posted to it, the presets dialog placed against it, its full-screen mode).
#pragma once

#include <exception>

class CSkinFile;
class wxWindow;

class IViewHost
{
public:
    virtual ~IViewHost() = default;

    // The main frame's current skin; null while none is loaded (every element is then missing).
    virtual const CSkinFile* GetSkin() const = 0;
    // The document's send operation (dropped silently while not connected).
    virtual void SendCommand(int code, int value1, int value2) = 0;
    // The application's automatic-refresh flag (reported by the server).
    virtual bool IsAutoRefresh() const = 0;
    // Posts a window command to the main window.
    virtual void PostCommand(int id) = 0;
    // The main window; null when there is none.
    virtual wxWindow* GetMainWindow() const = 0;
    // Clears the main window's full-screen flag without changing the screen; true when it was
    // set (the caller posts "Full Screen" afterwards to bring the mode back).
    virtual bool SuspendFullScreen() = 0;
    // The zoom the views show the skin at (SkinZoom.h); 1 unless the host zooms.
    virtual int GetZoom() const { return 1; }
    // A view could not apply the current skin (it goes on with the empty one): the host reports
    // it once and puts the empty skin in place for every view.
    virtual void SkinFailed() = 0;
};

// Applies the host's skin to a view through `applyFrom(skin)`. Whatever a skin still makes fail
// is reported once, and the view goes on with the empty skin, as for a skin that cannot be read.
template <class ApplyFrom>
void ApplyHostSkin(IViewHost* host, ApplyFrom applyFrom)
{
    try {
        applyFrom(host ? host->GetSkin() : nullptr);
    } catch (const std::exception&) {
        if (host)
            host->SkinFailed();
        applyFrom(nullptr);
    }
}
