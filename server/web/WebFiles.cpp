/*
 * Decides which files below a root folder may be handed out, and under which content type.
 * ResolveServedFile first refuses unwanted text in the requested path, then resolves symbolic
 * links and checks where the file really lies. ListSkinNames passes its candidates through the
 * same check, so a listed skin was servable at that moment. Nothing is cached: the disk is asked
 * anew on each call.
 */
#include "server/web/WebFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zserver {

namespace {
// realpath() allocates its result, hence std::free; it fails for a path that does not exist.
bool RealPath(const std::string& path, std::string& out)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return false;
    out = real.get();
    return true;
}

bool EndsWith(const std::string& s, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}
} // namespace

bool ResolveServedFile(const std::string& root, const std::string& relative, std::string& full)
{
    if (root.empty() || relative.empty() || relative.front() == '/' || relative.size() > 1024)
        return false;
    if (relative.find('\\') != std::string::npos || relative.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The `<=` gives a trailing slash its own turn: "a/" yields "a", then an empty part, and is
    // refused.
    while (start <= relative.size()) {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string part = relative.substr(start, slash - start);
        if (part.empty() || part.front() == '.')
            return false; // also "." and ".."
        start = slash + 1;
    }
    std::string realRoot, realFile;
    if (!RealPath(root, realRoot) || !RealPath(root + "/" + relative, realFile))
        return false;
    // The added slash keeps a sibling folder out: root "/srv/page" does not match "/srv/page2/x".
    if (realFile.compare(0, realRoot.size() + 1, realRoot + "/") != 0)
        return false;
    struct stat st{};
    if (::stat(realFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    full = realFile;
    return true;
}

const char* ContentTypeFor(const std::string& path)
{
    static const struct
    {
        const char* ext;
        const char* type;
    } kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".bmp", "image/bmp"},
        {".ski", "application/xml"},
        {".crt", "application/x-x509-ca-cert"},
    };
    // Endings match in any case, so "A.PNG" is image/png.
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& t : kTypes)
        if (EndsWith(lower, t.ext))
            return t.type;
    return "application/octet-stream";
}

std::vector<std::string> ListSkinNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // Something must precede the ending, which counts in lower case only; "Blue.ski" is listed
        // as "Blue".
        if (name.size() > 4 && name.front() != '.' && EndsWith(name, ".ski")) {
            std::string full;
            if (ResolveServedFile(folder, name, full))
                names.push_back(name.substr(0, name.size() - 4));
        }
    }
    ::closedir(dir);
    // readdir() promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zserver
