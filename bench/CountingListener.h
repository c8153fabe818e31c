#pragma once
// A stream listener on 127.0.0.1 (TCP, or TLS with server settings) that
// counts the messages it receives, polled on a thread of its own; problems
// with a connection go to standard error.

#include "net/StreamListener.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>

class CountingListener {
public:
    explicit CountingListener(std::optional<TlsServerSettings> tls = std::nullopt)
        : listener_(
            Settings(std::move(tls)),
            [this](std::string_view, const TIdSocketAddress &) {
                received_.fetch_add(1, std::memory_order_relaxed);
                return true;
            },
            [](const std::string &problem) { std::fprintf(stderr, "listener: %s\n", problem.c_str()); })
    {
        listener_.Open();
        port_ = listener_.LocalAddress().port;
        thread_ = std::thread([this] {
            while (!stop_.load())
                listener_.Poll(20);
        });
    }
    ~CountingListener() { Stop(); }
    CountingListener(const CountingListener &) = delete;
    CountingListener &operator=(const CountingListener &) = delete;

    int32_t Port() const { return port_; }
    int64_t Received() const { return received_.load(); }

    // Ends the polling; what was counted stays.
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    // Waits (bounded) until count messages have arrived in total.
    void WaitFor(int64_t count) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (received_.load() < count) {
            if (std::chrono::steady_clock::now() > end)
                throw std::runtime_error("the listener did not receive every message");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

private:
    static StreamListenerSettings Settings(std::optional<TlsServerSettings> tls)
    {
        StreamListenerSettings settings;
        settings.tls = std::move(tls);
        return settings;
    }

    StreamListener listener_;
    int32_t port_ = 0;
    std::atomic<int64_t> received_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
