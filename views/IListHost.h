// IListHost: what the list and tree views need of the program around them: the document (its
// send operations, the library and scratch XML, the playlist stamp), the current skin, the main
// window's commands, and the frame's state that the lists read (playlist tools, latched Ctrl).
#pragma once

class CSkinFile;
class CZandrelDoc;
class wxWindow;

class IListHost
{
public:
    virtual ~IListHost() = default;

    virtual CZandrelDoc& GetDocument() const = 0;
    // The main frame's current skin; null while none is loaded.
    virtual const CSkinFile* GetSkin() const = 0;
    // Posts a window command to the main window (the effect may wait).
    virtual void PostCommand(int id) = 0;
    // Runs a command of the main window at once, as if chosen from its menu.
    virtual void RunCommand(int id) = 0;
    // The playlist-tools flag.
    virtual bool AreToolsShown() const = 0;
    // The tool bar's latched Ctrl key: taps in the lists then act as Ctrl+taps.
    virtual bool IsCtrlLatched() const = 0;
    virtual void SetCtrlLatched(bool latched) = 0;
    virtual bool IsInputPanelVisible() const = 0;
    // The playlist editor of the playlist maker (null when there is none).
    virtual wxWindow* GetEditorWindow() const = 0;
    // The zoom of the skinned views (skin/SkinZoom.h): the tool bars' buttons, and the lists'
    // fonts, grow with it. 1 unless the host zooms.
    virtual int GetZoom() const { return 1; }
};

// A host that passes everything on to another one (for a view inside a view that owns the host).
class CForwardingListHost : public IListHost
{
public:
    explicit CForwardingListHost(IListHost& to) : m_to(to) {}
    CZandrelDoc& GetDocument() const override { return m_to.GetDocument(); }
    const CSkinFile* GetSkin() const override { return m_to.GetSkin(); }
    void PostCommand(int id) override { m_to.PostCommand(id); }
    void RunCommand(int id) override { m_to.RunCommand(id); }
    bool AreToolsShown() const override { return m_to.AreToolsShown(); }
    bool IsCtrlLatched() const override { return m_to.IsCtrlLatched(); }
    void SetCtrlLatched(bool latched) override { m_to.SetCtrlLatched(latched); }
    bool IsInputPanelVisible() const override { return m_to.IsInputPanelVisible(); }
    wxWindow* GetEditorWindow() const override { return m_to.GetEditorWindow(); }
    int GetZoom() const override { return m_to.GetZoom(); }

private:
    IListHost& m_to;
};
