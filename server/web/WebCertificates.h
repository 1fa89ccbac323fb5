// The web remote's own certificate authority and server certificate, made with GnuTLS and kept
// in the server's state folder: a small CA made once (so that a phone trusts it once), and a
// server certificate signed by it that names every address the server listens on, issued anew
// before it expires or when the addresses change.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace zserver {

struct WebTlsFiles
{
    std::string certificate; // PEM: the server certificate, then the authority's
    std::string key;         // PEM: the server certificate's private key
    std::string authority;   // PEM: the authority's certificate, for the page to offer
};

// How long the certificates live, and how early the server certificate is issued anew.
inline constexpr int kAuthorityDays = 3650;
inline constexpr int kServerDays = 397;
inline constexpr int kRenewDaysBefore = 30;

// $XDG_STATE_HOME/zandrel-server, or ~/.local/state/zandrel-server.
std::string DefaultStateFolder();

// The names a certificate for a server bound to `bind` must carry: the bound address itself,
// or for a wildcard address every address of the machine's interfaces; "localhost" and
// 127.0.0.1 for loopback; and the machine's host name.
void CertificateNames(const std::string& bind, std::vector<std::string>& addresses, std::vector<std::string>& hosts);

// Makes sure `folder` holds an authority and a server certificate for these names that stays
// valid for more than kRenewDaysBefore days from `now`; creates or renews what is missing, out
// of date, for other names, or not signed by the authority. Private keys are written readable
// by the owner only. False with `error` when the folder or a certificate cannot be made.
bool EnsureCertificates(const std::string& folder, const std::vector<std::string>& addresses,
                        const std::vector<std::string>& hosts, std::time_t now, WebTlsFiles& files,
                        std::string& error);

} // namespace zserver
