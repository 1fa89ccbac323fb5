// The web remote's certificate authority and server certificate: made once, kept while they
// hold, issued anew before the server certificate expires or when the addresses change, the
// server certificate always signed by the authority and naming exactly what it must.
#include "server/web/WebCertificates.h"
#include "tests/support/TempDir.h"

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>

#include <set>
#include <string>

using zserver::EnsureCertificates;
using zserver::WebTlsFiles;

namespace {
constexpr std::time_t kDay = 24 * 60 * 60;
const std::time_t kNow = 1800000000; // a fixed moment, so that renewals are exact

// Owns one parsed certificate: the constructor allocates the handle and the destructor frees it,
// so an instance must not be copied, or both copies would free the same handle. A PEM that does
// not parse leaves ok false.
struct Certificate
{
    gnutls_x509_crt_t crt = nullptr;
    explicit Certificate(const std::string& pem)
    {
        gnutls_x509_crt_init(&crt);
        // The datum borrows the string's bytes with their length. The cast is needed because the
        // field is not const; the import only reads them.
        const gnutls_datum_t d{reinterpret_cast<unsigned char*>(const_cast<char*>(pem.data())), unsigned(pem.size())};
        ok = gnutls_x509_crt_import(crt, &d, GNUTLS_X509_FMT_PEM) >= 0;
    }
    ~Certificate() { gnutls_x509_crt_deinit(crt); }
    bool ok = false;
    // DNS names are taken as they stand and binary addresses turned into text, so that both
    // compare with the strings given to Ensure.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        // Entries are numbered from 0; an index past the last gives a negative code, which ends
        // the loop.
        for (unsigned i = 0;; ++i) {
            char buf[256];
            // The call overwrites size with the entry's length, so the full capacity is set again
            // for each entry.
            size_t size = sizeof buf;
            const int type = gnutls_x509_crt_get_subject_alt_name(crt, i, buf, &size, nullptr);
            if (type < 0)
                break;
            if (type == GNUTLS_SAN_DNSNAME)
                names.insert(std::string(buf, size));
            char text[64];
            // Four bytes are IPv4 and any other length is read as IPv6.
            if (type == GNUTLS_SAN_IPADDRESS && inet_ntop(size == 4 ? AF_INET : AF_INET6, buf, text, sizeof text))
                names.insert(text);
        }
        return names;
    }
    bool IsAuthority() const
    {
        unsigned ca = 0;
        return gnutls_x509_crt_get_basic_constraints(crt, nullptr, &ca, nullptr) >= 0 && ca;
    }
    bool SignedBy(const Certificate& issuer) const
    {
        unsigned status = 0;
        gnutls_x509_crt_t list[] = {crt}, trusted[] = {issuer.crt};
        // A return of 0 or more says only that the check ran; the verdict is in status, where 0
        // means no objection. Time checks are off because validity is counted from kNow, not from
        // the clock of the machine running the test.
        return gnutls_x509_crt_list_verify(list, 1, trusted, 1, nullptr, 0, GNUTLS_VERIFY_DISABLE_TIME_CHECKS, &status) >= 0 &&
               status == 0;
    }
};

// SetUp composes the path but creates nothing, so the first Ensure starts without a state folder.
// Later calls in the same test find what earlier ones left there.
struct StateFolder : ::testing::Test
{
    TempDir tmp;
    std::string folder;
    WebTlsFiles files;
    void SetUp() override { folder = tmp.Path() + "/state/zandrel-server"; }
    // A failed ASSERT leaves this helper, not the test that called it.
    void Ensure(const std::vector<std::string>& addresses, const std::vector<std::string>& hosts, std::time_t now)
    {
        std::string error;
        ASSERT_TRUE(EnsureCertificates(folder, addresses, hosts, now, files, error)) << error;
    }
    // The server's certificate comes first in the chain file, so it ends at the first END line.
    // That marker is 25 characters long (5 + 15 + 5), and adding them keeps it in the result.
    std::string Leaf() const
    {
        const std::string chain = ReadFileBytes(files.certificate);
        return chain.substr(0, chain.find("-----END CERTIFICATE-----") + 25);
    }
};

// The zeroed struct makes a failed stat give mode 0, which matches none of the expected modes. The
// mask drops the file type bits.
mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}
} // namespace

TEST_F(StateFolder, AFirstStartMakesTheAuthorityAndACertificateForEveryName)
{
    Ensure({"127.0.0.1", "192.168.1.20", "fd00::5"}, {"localhost", "media-pc"}, kNow);
    const Certificate ca(ReadFileBytes(files.authority)), server(Leaf());
    ASSERT_TRUE(ca.ok && server.ok);
    EXPECT_TRUE(ca.IsAuthority());
    EXPECT_FALSE(server.IsAuthority());
    EXPECT_TRUE(server.SignedBy(ca));
    EXPECT_EQ(server.Names(), (std::set<std::string>{"127.0.0.1", "192.168.1.20", "fd00::5", "localhost", "media-pc"}));
    // The lifetime runs from the time passed in, to the second.
    EXPECT_EQ(gnutls_x509_crt_get_expiration_time(server.crt), kNow + zserver::kServerDays * kDay);
    // The chain the server presents ends with the authority.
    EXPECT_NE(ReadFileBytes(files.certificate).find(ReadFileBytes(files.authority)), std::string::npos);
    EXPECT_EQ(ModeOf(files.key), 0600u);
    EXPECT_EQ(ModeOf(folder + "/ca.key"), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(StateFolder, WhatStillHoldsIsKeptAndTheRestIssuedAnew)
{
    Ensure({"127.0.0.1"}, {"localhost"}, kNow);
    const std::string ca = ReadFileBytes(files.authority), cert = ReadFileBytes(files.certificate);

    Ensure({"127.0.0.1"}, {"localhost"}, kNow + 300 * kDay);
    EXPECT_EQ(ReadFileBytes(files.certificate), cert) << "a certificate with months left is kept";

    Ensure({"127.0.0.1", "10.0.0.7"}, {"localhost"}, kNow + 300 * kDay);
    EXPECT_NE(ReadFileBytes(files.certificate), cert) << "a new address needs a new certificate";
    EXPECT_EQ(ReadFileBytes(files.authority), ca) << "the phone's trust in the authority stays good";
    EXPECT_EQ(Certificate(Leaf()).Names(), (std::set<std::string>{"127.0.0.1", "10.0.0.7", "localhost"}));

    const std::string second = ReadFileBytes(files.certificate);
    // The second certificate was issued on day 300, so this moment is 20 days before its end:
    // still valid, yet due for renewal.
    Ensure({"127.0.0.1", "10.0.0.7"}, {"localhost"}, kNow + 300 * kDay + (zserver::kServerDays - 20) * kDay);
    EXPECT_NE(ReadFileBytes(files.certificate), second) << "renewed before it expires";
    EXPECT_EQ(ReadFileBytes(files.authority), ca);
    // Checked against the authority saved at the start, so its key has signed through both
    // renewals.
    EXPECT_TRUE(Certificate(Leaf()).SignedBy(Certificate(ca)));
}

TEST_F(StateFolder, ADamagedOrAgeingAuthorityIsMadeAnewWithItsCertificate)
{
    Ensure({"127.0.0.1"}, {}, kNow);
    const std::string ca = ReadFileBytes(files.authority);
    // Only the key is spoilt and the time stays the same, so the key alone must cause the new
    // authority.
    WriteFileBytes(folder + "/ca.key", "not a key");
    Ensure({"127.0.0.1"}, {}, kNow);
    const std::string ca2 = ReadFileBytes(files.authority);
    EXPECT_NE(ca2, ca);
    EXPECT_TRUE(Certificate(Leaf()).SignedBy(Certificate(ca2)));

    // The second authority dates from kNow and has 100 days left here, less than the life of a new
    // server certificate.
    Ensure({"127.0.0.1"}, {}, kNow + (zserver::kAuthorityDays - 100) * kDay);
    EXPECT_NE(ReadFileBytes(files.authority), ca2) << "an authority that would outlive no certificate";
    EXPECT_TRUE(Certificate(Leaf()).SignedBy(Certificate(ReadFileBytes(files.authority))));
}

TEST(CertificateNames, AServerBoundToOneAddressNamesThatAddress)
{
    std::vector<std::string> addresses, hosts;
    // The same two vectors serve all three calls without being cleared; the exact comparisons hold
    // only if each call replaces their contents.
    zserver::CertificateNames("127.0.0.1", addresses, hosts);
    EXPECT_EQ(addresses, (std::vector<std::string>{"127.0.0.1"}));
    EXPECT_EQ(hosts, (std::vector<std::string>{"localhost"}));
    zserver::CertificateNames("192.168.1.20", addresses, hosts);
    EXPECT_EQ(addresses, (std::vector<std::string>{"192.168.1.20"}));
    EXPECT_TRUE(hosts.empty());
    // With the wildcard address the full lists may depend on the machine, so only the loopback
    // names are looked for.
    zserver::CertificateNames("0.0.0.0", addresses, hosts);
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
    EXPECT_NE(std::find(hosts.begin(), hosts.end(), "localhost"), hosts.end());
}
