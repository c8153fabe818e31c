#include "net/IdTransparentProxy.h"

#include "net/IdException.h"

// A proxy that is not enabled is never asked to relay; reaching one of these
// means a caller skipped the Enabled() check.

void TIdCustomTransparentProxy::OpenUDP(TIdSocketHandle *, const std::string &, int32_t, TIdIPVersion)
{
    throw EIdUDPException("The transparent proxy has no UDP relay.");
}

void TIdCustomTransparentProxy::CloseUDP(TIdSocketHandle *) {}

void TIdCustomTransparentProxy::SendToUDP(TIdSocketHandle *, const std::string &, int32_t, TIdIPVersion, const TIdBytes &)
{
    throw EIdUDPException("The transparent proxy has no UDP relay.");
}

int32_t TIdCustomTransparentProxy::RecvFromUDP(TIdSocketHandle *, TIdBytes &, std::string &, int32_t &, int32_t, TIdIPVersion)
{
    throw EIdUDPException("The transparent proxy has no UDP relay.");
}

void TIdCustomTransparentProxy::Assign(const TPersistent *source)
{
    if (!qobject_cast<const TIdCustomTransparentProxy *>(source))
        AssignError(source);
}
