// Feeds arbitrary texts to the library as the server's records would: the whole library, an
// update, an artist. None of them may crash or hang the program.
#include "base/MessageBox.h"
#include "link/IFrame.h"
#include "media/CMediaLibrary.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace {
struct Views : ILibraryTreeView, ISavedPlaylistsView
{
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        SetMessageBoxHandler([](const wxString&, long) { return wxOK; });
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data + 1), size - 1);
    CMediaLibrary library;
    Views views;
    pugi::xml_node artist;
    int differs = 0;
    switch (data[0] % 4) {
    case 0:
        library.LoadLibraryXml(text);
        library.CompareLibraryId("x", differs);
        library.DropTracks();
        break;
    case 1:
        library.MergeUpdate(text, views, views);
        break;
    case 2:
        library.ReplaceArtist("A", text, artist);
        break;
    default:
        library.LoadLibraryXml(text);
        library.MergeUpdate(text, views, views);
        library.SetLibraryId(text);
        break;
    }
    return 0;
}
