// Plays a hostile client to the stand-in server's logic, with a library of the input's own: the
// library text is read as `--library FILE` reads it, then the client's bytes are cut into records
// as the server's connection cuts them and handled one by one, the clock moving on between
// them, with other clients listening. Records carry playlist texts to play and save, artist
// names, player commands, any values. Nothing may crash or hang, every answer must encode, and every saved playlist must
// read back as it was saved.
//
// Input: one byte of flags (bit 0: the library is sent without tracks; bit 1: use the input's
// library text), two bytes (little-endian) of the library text's length, the library text, then
// the client's bytes.
#include "fuzz/FuzzCheck.h"
#include "link/codec/CMsg.h"
#include "server/CRecordStream.h"
#include "server/CServerLogic.h"
#include "server/DemoLibrary.h"
#include "server/PlaylistXml.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zserver;


bool SameItems(const std::vector<PlaylistItem>& a, const std::vector<PlaylistItem>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PlaylistItem& x, const PlaylistItem& y) {
        return x.title == y.title && x.artist == y.artist && x.album == y.album;
    });
}

void Answered(const Records& records)
{
    for (const CMsg& msg : records)
        (void)EncodeMsg(msg);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CServerLibrary demo = MakeDemoLibrary();
    if (size < 3)
        return 0;
    const bool lazy = (data[0] & 1) != 0;
    const bool ownLibrary = (data[0] & 2) != 0;
    const size_t length = std::min<size_t>(data[1] | (data[2] << 8), size - 3);
    const std::string libraryText(reinterpret_cast<const char*>(data + 3), length);
    data += 3 + length;
    size -= 3 + length;

    CServerLibrary library = demo;
    if (ownLibrary) {
        std::string error;
        CServerLibrary loaded;
        if (loaded.LoadXml(libraryText, error))
            library = std::move(loaded);
    }
    CServerLogic logic(std::move(library), CSavedPlaylists(), "f", lazy);
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    Answered(logic.OnConnect(now));

    CRecordStream stream;
    stream.Append(data, size);
    CMsg msg;
    for (int handled = 0; handled < 4096 && stream.Next(msg) == CRecordStream::Result::Record; ++handled) {
        if (msg.m_bEnd != 0)
            break; // the connection ends there
        // Some records come fast, others after a while, so that tracks end and lists advance.
        now += std::chrono::milliseconds(1 + (static_cast<uint32_t>(msg.m_nValue2) % 200000));
        Answered(logic.Tick(now));
        Records others;
        Answered(logic.Handle(msg, now, &others));
        Answered(others);
    }

    for (const SavedPlaylistRef& ref : logic.SavedPlaylists().Refs()) {
        const SavedPlaylist* list = logic.SavedPlaylists().Find(ref.id);
        Check(list != nullptr);
        std::vector<PlaylistItem> items;
        std::string error;
        Check(ParsePlaylistXml(WritePlaylistXml(list->items, list->title, list->id), items, error,
                               list->items.size() + 1));
        Check(SameItems(items, list->items));
    }
    (void)logic.LibraryXml();
    return 0;
}
