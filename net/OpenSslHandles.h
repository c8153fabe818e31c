#pragma once
// OpenSSL handles owned by unique_ptr with the library's own free functions,
// and the text of the library's pending error.

#include <openssl/bio.h>
#include <openssl/ssl.h>

#include <memory>
#include <string>

struct SslCtxFree {
    void operator()(SSL_CTX *context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL *ssl) const { SSL_free(ssl); }
};
struct BioFree {
    void operator()(BIO *bio) const { BIO_free(bio); }
};

using SslCtxPtr = std::unique_ptr<SSL_CTX, SslCtxFree>;
using SslPtr = std::unique_ptr<SSL, SslFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

// The reason of the oldest error queued on this thread ("certificate verify
// failed", "No such file or directory"), or fallback when the queue is empty.
// Empties the queue, so the next operation starts clean.
std::string TakeOpenSslError(const std::string &fallback = "unknown TLS error");
