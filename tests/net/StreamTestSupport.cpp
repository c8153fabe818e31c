/*
 * Runs a StreamListener on a thread of its own and passes what it receives to the test's thread.
 * Both callbacks append under lock_ and wake changed_. The Wait methods sleep on changed_ until
 * enough entries have arrived or the timeout passes. The thread polls without holding the lock,
 * and ends when the destructor sets stop_ or maxRunMs passes, closing the listener on the thread
 * that polled it.
 */
#include "StreamTestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

ListenerThread::ListenerThread(StreamListenerSettings settings, int maxRunMs)
    : listener_(
          std::move(settings),
          [this](std::string_view message, const TIdSocketAddress &peer) {
              // The callbacks run on the polling thread, inside Poll.
              std::lock_guard guard(lock_);
              messages_.push_back({std::string(message), peer});
              changed_.notify_all();
              // Always true, so Poll never stops early.
              return true;
          },
          [this](const std::string &text) {
              std::lock_guard guard(lock_);
              problems_.push_back(text);
              changed_.notify_all();
          })
{
    // Opening before the thread starts makes Port valid as soon as the object exists, and an error
    // from Open reaches the test's thread.
    listener_.Open();
    port_ = listener_.LocalAddress().port;
    // The lambdas use lock_, changed_ and the vectors. Those are declared before listener_, so
    // they are built before any callback can run.
    thread_ = std::thread([this, maxRunMs] { Run(maxRunMs); });
}

ListenerThread::~ListenerThread()
{
    {
        std::lock_guard guard(lock_);
        // stop_ is set under lock_ because Run reads it under lock_.
        stop_ = true;
    }
    // Joining waits until Run has closed the listener. Without it, the members would be destroyed
    // while the thread still uses them.
    thread_.join();
}

void ListenerThread::Run(int maxRunMs)
{
    // maxRunMs bounds the thread's life even if the object is never destroyed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxRunMs);
    while (std::chrono::steady_clock::now() < end) {
        bool paused = false;
        {
            std::lock_guard guard(lock_);
            if (stop_)
                break;
            // The flag is copied so the lock is released before polling. The callbacks called from
            // Poll take lock_, and a std::mutex cannot be locked twice by one thread.
            paused = paused_;
        }
        if (paused)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        else
            listener_.Poll(20);
    }
    // The listener is closed on the thread that polled it.
    listener_.Close();
}

std::vector<ReceivedMessage> ListenerThread::WaitForMessages(size_t count, int timeoutMs)
{
    std::unique_lock guard(lock_);
    // Returns as soon as count entries are there. On timeout it returns whatever has arrived,
    // possibly fewer.
    changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return messages_.size() >= count; });
    // The copy is taken while the lock is held.
    return messages_;
}

std::vector<std::string> ListenerThread::WaitForProblems(size_t count, int timeoutMs)
{
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return problems_.size() >= count; });
    return problems_;
}

std::vector<ReceivedMessage> ListenerThread::Messages()
{
    std::lock_guard guard(lock_);
    return messages_;
}

void ListenerThread::SetPaused(bool paused)
{
    std::lock_guard guard(lock_);
    paused_ = paused;
}
