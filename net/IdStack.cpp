/*
 * Resolves host texts to address texts, forwards the address-text helpers to the free functions,
 * and keeps the process-wide shared stack. AcquireStack creates the shared stack with the
 * registered factory when the usage count goes from 0 to 1, and ReleaseStack destroys it when the
 * count returns to 0; one mutex guards the factory, the stack and the count. Every stack created
 * here stores the local host name at creation, read by gethostname or by a function set for tests.
 */
#include "net/IdStack.h"

#include "net/IdAddressText.h"
#include "net/IdException.h"
#include "net/IdStackLinux.h"

#include <mutex>
#include <strings.h>
#include <unistd.h>

// ---- TIdStack -----------------------------------------------------------------

std::string TIdStack::LookupHost(const std::string &host, TIdIPVersion ipVersion)
{
    if (ipVersion == Id_IPv6) {
        std::string canonical = CanonicalIPv6Text(host);
        // An IPv6 literal comes back in canonical form without a lookup; anything else is resolved
        // as a name.
        return canonical.empty() ? QueryHostAddress(host, Id_IPv6) : canonical;
    }
    if (ipVersion != Id_IPv4)
        return QueryHostAddress(host, ipVersion); // raises the unsupported version
    // Only the exact name in any letter case: "localhost" and "LocalHost" match, "localhost." does
    // not.
    if (host.size() == 9 && strncasecmp(host.data(), "LOCALHOST", 9) == 0)
        return "127.0.0.1";
    if (IsIPv4Text(host))
        return host;
    return QueryHostAddress(host, Id_IPv4);
}

bool TIdStack::IsIPv4Text(std::string_view text) const
{
    return ::IsIPv4Text(text);
}

std::string TIdStack::CanonicalIPv6Text(std::string_view text) const
{
    return ::CanonicalIPv6Text(text);
}

TIdBytes TIdStack::ParseAddressText(std::string_view text, TIdIPVersion ipVersion) const
{
    return ::ParseAddressText(text, ipVersion);
}

void TIdStack::ParseAddressText(std::string_view text, TIdIPVersion ipVersion, uint8_t *address) const
{
    ::ParseAddressText(text, ipVersion, address);
}

std::string TIdStack::FormatAddressText(const uint8_t *address, TIdIPVersion ipVersion) const
{
    return ::FormatAddressText(address, ipVersion);
}

// ---- the shared stack -------------------------------------------------------------

namespace {

struct SharedStackState {
    std::mutex lock; // StackLock
    TIdStackClass stackClass = [] { return std::unique_ptr<TIdStack>(new TIdStackLinux); };
    std::unique_ptr<TIdStack> stack;
    int32_t usageCount = 0;
};

SharedStackState &Shared()
{
    // A function-local static, so the state is built on first use.
    static SharedStackState state;
    return state;
}

std::unique_ptr<TIdStack> CreateStackUnlocked(const TIdStackClass &stackClass)
{
    if (!stackClass)
        throw EIdException("Stack Class is undefined.");
    std::unique_ptr<TIdStack> stack = stackClass();
    // The host name is stored at creation, so LocalHostName needs no later query.
    stack->SetLocalHostName(stack->QueryLocalHostName());
    return stack;
}

std::function<std::string()> &HostNameQueryOverride()
{
    static std::function<std::string()> query;
    return query;
}

} // namespace

TIdStackClass SetDefaultStackClass(TIdStackClass stackClass)
{
    std::lock_guard guard(Shared().lock);
    // Returns the previous factory so a caller can restore it; a stack already created keeps its
    // class.
    std::swap(Shared().stackClass, stackClass);
    return stackClass;
}

std::unique_ptr<TIdStack> CreateStackInstance()
{
    // The factory is copied under the lock and called outside it; the stack returned is separate
    // from the shared one and owned by the caller.
    TIdStackClass stackClass;
    {
        std::lock_guard guard(Shared().lock);
        stackClass = Shared().stackClass;
    }
    return CreateStackUnlocked(stackClass);
}

void AcquireStack()
{
    auto &state = Shared();
    std::lock_guard guard(state.lock);
    if (state.usageCount == 0) {
        if (!state.stackClass)
            throw EIdException("Stack Class is undefined.");
        if (state.stack)
            throw EIdException("Stack already created.");
        state.stack = CreateStackUnlocked(state.stackClass);
    }
    // Counted only once the stack exists, so a failed creation leaves no
    // user behind that would never release.
    ++state.usageCount;
}

void ReleaseStack()
{
    auto &state = Shared();
    std::lock_guard guard(state.lock);
    // A release without a matching acquire is ignored rather than driving the count negative.
    if (state.usageCount == 0)
        return;
    if (--state.usageCount == 0)
        state.stack.reset();
}

TIdStack *SharedStack()
{
    std::lock_guard guard(Shared().lock);
    // Null while no user holds the stack.
    return Shared().stack.get();
}

int32_t StackUsageCount()
{
    std::lock_guard guard(Shared().lock);
    return Shared().usageCount;
}

// ---- the local host name -------------------------------------------------------------

std::string QueryLocalHostName()
{
    // The test hook, when set, replaces gethostname entirely.
    if (const auto &query = HostNameQueryOverride())
        return query();
    char buffer[250] = {};
    gethostname(buffer, sizeof buffer);
    // A name that filled the buffer may lack its terminator.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string HostNameForNewSyslogMessage()
{
    auto &state = Shared();
    std::lock_guard guard(state.lock);
    if (state.stack)
        return state.stack->LocalHostName();
    // A temporary stack stands in as the shared one for the moment of the
    // query and is freed again on every path; the usage count stays as it is.
    state.stack = CreateStackUnlocked(state.stackClass);
    // Resets the temporary stack when the function returns or throws; the returned name has
    // already been copied into the result by then.
    struct Restore {
        SharedStackState &state;
        ~Restore() { state.stack.reset(); }
    } restore{state};
    return state.stack->LocalHostName();
}

void SetHostNameQueryForTesting(std::function<std::string()> query)
{
    HostNameQueryOverride() = std::move(query);
}
