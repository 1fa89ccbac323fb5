/*
 * Keeps a private certificate authority and a server certificate signed by it in one folder, and
 * replaces either when it no longer fits. CertificateNames turns a bind address into the names a
 * browser may use; EnsureCertificates takes such names, loads what is on disk, tests it and writes
 * new files only where a test fails. The authority is settled first, because a new one makes a
 * server certificate signed by the old one useless. Time comes in as `now` rather than from the
 * clock, and EnsureCertificates reports failure as false with a text in `error`.
 */
#include "server/web/WebCertificates.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace zserver {

namespace {
constexpr long kDay = 24 * 60 * 60;

// Owns one GnuTLS certificate handle from construction to destruction. It cannot be copied, since
// two owners would free the same handle; EnsureCertificates exchanges handles by swapping `p`.
struct Crt
{
    gnutls_x509_crt_t p = nullptr;
    Crt() { gnutls_x509_crt_init(&p); }
    ~Crt() { gnutls_x509_crt_deinit(p); }
    Crt(const Crt&) = delete;
    Crt& operator=(const Crt&) = delete;
};

// The same ownership for a private key; generating or importing fills the handle that the
// constructor made.
struct Key
{
    gnutls_x509_privkey_t p = nullptr;
    Key() { gnutls_x509_privkey_init(&p); }
    ~Key() { gnutls_x509_privkey_deinit(p); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

// Returns false in every case, so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, const std::string& what, int rc)
{
    error = what + ": " + gnutls_strerror(rc);
    return false;
}

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Written whole to a temporary file and renamed, so that a crash never leaves half a key.
bool WriteFile(const std::string& path, const std::string& data, mode_t mode, std::string& error)
{
    // The temporary file lies beside the target, since rename() works only within one filesystem.
    // One left by a crash is removed first, or O_EXCL below would refuse to create it.
    const std::string tmp = path + ".new";
    ::unlink(tmp.c_str());
    // The mode is given at creation, so a key file has no moment with wider access before a later
    // chmod.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write() may take only a part: of 1000 bytes it may accept 600, and the next turn then starts
    // at byte 600 with 400 to go. A result of 0 counts as failure, so the loop cannot spin without
    // progress.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            error = "cannot write " + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The steps stop at the first failure. The bytes are flushed before the rename gives them the
    // real name, so a failed flush leaves the old file in place.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Makes each level in turn, as mkdir() makes only one: "/a//b" gives "/a/", then "/a/b/", the
// empty piece being skipped. A level that exists keeps its mode; new ones are open to the owner
// only.
bool MakeFolder(const std::string& folder, std::string& error)
{
    std::string part;
    std::stringstream in(folder);
    std::string piece;
    if (!folder.empty() && folder[0] == '/')
        part = "/";
    while (std::getline(in, piece, '/')) {
        if (piece.empty())
            continue;
        part += piece + "/";
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Runs a GnuTLS export that allocates its own buffer, copies the result to `out` and releases the
// buffer with gnutls_free. `out` is untouched on failure.
template <typename F>
bool Export(F exporter, std::string& out)
{
    gnutls_datum_t d{};
    if (exporter(&d) < 0)
        return false;
    out.assign(reinterpret_cast<const char*>(d.data), d.size);
    gnutls_free(d.data);
    return true;
}

bool ExportPem(const Crt& crt, const Key& key, std::string& certPem, std::string& keyPem, const char* failure,
               std::string& error)
{
    if (Export([&](gnutls_datum_t* d) { return gnutls_x509_crt_export2(crt.p, GNUTLS_X509_FMT_PEM, d); }, certPem) &&
        Export([&](gnutls_datum_t* d) { return gnutls_x509_privkey_export2(key.p, GNUTLS_X509_FMT_PEM, d); }, keyPem))
        return true;
    error = failure;
    return false;
}

// The cast is needed because gnutls_datum_t has no const pointer; the import only reads the data.
bool ImportCrt(const std::string& pem, Crt& crt)
{
    const gnutls_datum_t d{reinterpret_cast<unsigned char*>(const_cast<char*>(pem.data())),
                           static_cast<unsigned>(pem.size())};
    return gnutls_x509_crt_import(crt.p, &d, GNUTLS_X509_FMT_PEM) >= 0;
}

bool ImportKey(const std::string& pem, Key& key)
{
    const gnutls_datum_t d{reinterpret_cast<unsigned char*>(const_cast<char*>(pem.data())),
                           static_cast<unsigned>(pem.size())};
    return gnutls_x509_privkey_import(key.p, &d, GNUTLS_X509_FMT_PEM) >= 0;
}

// The common part of both certificates: version, a random serial, validity, name and key.
bool StartCertificate(Crt& crt, Key& key, const std::string& commonName, std::time_t now, int days,
                      std::string& error)
{
    // Each certificate gets a new P-256 key, so a renewal replaces the key as well and both files
    // have to be written.
    int rc = gnutls_x509_privkey_generate(key.p, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0);
    if (rc < 0)
        return Fail(error, "cannot make a key", rc);
    unsigned char serial[16];
    if ((rc = gnutls_rnd(GNUTLS_RND_NONCE, serial, sizeof serial)) < 0)
        return Fail(error, "cannot make a serial number", rc);
    // A serial number must be positive and is stored as a signed integer, so the top bit is
    // cleared; setting the lowest bit keeps the first byte from being zero. A random 0x80 becomes
    // 0x01, and 0xfe becomes 0x7f.
    serial[0] &= 0x7f;
    serial[0] |= 0x01;
    const char org[] = "Zandrel server";
    // Validity starts a day before `now`, so that a browser whose clock is somewhat behind still
    // accepts a certificate made a moment ago.
    if ((rc = gnutls_x509_crt_set_version(crt.p, 3)) < 0 || (rc = gnutls_x509_crt_set_serial(crt.p, serial, sizeof serial)) < 0 ||
        (rc = gnutls_x509_crt_set_activation_time(crt.p, now - kDay)) < 0 ||
        (rc = gnutls_x509_crt_set_expiration_time(crt.p, now + days * kDay)) < 0 ||
        (rc = gnutls_x509_crt_set_dn_by_oid(crt.p, GNUTLS_OID_X520_ORGANIZATION_NAME, 0, org, sizeof org - 1)) < 0 ||
        (rc = gnutls_x509_crt_set_dn_by_oid(crt.p, GNUTLS_OID_X520_COMMON_NAME, 0, commonName.data(),
                                            static_cast<unsigned>(commonName.size()))) < 0 ||
        (rc = gnutls_x509_crt_set_key(crt.p, key.p)) < 0)
        return Fail(error, "cannot fill a certificate", rc);
    // The id is a hash of the public key, so it can be taken only once the key is set above.
    // MakeServer copies the authority's id into the server certificate to link the two.
    unsigned char id[64];
    size_t idSize = sizeof id;
    if ((rc = gnutls_x509_crt_get_key_id(crt.p, GNUTLS_KEYID_USE_SHA1, id, &idSize)) < 0 ||
        (rc = gnutls_x509_crt_set_subject_key_id(crt.p, id, idSize)) < 0)
        return Fail(error, "cannot name a certificate's key", rc);
    return true;
}

bool MakeAuthority(const std::string& host, std::time_t now, std::string& certPem, std::string& keyPem, std::string& error)
{
    Crt crt;
    Key key;
    if (!StartCertificate(crt, key, "Zandrel server authority (" + host + ")", now, kAuthorityDays, error))
        return false;
    int rc;
    // With a path length of 0 the authority may sign server certificates but no further
    // authorities. It signs itself, and does so last because the signature covers the fields set
    // before.
    if ((rc = gnutls_x509_crt_set_basic_constraints(crt.p, 1, 0)) < 0 ||
        (rc = gnutls_x509_crt_set_key_usage(crt.p, GNUTLS_KEY_KEY_CERT_SIGN | GNUTLS_KEY_CRL_SIGN)) < 0 ||
        (rc = gnutls_x509_crt_sign2(crt.p, crt.p, key.p, GNUTLS_DIG_SHA256, 0)) < 0)
        return Fail(error, "cannot make the certificate authority", rc);
    return ExportPem(crt, key, certPem, keyPem, "cannot write the certificate authority", error);
}

// `out` needs room for 16 bytes whichever family matches. Only plain numeric text passes, so
// CertificateNames takes false to mean a host name.
bool IpBytes(const std::string& text, unsigned char* out, unsigned& size)
{
    if (::inet_pton(AF_INET, text.c_str(), out) == 1) {
        size = 4;
        return true;
    }
    if (::inet_pton(AF_INET6, text.c_str(), out) == 1) {
        size = 16;
        return true;
    }
    return false;
}

bool MakeServer(const std::vector<std::string>& addresses, const std::vector<std::string>& hosts, std::time_t now,
                const Crt& ca, const Key& caKey, std::string& certPem, std::string& keyPem, std::string& error)
{
    Crt crt;
    Key key;
    const std::string cn = !hosts.empty() ? hosts.front() : !addresses.empty() ? addresses.front() : "zandrel-server";
    if (!StartCertificate(crt, key, cn, now, kServerDays, error))
        return false;
    int rc;
    if ((rc = gnutls_x509_crt_set_basic_constraints(crt.p, 0, -1)) < 0 ||
        (rc = gnutls_x509_crt_set_key_usage(crt.p, GNUTLS_KEY_DIGITAL_SIGNATURE)) < 0 ||
        (rc = gnutls_x509_crt_set_key_purpose_oid(crt.p, GNUTLS_KP_TLS_WWW_SERVER, 0)) < 0)
        return Fail(error, "cannot fill the server certificate", rc);
    // Addresses go in as raw bytes, 4 for IPv4 or 16 for IPv6, not as text. Appending matters:
    // otherwise each name would replace the ones before it.
    for (const std::string& a : addresses) {
        unsigned char bytes[16];
        unsigned size = 0;
        if (IpBytes(a, bytes, size) &&
            (rc = gnutls_x509_crt_set_subject_alt_name(crt.p, GNUTLS_SAN_IPADDRESS, bytes, size, GNUTLS_FSAN_APPEND)) < 0)
            return Fail(error, "cannot name " + a + " in the server certificate", rc);
    }
    for (const std::string& h : hosts)
        if ((rc = gnutls_x509_crt_set_subject_alt_name(crt.p, GNUTLS_SAN_DNSNAME, h.data(), static_cast<unsigned>(h.size()),
                                                       GNUTLS_FSAN_APPEND)) < 0)
            return Fail(error, "cannot name " + h + " in the server certificate", rc);
    unsigned char id[64];
    size_t idSize = sizeof id;
    if ((rc = gnutls_x509_crt_get_subject_key_id(ca.p, id, &idSize, nullptr)) < 0 ||
        (rc = gnutls_x509_crt_set_authority_key_id(crt.p, id, idSize)) < 0 ||
        (rc = gnutls_x509_crt_sign2(crt.p, ca.p, caKey.p, GNUTLS_DIG_SHA256, 0)) < 0)
        return Fail(error, "cannot sign the server certificate", rc);
    return ExportPem(crt, key, certPem, keyPem, "cannot write the server certificate", error);
}

// The names a certificate carries, as text ("192.168.1.5", "host").
std::set<std::string> NamesOf(const Crt& crt)
{
    std::set<std::string> names;
    // Kinds of names other than host and address are passed over. An error, such as a name too
    // long for the buffer, ends the list with what was found so far.
    for (unsigned i = 0;; ++i) {
        char buf[256];
        size_t size = sizeof buf;
        const int type = gnutls_x509_crt_get_subject_alt_name(crt.p, i, buf, &size, nullptr);
        if (type == GNUTLS_E_REQUESTED_DATA_NOT_AVAILABLE)
            break;
        if (type == GNUTLS_SAN_DNSNAME)
            names.insert(std::string(buf, size));
        else if (type == GNUTLS_SAN_IPADDRESS && (size == 4 || size == 16)) {
            char text[INET6_ADDRSTRLEN];
            if (::inet_ntop(size == 4 ? AF_INET : AF_INET6, buf, text, sizeof text))
                names.insert(text);
        } else if (type < 0) {
            break;
        }
    }
    return names;
}

// Whether the server certificate in `certPem` can stay: signed by the authority, valid for a
// while yet, and naming exactly what it must.
bool ServerCertificateHolds(const std::string& certPem, const std::string& keyPem, const Crt& ca,
                            const std::set<std::string>& wanted, std::time_t now)
{
    Crt crt;
    Key key;
    if (!ImportCrt(certPem, crt) || !ImportKey(keyPem, key))
        return false;
    // The signature is checked here and the times against `now` below, not the system clock.
    unsigned status = 0;
    gnutls_x509_crt_t list[] = {crt.p};
    gnutls_x509_crt_t trusted[] = {ca.p};
    if (gnutls_x509_crt_list_verify(list, 1, trusted, 1, nullptr, 0, GNUTLS_VERIFY_DISABLE_TIME_CHECKS, &status) < 0 ||
        status != 0)
        return false;
    // With 29 days left the certificate is replaced, with exactly 30 it stays. One that starts
    // after `now`, as when the clock was set back, is replaced too.
    if (gnutls_x509_crt_get_activation_time(crt.p) > now ||
        gnutls_x509_crt_get_expiration_time(crt.p) - now < kRenewDaysBefore * kDay)
        return false;
    // A surplus name fails as much as a missing one. Names are compared as text, addresses in the
    // form inet_ntop() writes.
    return NamesOf(crt) == wanted;
}
} // namespace

// A relative XDG_STATE_HOME is ignored, and an empty HOME counts as unset.
std::string DefaultStateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/zandrel-server";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/zandrel-server";
}

void CertificateNames(const std::string& bind, std::vector<std::string>& addresses, std::vector<std::string>& hosts)
{
    // Sets drop duplicates, such as one address on two interfaces, and give a sorted result that
    // does not depend on interface order.
    std::set<std::string> a, h;
    const bool wildcard = bind == "0.0.0.0" || bind == "::" || bind == "[::]" || bind.empty();
    if (wildcard) {
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            for (const ifaddrs* i = list; i; i = i->ifa_next) {
                // An interface may have no address at all, and then this pointer is null.
                if (!i->ifa_addr)
                    continue;
                char text[INET6_ADDRSTRLEN] = "";
                if (i->ifa_addr->sa_family == AF_INET)
                    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
                else if (i->ifa_addr->sa_family == AF_INET6 && bind != "0.0.0.0") {
                    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
                    if (!IN6_IS_ADDR_LINKLOCAL(&v6)) // a link-local name needs its interface
                        ::inet_ntop(AF_INET6, &v6, text, sizeof text);
                }
                if (*text)
                    a.insert(text);
            }
            ::freeifaddrs(list);
        }
        // Added even when the interfaces could not be listed, so a wildcard bind has at least one
        // address.
        a.insert("127.0.0.1");
    } else {
        unsigned char bytes[16];
        unsigned size = 0;
        // An IPv6 address may come in brackets, as in a URL: "[::1]" becomes "::1".
        const std::string plain = bind.size() > 2 && bind.front() == '[' ? bind.substr(1, bind.size() - 2) : bind;
        if (IpBytes(plain, bytes, size))
            a.insert(plain);
        else
            h.insert(plain);
    }
    const bool loopback = wildcard || bind.rfind("127.", 0) == 0 || bind == "::1" || bind == "localhost";
    if (loopback)
        h.insert("localhost");
    char name[256] = "";
    if (::gethostname(name, sizeof name - 1) == 0 && *name && wildcard)
        h.insert(name);
    addresses.assign(a.begin(), a.end());
    hosts.assign(h.begin(), h.end());
}

bool EnsureCertificates(const std::string& folder, const std::vector<std::string>& addresses,
                        const std::vector<std::string>& hosts, std::time_t now, WebTlsFiles& files,
                        std::string& error)
{
    if (!MakeFolder(folder, error))
        return false;
    files.authority = folder + "/ca.crt";
    files.certificate = folder + "/server.crt";
    files.key = folder + "/server.key";
    const std::string caKeyPath = folder + "/ca.key";

    std::string caPem, caKeyPem;
    Crt ca;
    Key caKey;
    // More than 397 days must be left, so that a server certificate issued now cannot outlive its
    // authority. Of 3650 days the authority thus serves 3253, after which a new one is made and
    // browsers have to trust that.
    bool caOk = ReadFile(files.authority, caPem) && ReadFile(caKeyPath, caKeyPem) && ImportCrt(caPem, ca) &&
                ImportKey(caKeyPem, caKey) && gnutls_x509_crt_get_activation_time(ca.p) <= now &&
                gnutls_x509_crt_get_expiration_time(ca.p) - now > kServerDays * kDay;
    if (!caOk) {
        char host[256] = "";
        ::gethostname(host, sizeof host - 1);
        if (!MakeAuthority(*host ? host : "zandrel", now, caPem, caKeyPem, error) ||
            !WriteFile(caKeyPath, caKeyPem, 0600, error) || !WriteFile(files.authority, caPem, 0644, error))
            return false;
        // `ca` may already hold the rejected certificate, so the new one is imported into an empty
        // handle. After the swap the old handles are freed at the end of this block.
        Crt fresh;
        Key freshKey;
        if (!ImportCrt(caPem, fresh) || !ImportKey(caKeyPem, freshKey)) {
            error = "cannot read back the certificate authority";
            return false;
        }
        std::swap(ca.p, fresh.p);
        std::swap(caKey.p, freshKey.p);
    }

    std::set<std::string> wanted(addresses.begin(), addresses.end());
    wanted.insert(hosts.begin(), hosts.end());
    std::string certPem, keyPem;
    const bool have = ReadFile(files.certificate, certPem) && ReadFile(files.key, keyPem);
    // The file holds the server certificate followed by the authority's.
    const std::string leaf = certPem.substr(0, certPem.find("-----END CERTIFICATE-----") + 25);
    // The 25 is the length of the end marker. Without a marker npos + 25 wraps to 24, and so short
    // a text fails to import. A new authority skips the test, as nothing on disk can be signed by
    // it.
    if (caOk && have && ServerCertificateHolds(leaf, keyPem, ca, wanted, now))
        return true;
    if (!MakeServer(addresses, hosts, now, ca, caKey, certPem, keyPem, error))
        return false;
    // The server certificate comes first and its issuer after it, the order in which TLS presents
    // a chain.
    return WriteFile(files.key, keyPem, 0600, error) && WriteFile(files.certificate, certPem + caPem, 0644, error);
}

} // namespace zserver
