#include "server/TrackKey.h"

namespace zserver {

namespace {
void AppendPart(std::string& out, const std::string& part)
{
    for (char c : part) {
        if (c == '/' || c == '\\')
            out += '\\';
        out += c;
    }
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
