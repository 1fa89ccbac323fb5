/*
 * Recognises PNG and JPEG by their leading bytes, and cuts a picture into one begin record
 * followed by its base64 parts in order.
 */
#include "link/codec/ArtParts.h"

#include "link/MsgCodes.h"

#include <wx/base64.h>

#include <algorithm>

std::string ArtContentType(const std::string& bytes)
{
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return kArtTypePng;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff") == 0)
        return kArtTypeJpeg;
    return {};
}

std::vector<CMsg> ArtAnswer(const wxString& key, const std::string& contentType, const std::string& bytes)
{
    // A size that passes here also fits the int values of the records below.
    if (bytes.empty() || bytes.size() > kMaxArtBytes)
        return {CMsg(MSG_ART_MISSING, 0, 0, key)};
    // Rounds up: 70000 bytes make 3 parts, two of 32768 and a last one of 4464.
    const std::size_t parts = (bytes.size() + kArtPartBytes - 1) / kArtPartBytes;
    std::vector<CMsg> out;
    out.reserve(parts + 1);
    out.emplace_back(MSG_ART_BEGIN, static_cast<int>(bytes.size()), static_cast<int>(parts), key,
                     wxString::FromUTF8(contentType));
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t offset = i * kArtPartBytes;
        const std::size_t size = std::min(kArtPartBytes, bytes.size() - offset);
        // The offset counts picture bytes, not base64 characters.
        out.emplace_back(MSG_ART_PART, static_cast<int>(offset), static_cast<int>(i), key,
                         wxBase64Encode(bytes.data() + offset, size));
    }
    return out;
}
