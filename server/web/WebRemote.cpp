#include "server/web/WebRemote.h"

#include "base/ProgramFiles.h"
#include "server/ServerText.h"
#include "server/web/WebCertificates.h"

#include <wx/filefn.h>

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace zserver {

namespace {
// The certificate is looked at twice a day; a new one only when the current one nears its end.
constexpr unsigned kRenewalCheckMs = 12u * 60 * 60 * 1000;

// The folder of this executable (wxStandardPaths needs an application object, which the
// server does not have).
wxString ExecutableDir()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    const std::string path(buf, static_cast<std::size_t>(n));
    return ToWx(path.substr(0, path.rfind('/')));
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

std::unique_ptr<CWebServer> StartWebRemote(const std::string& bind, int port, int httpPort, std::string& error,
                                           std::function<bool(const std::string& address)> allow)
{
    const std::string dir = ToUtf8(ChooseProgramDir(ExecutableDir(), [](const wxString& d) {
        return wxDirExists(d + "/Skins") && wxDirExists(d + "/web");
    }));
    // HTTPS with the server's own authority: browsers give installation and a service worker
    // only to secure pages.
    std::vector<std::string> addresses, hosts;
    CertificateNames(bind, addresses, hosts);
    const std::string state = DefaultStateFolder();
    WebTlsFiles tls;
    if (!EnsureCertificates(state, addresses, hosts, std::time(nullptr), tls, error))
        return nullptr;
    auto web = std::make_unique<CWebServer>(WebFolders{dir + "/web", dir + "/Skins"},
                                            WebTls{tls.certificate, tls.key, tls.authority});
    web->SetCertificateRenewal(
        [state, addresses, hosts](WebTls& files) {
            std::string why;
            const std::string before = ReadWholeFile(files.certificate);
            WebTlsFiles now;
            if (!EnsureCertificates(state, addresses, hosts, std::time(nullptr), now, why))
                return false;
            files = WebTls{now.certificate, now.key, now.authority};
            return ReadWholeFile(now.certificate) != before;
        },
        kRenewalCheckMs);
    if (allow)
        web->SetPeerFilter(std::move(allow));
    if (!web->Start(bind, port, error, httpPort))
        return nullptr;
    return web;
}

} // namespace zserver
