#pragma once
// The base of the network components: holds the shared socket stack while it
// lives and reports its status through OnStatus.

#include "base/Component.h"

#include <functional>
#include <string>

class TIdStack;

enum TIdStatus { hsResolving, hsConnecting, hsConnected, hsDisconnecting, hsDisconnected, hsStatusText, ftpTransfer, ftpReady, ftpAborted };

class TIdComponent : public TIdBaseComponent {
    Q_OBJECT
public:
    using TIdStatusEvent = std::function<void(QObject *sender, TIdStatus status, const std::string &text)>;

    explicit TIdComponent(QObject *owner = nullptr);
    ~TIdComponent() override;

    TIdStatusEvent OnStatus;

    // The fixed text of a status, "%s" filled with argument where it has one.
    static std::string StatusText(TIdStatus status, const std::string &argument = {});

protected:
    // The shared stack, held by this component for its whole life.
    TIdStack &Stack() const { return *stack_; }

    // Calls OnStatus, when set, with the status and its text.
    void ReportStatus(TIdStatus status, const std::string &argument = {});

private:
    TIdStack *stack_ = nullptr;
};
