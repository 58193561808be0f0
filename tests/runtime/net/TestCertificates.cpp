/*
 * Builds a small certificate chain in memory with OpenSSL: a self-signed authority and a server
 * certificate signed by it. Each gets a fresh key, and the results are returned as PEM text. A
 * failed step that is checked throws, so a caller gets a full set or an exception.
 */
#include "tests/runtime/net/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace nettest {

namespace {

// One deleter with an overload per OpenSSL type, so each unique_ptr below picks the matching free
// function.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("certificate: ") + what);
}

Key newKey() {
    Key k(EVP_EC_gen("P-256"));
    check(k != nullptr, "key");
    return k;
}

// The context names both certificates because values such as "hash" and "keyid" are computed from
// them, not taken literally.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, at the end for -1, so the extension made here is still ours to
    // free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Without an issuer the certificate names and signs itself. The public key must be set before the
// extensions, since the key identifier is a hash of it, and signing comes last because the
// signature covers everything else.
Cert newCert(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey, bool ca,
             const std::string& altNames = {}) {
    Cert cert(X509_new());
    check(cert != nullptr, "new");
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from one hour ago until 24 hours ahead, so a slightly differing clock does not reject
    // it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24L * 3600L);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (ca) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, altNames.c_str());
        // Copies the issuer's key identifier, so the issuer must already carry the one added in
        // the branch above.
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    check(X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return cert;
}

std::string pem(X509* cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "pem");
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    // The pointer leads into memory owned by the BIO, so the text is copied before the BIO is
    // freed.
    return std::string(data, static_cast<size_t>(len));
}

std::string pem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase: the key is written unencrypted and loads without a prompt.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key pem");
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(len));
}

}  // namespace

TestCertificates TestCertificates::make(const std::string& serverNames) {
    // The authority's key is not returned, so no further certificate can be signed by it once this
    // call ends.
    Key caKey = newKey();
    Cert ca = newCert(caKey.get(), "Tolvane Test CA", 1, nullptr, nullptr, true);
    Key serverKey = newKey();
    Cert server = newCert(serverKey.get(), "Tolvane test server", 2, ca.get(), caKey.get(), false, serverNames);
    TestCertificates out;
    out.caPem = pem(ca.get());
    out.serverCertPem = pem(server.get());
    out.serverKeyPem = pem(serverKey.get());
    return out;
}

}  // namespace nettest
