// CFrameListHost: the list and tree views' host over the main frame.
#pragma once

#include "views/IListHost.h"

// Declares the adapter that lets list and tree views use the main frame through the IListHost
// interface, without depending on the frame's class. It holds a reference only, so the frame must
// outlive it.
class CMainFrame;

class CFrameListHost : public IListHost
{
public:
    explicit CFrameListHost(CMainFrame& frame) : m_frame(frame) {}

    CZandrelDoc& GetDocument() const override;
    const CSkinFile* GetSkin() const override;
    void PostCommand(int id) override;
    void RunCommand(int id) override;
    bool AreToolsShown() const override;
    bool IsCtrlLatched() const override;
    void SetCtrlLatched(bool latched) override;
    bool IsInputPanelVisible() const override;
    wxWindow* GetEditorWindow() const override;
    int GetZoom() const override;

private:
    CMainFrame& m_frame;
};
