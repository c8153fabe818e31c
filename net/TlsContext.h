#pragma once
// TLS settings (RFC 5425) turned into an OpenSSL context, once per sender or
// listener; every connection made with it shares its certificates.

#include "net/OpenSslHandles.h"

#include <string>

struct TlsClientSettings {
    // CA certificates (PEM) to verify the server with; empty: the system's.
    std::string caFile;
    // Optional client certificate chain (PEM) and its key; the key may be in
    // the certificate file itself.
    std::string certFile;
    std::string keyFile;
    // The name the server's certificate must carry, also sent as SNI; empty:
    // the host text. An IP address here is checked against IP entries.
    std::string serverName;
    // Skips the verification of the server's certificate entirely.
    bool insecure = false;
};

struct TlsServerSettings {
    // The server's certificate chain and key (PEM); both needed.
    std::string certFile;
    std::string keyFile;
    // When given, clients must present a certificate this CA verifies.
    std::string caFile;
};

class TlsContext {
public:
    // Raises TlsError naming the file that cannot be used and why.
    explicit TlsContext(const TlsClientSettings &settings);
    explicit TlsContext(const TlsServerSettings &settings);

    SSL_CTX *Get() const { return context_.get(); }
    bool IsServer() const { return server_; }

private:
    void LoadCertificateAndKey(const std::string &certFile, const std::string &keyFile);

    SslCtxPtr context_;
    bool server_ = false;
};
