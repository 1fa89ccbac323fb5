// CZandrelDoc: the one document. Owns the connection to the server, the play clock, the
// library and scratch XML documents (through CMediaLibrary) and the playlist stamp.
#pragma once

#include "link/CAppSettings.h"
#include "link/CThreadJob.h"
#include "link/IFrame.h"
#include "link/codec/CMsg.h"
#include "media/CMediaLibrary.h"

#include <wx/event.h>

#include <memory>
#include <vector>

class CClientSocket;

class CZandrelDoc : public wxEvtHandler, public CMediaLibrary
{
public:
    explicit CZandrelDoc(CAppSettings& app);
    ~CZandrelDoc() override;

    // The frame is created after the document; until it is set nothing is told or posted.
    void SetFrame(IFrame* frame);
    IFrame* GetFrame() const { return m_pFrame; }
    CAppSettings& App() { return m_app; }

    // Commands routed here by the frame.
    void OnConnect();
    void OnDisconnect();
    void OnRefresh();
    void OnAutoConnect();

    // True exactly while a connection exists.
    bool IsConnected() const;

    // The only way to send. Dropped silently while not connected.
    void SendMsg(CMsg& msg);
    void SendCommand(int code, int value1, int value2);

    // Called when the socket reports data: reads what has arrived and dispatches every
    // complete record in order, until none is left or the connection was torn down.
    void ProcessPendingRead();
    // Reads and dispatches one complete record; false when none is complete.
    bool ReceiveMsg();

    // Framework steps: empties the document and posts auto-connect / empties the document.
    bool OnNewDocument();
    void DeleteContents();

    // The document's answer to the frame's update of a command's enable state: returns false
    // when the document leaves that command alone.
    bool GetCommandEnabled(int id, bool& enabled) const;

    // Handles one incoming record whose end flag is 0.
    void Dispatch(const CMsg& msg);

    CThreadJob& Clock() { return m_clock; }

    // The stamp of the current playlist the client holds; the playlist view sets it from the
    // id of each list it loads.
    wxString m_strPlaylistStamp = "1";
    void SetPlaylistStamp(const wxString& stamp);

    // Start-on-event entries are a shell facility that does not exist here; the number of
    // times they would have been renewed is kept so that the step stays visible.
    int m_nStartOnEventRenewals = 0;

private:
    void OnCommand(wxCommandEvent& event);
    void TearDown();

    CAppSettings& m_app;
    IFrame* m_pFrame = nullptr;
    std::unique_ptr<CClientSocket> m_pSocket;
    CThreadJob m_clock;
};
