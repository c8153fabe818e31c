/*
 * Keeps the installed quit request in a function-local static reached through Slot. While the slot
 * is empty, CurrentQuitRequest hands out QuitApplication instead.
 */
#include "app/QuitRequest.h"

#include <QCoreApplication>

#include <utility>

namespace {
QuitRequest &Slot()
{
    static QuitRequest request;
    return request;
}

void QuitApplication()
{
    QCoreApplication::quit();
}
} // namespace

const QuitRequest &CurrentQuitRequest()
{
    static const QuitRequest application = QuitApplication;
    return Slot() ? Slot() : application;
}

QuitRequest SetQuitRequest(QuitRequest request)
{
    return std::exchange(Slot(), std::move(request));
}
