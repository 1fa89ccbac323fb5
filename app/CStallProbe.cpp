/*
 * Measures how long the event loop stalls, and when a connection and its data arrive, and keeps
 * the figures in a small text file. A timer supplies the ticks, and the document calls in as an
 * observer; both paths update the members and end in Write. Stalls count only after the first
 * connection. The document must outlive the probe, whose destructor unregisters from it.
 */
#include "app/CStallProbe.h"

#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kTickMs = 10;

// Takes the number from the VmRSS line, where atoll skips the blanks and stops at the unit:
// "VmRSS:  5120 kB" gives 5120 * 1024 = 5242880. The result is 0 if the file cannot be opened or
// has no such line.
long long ResidentBytes()
{
    long long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0)
                kb = std::atoll(line + 6);
        std::fclose(f);
    }
    return kb * 1024;
}
} // namespace

// m_lastTick is initialised from m_start, which works because m_start is declared first in the
// class.
CStallProbe::CStallProbe(CZandrelDoc& doc, const wxString& file)
    : m_doc(doc), m_file(file), m_start(std::chrono::steady_clock::now()), m_lastTick(m_start)
{
    m_doc.AddObserver(this);
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
    m_timer.Start(kTickMs);
    // Creates the file at once with the starting values, in which -1 means "not happened yet".
    Write();
}

CStallProbe::~CStallProbe()
{
    m_doc.RemoveObserver(this);
}

long long CStallProbe::SinceStart() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
}

void CStallProbe::OnTick()
{
    const auto now = std::chrono::steady_clock::now();
    const long long gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastTick).count();
    m_lastTick = now;
    // Ticks at 1000 and 1250 ms after the start give a gap of 250, recorded as ending at 1250. An
    // equal or shorter gap later changes nothing.
    if (m_connectedMs >= 0 && gap > m_gapMs) {
        m_gapMs = gap;
        m_gapAtMs = SinceStart();
        Write();
    }
}

namespace {
long long EpochMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

// Any record updates the record time; a library record also overwrites the load time and memory
// figure, so these describe the latest library.
void CStallProbe::OnRecordHandled(const CMsg& msg)
{
    m_recordEpochMs = EpochMs();
    if (msg.m_nCode != MSG_LIBRARY) {
        Write();
        return;
    }
    ++m_libraries;
    m_libraryMs = SinceStart();
    m_rssBytes = ResidentBytes();
    Write();
}

void CStallProbe::OnConnectionChanged()
{
    const bool connected = m_doc.IsConnected();
    // Counts changes from down to up, so a repeated notice while connected adds nothing. The block
    // below runs for the first connection only.
    if (connected && !m_bWasConnected) {
        ++m_connections;
        m_connectedEpochMs = EpochMs();
        Write();
    }
    m_bWasConnected = connected;
    if (connected && m_connectedMs < 0) {
        m_connectedMs = SinceStart();
        m_rssConnected = ResidentBytes();
        // Restarts the measurement, so that a stall from before the connection is not charged to
        // the first tick after it.
        m_lastTick = std::chrono::steady_clock::now();
        Write();
    }
}

void CStallProbe::Write()
{
    const std::string path = m_file.utf8_string();
    const std::string temp = path + ".tmp";
    if (FILE* f = std::fopen(temp.c_str(), "w")) {
        std::fprintf(f, "connected_ms %lld\nlibrary_ms %lld\nlibraries %d\ngap_ms %lld\ngap_at_ms %lld\nrss_connected_bytes %lld\nrss_bytes %lld\nconnections %d\nconnected_epoch_ms %lld\nrecord_epoch_ms %lld\n",
                     m_connectedMs, m_libraryMs, m_libraries, m_gapMs, m_gapAtMs, m_rssConnected, m_rssBytes, m_connections, m_connectedEpochMs,
                     m_recordEpochMs);
        std::fclose(f);
        // The rename replaces the old file in one step, so a reader finds either the old or the
        // new contents, never half a file.
        std::rename(temp.c_str(), path.c_str());
    }
}
