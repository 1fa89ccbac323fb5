// ArtParts: how a cover picture travels on the extension channel (capability "art"): one
// 2011 with the size, the number of parts and the content type, then the parts (2012), each
// at most kArtPartBytes of the picture in base64; or one 2013 when there is none.
#pragma once

#include "link/codec/CMsg.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A part's picture bytes at most: its base64 text stays well inside what the link carries.
inline constexpr std::size_t kArtPartBytes = 32768;
// A picture of more bytes is neither sent nor taken.
inline constexpr std::size_t kMaxArtBytes = 8 * 1024 * 1024;

inline constexpr const char* kArtTypePng = "image/png";
inline constexpr const char* kArtTypeJpeg = "image/jpeg";

// The content type of a picture by its first bytes: kArtTypePng, kArtTypeJpeg, or empty for
// anything else (which is not sent).
std::string ArtContentType(const std::string& bytes);

// The records that answer a request for `key`: the picture in parts, or 2013 when `bytes` is
// empty or larger than kMaxArtBytes.
std::vector<CMsg> ArtAnswer(const wxString& key, const std::string& contentType, const std::string& bytes);
