// CDocViewHost: the views' host over the document, a skin source and the main window.
#pragma once

#include "skin/IViewHost.h"

#include <functional>

class CZandrelDoc;

class CDocViewHost : public IViewHost
{
public:
    using SkinSource = std::function<const CSkinFile*()>;
    using FullScreenSuspender = std::function<bool()>;
    using SkinFailureHandler = std::function<void()>;
    using ZoomSource = std::function<int()>;

    // `skin` is asked on every lookup, so a skin the frame reloads is seen at once.
    // `suspendFullScreen` may be empty when the main window has no full-screen mode.
    // `skinFailed` puts the empty skin in place (may be empty). `zoom` is asked whenever a view
    // applies a skin (empty: 1).
    CDocViewHost(CZandrelDoc& doc, SkinSource skin, wxWindow* mainWindow,
                 FullScreenSuspender suspendFullScreen = {}, SkinFailureHandler skinFailed = {},
                 ZoomSource zoom = {});

    const CSkinFile* GetSkin() const override;
    void SendCommand(int code, int value1, int value2) override;
    bool IsAutoRefresh() const override;
    void PostCommand(int id) override;
    wxWindow* GetMainWindow() const override { return m_pMainWindow; }
    bool SuspendFullScreen() override;
    void SkinFailed() override;
    int GetZoom() const override { return m_zoom ? m_zoom() : 1; }

private:
    CZandrelDoc& m_doc;
    SkinSource m_skin;
    wxWindow* m_pMainWindow;
    FullScreenSuspender m_suspendFullScreen;
    SkinFailureHandler m_skinFailed;
    ZoomSource m_zoom;
};
