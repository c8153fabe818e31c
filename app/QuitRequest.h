#pragma once
// The application's terminate request, as the Close command makes it. Like
// the URL opener it is a seam, so that tests can record the request instead
// of ending the program that runs them.

#include <functional>

using QuitRequest = std::function<void()>;

// The request in use; by default QCoreApplication::quit, which ends the
// event loop once the current event is handled.
const QuitRequest &CurrentQuitRequest();

// Installs another request (an empty one restores the default) and returns
// the one it replaces.
QuitRequest SetQuitRequest(QuitRequest request);

// Puts the request it replaced back when it goes out of scope.
class ScopedQuitRequest {
public:
    explicit ScopedQuitRequest(QuitRequest request) : previous_(SetQuitRequest(std::move(request))) {}
    ~ScopedQuitRequest() { SetQuitRequest(std::move(previous_)); }
    ScopedQuitRequest(const ScopedQuitRequest &) = delete;
    ScopedQuitRequest &operator=(const ScopedQuitRequest &) = delete;

private:
    QuitRequest previous_;
};
