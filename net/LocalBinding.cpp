#include "net/LocalBinding.h"

#include "net/IdAddressText.h"
#include "net/IdUDPBase.h"

TIdSocketAddress BindToLocalAddress(TIdUDPBase &component, const std::string &address, int32_t port)
{
    component.SetIPVersion(IPVersionOfHostText(address));
    TIdSocketHandle *binding = component.EnsureBinding();
    binding->SetIP(address);
    binding->SetPort(port);
    binding->BindLocal();
    binding->RefreshLocalAddress();
    return {binding->IP(), binding->Port()};
}
