// CTrackNotifier: one desktop notification (org.freedesktop.Notifications, through GDBus on
// the session bus) with the title, artist and cover when the playing track changes, while the
// setting "Show a notification on track change" is on and the window is not the active one.
// A cover that arrives after the notice replaces it. Without a bus, or without a notification
// service on it, nothing is shown or logged.
#pragma once

#include "link/IDocObserver.h"
#include "link/TrackInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CZandrelDoc;

// What one notification says.
struct TrackNotice
{
    std::string summary;  // the track's title (UTF-8)
    std::string body;     // artist and album, markup escaped
    std::string iconPath; // the kept cover, or empty
    bool operator==(const TrackNotice&) const = default;
};

// The notice for the track now playing: nothing while the setting is off, while the window is
// active, while nothing plays, or for the track told last (`lastKey`: its key, else its title).
std::optional<TrackNotice> TrackNoticeFor(const TrackInfo& track, const wxString& artPath, bool enabled,
                                          bool windowActive, const wxString& lastKey);
// The name by which a track is told apart from the last one.
wxString TrackNoticeKey(const TrackInfo& track);

class CTrackNotifier : public IDocObserver
{
public:
    // Adds itself to the document's observers and connects to the bus at `busAddress`.
    // `enabled` and `windowActive` are asked at each change.
    CTrackNotifier(CZandrelDoc& doc, std::function<bool()> enabled, std::function<bool()> windowActive,
                   const std::string& busAddress);
    ~CTrackNotifier() override;
    CTrackNotifier(const CTrackNotifier&) = delete;
    CTrackNotifier& operator=(const CTrackNotifier&) = delete;

    bool IsOnBus() const;
    // Notifications sent so far.
    int Sent() const;

    void OnNowPlayingChanged() override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};
