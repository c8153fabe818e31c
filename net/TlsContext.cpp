/*
 * Builds an OpenSSL SSL_CTX from client or server settings, raising TlsError with the library's
 * reason when any step fails. Both constructors start from NewContext, which fixes the minimum
 * protocol version and read-ahead. The client side then chooses peer verification and its trust
 * roots. The server side demands a certificate and key, and optionally client certificates. Both
 * sides use LoadCertificateAndKey for the chain and key.
 */
#include "net/TlsContext.h"

#include "net/StreamErrors.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

// Takes the oldest queued OpenSSL error and clears the rest, so the next call starts from an empty
// queue; with nothing queued it returns fallback. The short reason text is preferred, and the
// fully formatted code is used only when the library has none.
std::string TakeOpenSslError(const std::string &fallback)
{
    const unsigned long error = ERR_get_error();
    ERR_clear_error();
    if (error == 0)
        return fallback;
    if (const char *reason = ERR_reason_error_string(error))
        return reason;
    char text[256];
    ERR_error_string_n(error, text, sizeof text);
    return text;
}

namespace {

SslCtxPtr NewContext(const SSL_METHOD *method)
{
    // Errors left queued by earlier calls would otherwise be reported as this failure's reason.
    ERR_clear_error();
    SslCtxPtr context(SSL_CTX_new(method));
    if (!context)
        throw TlsError("TLS context cannot be created: " + TakeOpenSslError());
    // RFC 5425 as updated asks for TLS 1.2 at least.
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    // Fetch whole socket buffers, not each record's header and body apart:
    // syslog records are small, and a listener reads many of them at once.
    SSL_CTX_set_read_ahead(context.get(), 1);
    return context;
}

void LoadCaFile(SSL_CTX *context, const std::string &caFile)
{
    if (SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr) != 1)
        throw TlsError("TLS CA file " + caFile + " cannot be loaded: " + TakeOpenSslError());
}

} // namespace

TlsContext::TlsContext(const TlsClientSettings &settings) : context_(NewContext(TLS_client_method()))
{
    if (settings.insecure) {
        SSL_CTX_set_verify(Get(), SSL_VERIFY_NONE, nullptr);
    } else {
        SSL_CTX_set_verify(Get(), SSL_VERIFY_PEER, nullptr);
        if (settings.caFile.empty()) {
            if (SSL_CTX_set_default_verify_paths(Get()) != 1)
                throw TlsError("TLS system CA certificates cannot be loaded: " + TakeOpenSslError());
        } else {
            LoadCaFile(Get(), settings.caFile);
        }
    }
    // A key without a certificate is refused, but a certificate without a key is allowed, since
    // LoadCertificateAndKey then reads the key from the certificate file.
    if (!settings.keyFile.empty() && settings.certFile.empty())
        throw TlsError("TLS key file " + settings.keyFile + " needs a certificate file");
    if (!settings.certFile.empty())
        LoadCertificateAndKey(settings.certFile, settings.keyFile);
}

TlsContext::TlsContext(const TlsServerSettings &settings) : context_(NewContext(TLS_server_method())), server_(true)
{
    if (settings.certFile.empty() || settings.keyFile.empty())
        throw TlsError("TLS server needs a certificate file and a key file");
    LoadCertificateAndKey(settings.certFile, settings.keyFile);
    if (!settings.caFile.empty()) {
        LoadCaFile(Get(), settings.caFile);
        // Tell clients which CAs are accepted, and refuse those without a
        // certificate.
        if (STACK_OF(X509_NAME) *names = SSL_load_client_CA_file(settings.caFile.c_str()))
            SSL_CTX_set_client_CA_list(Get(), names);
        // A CA name list that cannot be read is not fatal here; its queued errors are cleared so
        // they are not blamed on a later call.
        ERR_clear_error();
        SSL_CTX_set_verify(Get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    }
    // Sessions are never resumed here; without tickets a client has nothing
    // unread on the connection when it closes.
    SSL_CTX_set_num_tickets(Get(), 0);
}

void TlsContext::LoadCertificateAndKey(const std::string &certFile, const std::string &keyFile)
{
    // An empty keyFile falls back to certFile; the final check refuses a key that does not belong
    // to the chain's leaf certificate.
    const std::string &key = keyFile.empty() ? certFile : keyFile;
    if (SSL_CTX_use_certificate_chain_file(Get(), certFile.c_str()) != 1)
        throw TlsError("TLS certificate file " + certFile + " cannot be loaded: " + TakeOpenSslError());
    if (SSL_CTX_use_PrivateKey_file(Get(), key.c_str(), SSL_FILETYPE_PEM) != 1)
        throw TlsError("TLS key file " + key + " cannot be loaded: " + TakeOpenSslError());
    if (SSL_CTX_check_private_key(Get()) != 1)
        throw TlsError("TLS key file " + key + " does not match certificate file " + certFile);
}
