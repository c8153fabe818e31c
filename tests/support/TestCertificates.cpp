/*
 * Builds the TLS test certificates by writing a shell script into a fresh temporary folder and
 * running it with the system shell. openssl's output goes to make.log, which becomes the exception
 * text when the script fails. Shared keeps one set for the whole program, and the destructor
 * removes the folder.
 */
#include "tests/support/TestCertificates.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// P-256 keys keep the whole set quick to make.
const char *const kScript = R"(set -e
newkey="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
ca() { # name subject
  openssl req -x509 $newkey -keyout "$1.key" -out "$1.pem" -subj "/CN=$2" -days 30 \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
}
leaf() { # name issuer days subjectAltName extendedKeyUsage
  openssl req -new $newkey -keyout "$1.key" -out "$1.csr" -subj "/CN=$1"
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=%s\n' "$4" "$5" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days "$3" \
    -extfile "$1.ext" -out "$1.pem"
}
names="IP:127.0.0.1,IP:::1,DNS:localhost"
ca ca "Tidemark Test CA"
ca wrong-ca "Tidemark Wrong CA"
leaf server ca 30 "$names" serverAuth
leaf expired ca -1 "$names" serverAuth
leaf wrong-name ca 30 "DNS:wrong-name.invalid" serverAuth
leaf client ca 30 "DNS:client.invalid" clientAuth
leaf rogue-client wrong-ca 30 "DNS:client.invalid" clientAuth
openssl req -x509 $newkey -keyout self-signed.key -out self-signed.pem -subj /CN=localhost -days 30 \
  -addext "subjectAltName=$names"
)";

// mkdtemp replaces the XXXXXX in place and creates the folder for its owner only; TMPDIR is used
// only when it is set and not empty.
std::string MakeFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tidemark-certs-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for certificates");
    return pattern;
}

} // namespace

TestCertificates::TestCertificates() : folder_(MakeFolder())
{
    {
        // The inner block closes the stream, so the script is flushed to disk before sh reads it.
        std::ofstream script(folder_ + "/make.sh");
        script << kScript;
    }
    // The folder is quoted for the shell. The script's set -e makes the first failing openssl step
    // end it with a nonzero status.
    const std::string command = "cd '" + folder_ + "' && sh make.sh > make.log 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::ifstream log(folder_ + "/make.log");
        std::stringstream output;
        output << log.rdbuf();
        // The destructor does not run for a constructor that throws, so the half-made folder is
        // removed here.
        std::filesystem::remove_all(folder_);
        throw std::runtime_error("making test certificates failed:\n" + output.str());
    }
}

const TestCertificates &TestCertificates::Shared()
{
    // A function-local static is built once, on the first call, even when several threads call at
    // once. It is destroyed at program exit and takes its folder with it.
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::~TestCertificates()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}
