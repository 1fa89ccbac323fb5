// What the document tells an observer beside the frame: each record it has handled and each
// change of the connection. The desktop's media-player service follows the remote player this
// way; everything runs on the user-interface thread.
#pragma once

class CMsg;

class IDocObserver
{
public:
    virtual ~IDocObserver() = default;
    // After the dispatch of a record (end records excluded; they end the connection instead).
    virtual void OnRecordHandled(const CMsg& /*msg*/) {}
    // After the connection came up or went down; the document's IsConnected() tells which.
    virtual void OnConnectionChanged() {}
    // After the playing track (CZandrelDoc::NowPlaying) or its cover's file changed.
    virtual void OnNowPlayingChanged() {}
};
