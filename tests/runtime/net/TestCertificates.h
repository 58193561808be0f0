#pragma once
#include <string>

namespace nettest {

// A throw-away certificate authority and a server certificate it signed, for 127.0.0.1 and
// localhost, made fresh in memory (PEM texts).
struct TestCertificates {
    std::string caPem;
    std::string serverCertPem;
    std::string serverKeyPem;

    // serverNames: the server certificate's subjectAltName, in OpenSSL's configuration form.
    static TestCertificates make(const std::string& serverNames = "IP:127.0.0.1,DNS:localhost");
};

}  // namespace nettest
