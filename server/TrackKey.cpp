#include "server/TrackKey.h"

namespace zserver {

namespace {
void AppendPart(std::string& out, const std::string& part)
{
    // Runs without a separator are copied whole: a key is made for every track sent.
    std::size_t from = 0;
    for (std::size_t at; (at = part.find_first_of("/\\", from)) != std::string::npos; from = at + 1) {
        out.append(part, from, at - from);
        out += '\\';
        out += part[at];
    }
    out.append(part, from, std::string::npos);
}
} // namespace

std::string TrackKey(const std::string& uri, const std::string& artist, const std::string& album,
                     const std::string& title)
{
    if (!uri.empty())
        return uri;
    std::string key = kDemoKeyPrefix;
    AppendPart(key, artist);
    key += '/';
    AppendPart(key, album);
    key += '/';
    AppendPart(key, title);
    return key;
}

} // namespace zserver
