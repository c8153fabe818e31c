#pragma once
// A socket binding: one platform socket with its local and peer addresses.
// Every socket call goes through the shared stack, which also turns failures
// into exceptions. The binding owns its socket and closes it when destroyed;
// it holds the shared stack (AcquireStack) while it lives.

#include "net/IdSocketList.h"
#include "net/IdStack.h"

#include <memory>
#include <mutex>

class TIdSocketHandle {
public:
    TIdSocketHandle();
    ~TIdSocketHandle();
    TIdSocketHandle(const TIdSocketHandle &) = delete;
    TIdSocketHandle &operator=(const TIdSocketHandle &) = delete;

    // Closes any socket held and creates a new one of the binding's IP version.
    void OpenSocket(int32_t socketType, int32_t protocol);
    // Shuts the socket down for sending and closes it; never raises.
    void CloseSocketNow();
    // Takes s as the binding's socket (IdInvalidSocket: none) without
    // closing a socket held before.
    void AdoptSocket(TIdStackSocketHandle s);
    // Forgets the socket and the peer; resetLocal also clears IP and Port.
    void ResetAddresses(bool resetLocal);

    void SetPeerAddress(const std::string &address, int32_t port, TIdIPVersion ipVersion);
    void SetLocalAddress(const std::string &address, int32_t port, TIdIPVersion ipVersion);

    int32_t SendDatagramTo(const std::string &address, int32_t port, const TIdBytes &bytes, TIdIPVersion ipVersion);
    // On a connected socket; size -1 sends from offset to the end.
    int32_t SendDatagram(const TIdBytes &bytes, int32_t offset = 0, int32_t size = -1);
    // The buffer's length is the most read; an empty buffer raises ERangeError.
    int32_t ReceiveDatagram(TIdBytes &buffer);
    int32_t ReceiveDatagramFrom(TIdBytes &buffer, std::string &address, int32_t &port, TIdIPVersion ipVersion);

    void BindLocal();
    bool AttemptBind();
    bool BindInPortRange();
    void ConnectSocket();
    void RefreshLocalAddress();
    void RefreshPeerAddress();

    // Whether the socket becomes readable within timeout milliseconds (-2: no
    // limit). Without a socket raises EIdConnClosedGracefully.
    bool WaitReadable(int32_t timeout);

    // Copies IP, Port, RemoteAddress, RemotePort and IPVersion, not the socket.
    void CopySettingsFrom(const TIdSocketHandle &source);

    int32_t ClientPortMin() const { return clientPortMin_; }
    void SetClientPortMin(int32_t value) { clientPortMin_ = value; }
    int32_t ClientPortMax() const { return clientPortMax_; }
    void SetClientPortMax(int32_t value) { clientPortMax_ = value; }
    TIdStackSocketHandle SocketValue() const { return socket_; }
    bool SocketOpen() const { return socketOpen_; }
    const std::string &IP() const { return ip_; }
    void SetIP(const std::string &value) { ip_ = value; }
    int32_t Port() const { return port_; }
    void SetPort(int32_t value) { port_ = value; }
    const std::string &RemoteAddress() const { return remoteAddress_; }
    int32_t RemotePort() const { return remotePort_; }
    TIdIPVersion IPVersion() const { return ipVersion_; }
    // A different version while the socket is open raises
    // EIdCannotSetIPVersionWhenConnected.
    void SetIPVersion(TIdIPVersion value);
    bool OverlappedIO() const { return overlappedIO_; }
    void SetOverlappedIO(bool value) { overlappedIO_ = value; }
    // The list watched by WaitReadable; exists exactly while the socket is open.
    const TIdSocketList *ReadWatchSet() const { return readWatchSet_.get(); }

private:
    TIdStack &Stack() const { return *stack_; }

    TIdStack *stack_ = nullptr;
    int32_t clientPortMin_ = 0;
    int32_t clientPortMax_ = 0;
    TIdStackSocketHandle socket_ = IdInvalidSocket;
    bool socketOpen_ = false;
    std::string ip_;
    std::string remoteAddress_;
    int32_t port_ = 0;
    int32_t remotePort_ = 0;
    std::unique_ptr<TIdSocketList> readWatchSet_;
    bool overlappedIO_ = false;
    TIdIPVersion ipVersion_ = Id_IPv4;
    std::mutex socketLock_;
};
