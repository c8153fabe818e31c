/*
 * Tests how error numbers become socket error codes, messages and exception classes.
 * SocketErrorMessage is "Socket Error # <code>\r\n" followed by SocketErrorReason's table text.
 * errno values and getaddrinfo errors are turned into table codes. RaiseSocketErrorCode chooses
 * the exception class, and CheckSocketResult raises from errno only on -1.
 */
#include "NetTestSupport.h"

#include "net/IdSocketError.h"

#include <cerrno>
#include <netdb.h>

// Expected texts are copied exactly, including the missing period after 10066.
TEST(SocketError, MessagesFollowTheTable)
{
    EXPECT_EQ(SocketErrorMessage(11001), "Socket Error # 11001\r\nHost not found.");
    EXPECT_EQ(SocketErrorMessage(10013), "Socket Error # 10013\r\nAccess denied.");
    EXPECT_EQ(SocketErrorMessage(10066), "Socket Error # 10066\r\nDirectory not empty");
    // Codes outside the table keep an empty second line.
    EXPECT_EQ(SocketErrorMessage(11004), "Socket Error # 11004\r\n");
    EXPECT_EQ(SocketErrorMessage(0), "Socket Error # 0\r\n");
    EXPECT_EQ(SocketErrorMessage(-1), "Socket Error # -1\r\n");
}

// For every listed code, the message equals the prefix plus the reason, so the reason is the only
// part that varies.
TEST(SocketError, ReasonIsTheTableTextAlone)
{
    for (const int32_t code : {11001, 10013, 10066, 11004, 0, -1})
        EXPECT_EQ("Socket Error # " + std::to_string(code) + "\r\n" + SocketErrorReason(code),
                  SocketErrorMessage(code));
    EXPECT_EQ(SocketErrorReason(10061), "Connection refused.");
    EXPECT_EQ(SocketErrorReason(11004), "");
}

// The subclass is caught first, so 10061 wrongly raised as EIdNotASocket would be reported rather
// than passing as an EIdSocketError.
TEST(SocketError, NotASocketIsItsOwnClass)
{
    try {
        RaiseSocketErrorCode(10038);
        FAIL();
    } catch (const EIdNotASocket &error) {
        EXPECT_EQ(error.ErrorCode(), 10038);
        EXPECT_EQ(error.Message(), "Socket Error # 10038\r\nSocket operation on non-socket.");
    }
    try {
        RaiseSocketErrorCode(10061);
        FAIL();
    } catch (const EIdNotASocket &) {
        FAIL() << "only 10038 is EIdNotASocket";
    } catch (const EIdSocketError &error) {
        EXPECT_EQ(error.ErrorCode(), 10061);
    }
}

// An errno with a counterpart maps to it. One without a counterpart passes through unchanged, and
// its message then has an empty reason because the value is not in the table.
TEST(SocketError, ErrnoMapsByMeaning)
{
    const struct {
        int errnoValue;
        int32_t code;
    } cases[] = {
        {EINTR, 10004}, {EBADF, 10009}, {EACCES, 10013}, {EFAULT, 10014}, {EINVAL, 10022},
        {EMFILE, 10024}, {EAGAIN, 10035}, {EINPROGRESS, 10036}, {EALREADY, 10037},
        {ENOTSOCK, 10038}, {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040}, {EPROTOTYPE, 10041},
        {ENOPROTOOPT, 10042}, {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
        {EOPNOTSUPP, 10045}, {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},
        {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050}, {ENETUNREACH, 10051}, {ENETRESET, 10052},
        {ECONNABORTED, 10053}, {ECONNRESET, 10054}, {ENOBUFS, 10055}, {EISCONN, 10056},
        {ENOTCONN, 10057}, {ESHUTDOWN, 10058}, {ETOOMANYREFS, 10059}, {ETIMEDOUT, 10060},
        {ECONNREFUSED, 10061}, {ELOOP, 10062}, {ENAMETOOLONG, 10063}, {EHOSTDOWN, 10064},
        {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},
        // Without a counterpart: the errno value itself, outside the table.
        {ENOMEM, ENOMEM}, {EIO, EIO},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SocketErrorFromErrno(c.errnoValue), c.code) << "errno " << c.errnoValue;
    EXPECT_EQ(SocketErrorMessage(SocketErrorFromErrno(ENOMEM)), "Socket Error # " + std::to_string(ENOMEM) + "\r\n");
}

// Non-negative results come back unchanged. errno is set right before the call so that -1 turns
// ECONNREFUSED into 10061.
TEST(SocketError, CheckSocketResultRaisesOnlyOnMinusOne)
{
    EXPECT_EQ(CheckSocketResult(0), 0);
    EXPECT_EQ(CheckSocketResult(7), 7);
    errno = ECONNREFUSED;
    try {
        CheckSocketResult(-1);
        FAIL();
    } catch (const EIdSocketError &error) {
        EXPECT_EQ(error.ErrorCode(), 10061);
        EXPECT_EQ(error.Message(), "Socket Error # 10061\r\nConnection refused.");
    }
}

// 0 and unknown values pass through unchanged. EAI_SYSTEM puts the cause in errno, and here it
// raises EOSError instead of returning a code.
TEST(SocketError, ResolverErrorsMapByName)
{
    const struct {
        int resolverError;
        int32_t code;
    } cases[] = {
        {EAI_NONAME, 11001}, {EAI_ADDRFAMILY, 11001}, {EAI_AGAIN, 11002}, {EAI_FAIL, 11003},
        {EAI_NODATA, 11004}, {EAI_BADFLAGS, 10022}, {EAI_FAMILY, 10047}, {EAI_MEMORY, 8},
        {EAI_SERVICE, 10109}, {EAI_SOCKTYPE, 10044}, {0, 0}, {12345, 12345},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResolverErrorToSocketError(c.resolverError), c.code) << "resolver error " << c.resolverError;

    errno = EIO;
    EXPECT_THROW(ResolverErrorToSocketError(EAI_SYSTEM), EOSError);
}
