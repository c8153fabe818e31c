/*
 * Ties each component's life to the shared socket stack: construction acquires the stack and keeps
 * a pointer to it, destruction releases it, and status reports are turned into fixed texts before
 * they reach OnStatus.
 */
#include "net/IdComponent.h"

#include "base/Exceptions.h"
#include "net/IdStack.h"

TIdComponent::TIdComponent(QObject *owner) : TIdBaseComponent(owner)
{
    AcquireStack();
    stack_ = SharedStack();
}

TIdComponent::~TIdComponent()
{
    ReleaseStack();
}

std::string TIdComponent::StatusText(TIdStatus status, const std::string &argument)
{
    switch (status) {
    case hsResolving: return FillPlaceholder("Resolving hostname %s.", argument);
    case hsConnecting: return FillPlaceholder("Connecting to %s.", argument);
    case hsConnected: return "Connected.";
    case hsDisconnecting: return "Disconnecting.";
    case hsDisconnected: return "Disconnected.";
    case hsStatusText:
    case ftpTransfer:
    case ftpReady:
    case ftpAborted: return argument;
    }
    // Reached only for a value outside the enumeration, such as one cast from an integer; argument
    // then passes through as it does for the text statuses.
    return argument;
}

void TIdComponent::ReportStatus(TIdStatus status, const std::string &argument)
{
    if (OnStatus)
        OnStatus(this, status, StatusText(status, argument));
}
