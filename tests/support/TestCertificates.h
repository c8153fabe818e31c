#pragma once
// Certificates and keys for TLS tests, made with the openssl command in a
// temporary folder when constructed and removed with it. Nothing secret is
// kept anywhere else.
//
//   ca            the CA that signs the certificates below
//   wrong-ca      a second CA, unrelated to the first
//   server        signed by ca; IP 127.0.0.1, IP ::1 and DNS localhost
//   expired       as server, but its validity ended a day ago
//   wrong-name    signed by ca; only DNS wrong-name.invalid
//   self-signed   IP 127.0.0.1, IP ::1 and DNS localhost, signed by itself
//   client        a client certificate signed by ca
//   rogue-client  a client certificate signed by wrong-ca
//
// Each name has <name>.pem (certificate) and <name>.key (private key).

#include <string>

class TestCertificates {
public:
    // Raises std::runtime_error with openssl's output when a step fails.
    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates &) = delete;
    TestCertificates &operator=(const TestCertificates &) = delete;

    // One set for the whole program, made on first use.
    static const TestCertificates &Shared();

    std::string Certificate(const std::string &name) const { return folder_ + "/" + name + ".pem"; }
    std::string Key(const std::string &name) const { return folder_ + "/" + name + ".key"; }
    const std::string &Folder() const { return folder_; }

private:
    std::string folder_;
};
