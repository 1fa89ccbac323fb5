// The files the web remote serves: the page's own folder and the skins folder, read-only.
// Every name from a request is checked here before any file is opened.
#pragma once

#include <string>
#include <vector>

namespace zserver {

// The file that `relative` (a request path below a served folder, without its leading "/", as
// decoded from the URL) names inside `root`, in `full`. False for anything that could leave the
// folder or is not an ordinary visible file: an empty or absolute name, "." or ".." or empty
// components, a backslash or NUL, hidden names (".x"), and any path whose real location (after
// following symbolic links) lies outside the folder's real location.
bool ResolveServedFile(const std::string& root, const std::string& relative, std::string& full);

// The media type for a served file, from its extension ("application/octet-stream" otherwise).
const char* ContentTypeFor(const std::string& path);

// The skins in `folder`: the names of its ".ski" files without the extension, sorted.
std::vector<std::string> ListSkinNames(const std::string& folder);

} // namespace zserver
