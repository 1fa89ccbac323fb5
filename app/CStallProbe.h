// CStallProbe: what the benchmark script reads of a running client. Started only when the
// environment names a file (ZANDREL_PROBE=FILE); the program's behaviour does not change.
//
// A timer asks for a tick every 10 ms; the longest time between two ticks is the longest the
// window answered no event. The file, rewritten on each change, holds lines "NAME VALUE":
// connected_ms and library_ms (since the probe started: the connection came up, a whole library
// was loaded), gap_ms and gap_at_ms (the longest gap since the connection came up, and when it
// ended), rss_connected_bytes and
// rss_bytes (resident size when the connection came up, and after the library was loaded);
// connections, connected_epoch_ms and record_epoch_ms (how often the connection came up, when
// it last did and when the last record was handled, in the system clock's milliseconds, so
// that a script can compare them with its own clock).
#pragma once

#include "link/IDocObserver.h"

#include <wx/string.h>
#include <wx/timer.h>

#include <chrono>

class CZandrelDoc;

class CStallProbe : public IDocObserver
{
public:
    CStallProbe(CZandrelDoc& doc, const wxString& file);
    ~CStallProbe() override;

    void OnRecordHandled(const CMsg& msg) override;
    void OnConnectionChanged() override;

private:
    void OnTick();
    void Write();
    long long SinceStart() const;

    CZandrelDoc& m_doc;
    wxString m_file;
    wxTimer m_timer;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastTick;
    long long m_connectedMs = -1;
    long long m_libraryMs = -1;
    long long m_gapMs = 0;
    long long m_gapAtMs = 0; // when the longest gap ended
    long long m_rssBytes = 0;
    long long m_rssConnected = 0;
    int m_libraries = 0;
    int m_connections = 0;
    long long m_connectedEpochMs = 0;
    long long m_recordEpochMs = 0;
    bool m_bWasConnected = false;
};
