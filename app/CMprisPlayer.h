// CMprisPlayer: the client on the session bus as an MPRIS media player, so that the desktop's
// media keys and media panel drive the remote player. It opens its own connection to the bus
// (GIO's GDBus) and holds the name org.mpris.MediaPlayer2.zandrel exactly while the client is
// connected to a server; when that connection goes, the player leaves the bus. Method calls
// become the records the transport view sends; what the server reports, seen through the
// document's observer, becomes PropertiesChanged (and Seeked when the position jumps). When the
// bus cannot be reached nothing is shown or logged and the client works as before.
#pragma once

#include "app/MprisDecisions.h"
#include "link/IDocObserver.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class CZandrelDoc;
class IMainControlPane;

class CMprisPlayer : public IDocObserver
{
public:
    // What the root interface's Raise and Quit do (nothing when empty).
    struct Hooks
    {
        std::function<void()> raise;
        std::function<void()> quit;
    };

    // Registers itself as the document's observer and starts connecting to the bus at
    // `busAddress` (the answer arrives through the event loop). `transport` gives the
    // transport view whenever the player looks at it.
    CMprisPlayer(CZandrelDoc& doc, std::function<IMainControlPane&()> transport, const std::string& busAddress,
                 Hooks hooks = {});
    ~CMprisPlayer() override;
    CMprisPlayer(const CMprisPlayer&) = delete;
    CMprisPlayer& operator=(const CMprisPlayer&) = delete;

    // Listens on the system bus at `systemBusAddress` for logind's PrepareForSleep: from its
    // start to its end, Pause, PlayPause and Stop are ignored (desktops send them to every
    // player when the computer goes to sleep; a remote would pause the PC's player).
    void WatchSleep(const std::string& systemBusAddress);
    bool IsWatchingSleep() const;
    bool IsAsleep() const;

    // The bus connection is up and the objects are registered.
    bool IsOnBus() const;
    // The bus granted the name (BusName()).
    bool OwnsName() const;
    const std::string& BusName() const;

    // What the player reports now.
    MprisSnapshot Snapshot() const;

    // IDocObserver
    void OnRecordHandled(const CMsg& msg) override;
    void OnConnectionChanged() override;
    void OnNowPlayingChanged() override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};
