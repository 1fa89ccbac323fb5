// Element and attribute names of the library document and of the texts the server sends.
#pragma once

namespace LibraryNames {
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kPlaylists = "Playlists";
inline constexpr const char* kArtist = "Artist";
inline constexpr const char* kAlbum = "Album";
inline constexpr const char* kTrack = "Track";
inline constexpr const char* kName = "name";   // of an Artist
inline constexpr const char* kTitle = "title"; // of an Album, a Track, a saved playlist
inline constexpr const char* kTrk = "trk";     // track number of a Track
inline constexpr const char* kId = "id";       // library identifier on the root, playlist id
} // namespace LibraryNames
