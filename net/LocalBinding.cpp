#include "net/LocalBinding.h"

#include "net/IdAddressText.h"
#include "net/IdUDPBase.h"

TIdSocketAddress BindToLocalAddress(TIdUDPBase &component, const std::string &address, int32_t port)
{
    component.SetIPVersion(IPVersionOfHostText(address));
    TIdSocketHandle *binding = component.EnsureBinding();
    binding->SetIP(address);
    binding->SetPort(port);
    // A successful bind has read the bound address back into the binding.
    binding->BindLocal();
    return {binding->IP(), binding->Port()};
}
